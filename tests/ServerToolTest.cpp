// The headless host's parts: its option rules and the percentiles of its service-time table.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tools/server/ServerOptions.h"
#include "tools/server/ServiceTimes.h"

namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

struct OptionCase {
    std::vector<const char*> args;
    bool accepted;
};

TEST(ServerOptions, AcceptsEachOptionInItsRangeAndRefusesTheRest)
{
    const OptionCase cases[] = {
        {{}, true},
        {{"--port", "1"}, true},
        {{"--port", "65535"}, true},
        {{"--port", "0"}, false},       // a host needs a known port for its bots
        {{"--port", "65536"}, false},   // no wrapping as the lobby's field does
        {{"--port", "12x"}, false},     // the whole value must be a number
        {{"--port"}, false},            // a name without its value
        {{"--seconds", "0.5"}, true},
        {{"--seconds", "0"}, false},    // running until a signal is the absence of the option
        {{"--seconds", "nan"}, false},
        {{"--seconds", "inf"}, false},
        {{"--arena", "64"}, true},
        {{"--arena", "16384"}, true},
        {{"--arena", "63"}, false},     // sides every peer's message check accepts, no others
        {{"--arena", "16385"}, false},
        {{"--fps", "500"}, true},
        {{"--fps", "0"}, false},
        {{"--fps", "1001"}, false},
        {{"--count", "3"}, false},      // unknown
        {{"--fps", "30", "--port", "4000", "--seconds", "2", "--arena", "2000"}, true},
    };
    for (const auto& c : cases) {
        ServerOptions options;
        std::string error;
        std::string shown;
        for (const char* arg : c.args) shown += std::string(arg) + " ";
        EXPECT_EQ(options.parse(static_cast<int>(c.args.size()), c.args.data(), error), c.accepted) << shown;
        EXPECT_EQ(error.empty(), c.accepted) << shown;
    }
}

TEST(ServerOptions, KeepsTheValuesGivenAndDefaultsTheOthers)
{
    const char* args[] = {"--fps", "30", "--seconds", "2.5"};
    ServerOptions options;
    std::string error;
    ASSERT_TRUE(options.parse(4, args, error));
    EXPECT_EQ(options.fps, 30);
    EXPECT_DOUBLE_EQ(options.seconds, 2.5);
    EXPECT_EQ(options.port, 1234);
    EXPECT_EQ(options.arenaSide, 0);
}

TEST(ServiceTimes, NearestRankPercentilesInWholeMicroseconds)
{
    ServiceTimes times;
    EXPECT_EQ(times.percentile(0.5), 0u);
    // 1 to 100 microseconds, each once, recorded out of order; 999 ns counts as 0.
    for (int us = 100; us >= 1; --us) times.record(microseconds(us) + nanoseconds(999));
    EXPECT_EQ(times.count(), 100u);
    EXPECT_EQ(times.percentile(0.5), 50u);
    EXPECT_EQ(times.percentile(0.99), 99u);
    EXPECT_EQ(times.percentile(1.0), 100u);
    EXPECT_EQ(times.percentile(0.001), 1u);
    EXPECT_EQ(times.maxMicroseconds(), 100u);
}

TEST(ServiceTimes, SlowFramesShareTheLastBinButTheMaximumStaysExact)
{
    ServiceTimes times;
    times.record(microseconds(3));
    times.record(std::chrono::seconds(2));
    times.record(microseconds(-5)); // a clock that stepped back counts as no time at all
    EXPECT_EQ(times.percentile(1.0), ServiceTimes::BinCount - 1);
    EXPECT_EQ(times.percentile(0.5), 3u);
    EXPECT_EQ(times.percentile(0.1), 0u);
    EXPECT_EQ(times.maxMicroseconds(), 2000000u);
}

} // namespace
