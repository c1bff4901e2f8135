// The lossy link's logic without a network: netem's option words, and the queue that loses, delays and reorders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FrameSchedule.h"
#include "tests/support/LinkImpairment.h"

using testing_support::FrameSchedule;
using testing_support::LinkImpairment;
using testing_support::parseNetemWords;

namespace {

// One frame as the test saw it leave the schedule, with its bytes copied out so it can be checked
// after the schedule has moved on.
struct Released {
    uint64_t at;       // the time it was taken out
    uint64_t sequence; // its place in the order of arrival
    // The port it was offered on; run cycles it through 0, 1 and 2.
    int port;
    std::vector<uint8_t> bytes;
};

// Offers count numbered frames, one every stepUs, and takes out every due frame at each step and at the end.
std::vector<Released> run(FrameSchedule& schedule, int count, uint64_t stepUs)
{
    std::vector<Released> out;
    uint64_t now = 0;
    // Takes out frames while release returns one, so several frames due by now all leave in the
    // same step.
    auto drain = [&] {
        while (const FrameSchedule::Frame* frame = schedule.release(now)) {
            out.push_back({now, frame->sequence, frame->port, {frame->bytes, frame->bytes + frame->length}});
        }
    };
    for (int i = 0; i < count; ++i) {
        // The frame number in three bytes, low byte first: frame 300 gives {44, 1, 0}.
        const uint8_t bytes[] = {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16)};
        schedule.offer(now, i % 3, bytes, sizeof bytes);
        // Draining right after the offer lets an undelayed frame leave at the very time it was
        // offered.
        drain();
        now += stepUs;
    }
    // With nothing more to offer, the clock jumps to each next due time until nextDue reports
    // none. The max keeps it from going back when a frame came due before the last step.
    for (uint64_t due; schedule.nextDue(due);) {
        now = std::max(now, due);
        drain();
    }
    return out;
}

int frameNumber(const Released& frame)
{
    // Reverses run's encoding: {44, 1, 0} gives 44 + 256 = 300.
    return frame.bytes[0] | frame.bytes[1] << 8 | frame.bytes[2] << 16;
}

} // namespace

TEST(NetemWords, TheSupportedSubsetIsReadAndEverythingElseRefused)
{
    struct Row {
        const char* words;
        bool ok;
        LinkImpairment expected;
    };
    // Expected values are in the order loss percent, delay ms, jitter ms, reorder percent. So
    // "delay 500us" must come out as 0.5 ms.
    const Row rows[] = {
        {"loss 10% delay 40ms 20ms reorder 5%", true, {10, 40, 20, 5}},
        {"reorder 25% delay 1s loss 0.5%", true, {0.5, 1000, 0, 25}}, // any order; seconds
        {"delay 500us", true, {0, 0.5, 0, 0}},
        {"  loss   100%  ", true, {100, 0, 0, 0}},
        {"", false, {}},
        {"delay 40", false, {}},             // a time without its unit: netem would read microseconds
        {"delay 40ms 20", false, {}},        // the jitter too
        {"loss 10", false, {}},              // a share without its percent sign
        {"loss 101%", false, {}},
        {"loss -1%", false, {}},
        {"loss 10% loss 5%", false, {}},     // twice
        {"reorder 5% 50%", false, {}},       // correlation is not made
        {"delay 40ms 20ms 25%", false, {}},
        {"duplicate 1%", false, {}},
        {"loss random 10%", false, {}},
        {"loss", false, {}},
        {"delay 1e3ms", false, {}},
        {"delay 2min", false, {}},
    };
    for (const Row& row : rows) {
        // Every field starts at -1, so a refused line that still wrote a field would show.
        LinkImpairment parsed{-1, -1, -1, -1};
        std::string error;
        // ASSERT stops at the first wrong verdict and prints the words with the parser's error.
        ASSERT_EQ(parseNetemWords(row.words, parsed, error), row.ok) << '"' << row.words << "\" " << error;
        if (!row.ok) {
            EXPECT_FALSE(error.empty()) << row.words;
            EXPECT_EQ(parsed.lossPercent, -1) << "a refused line changes nothing: " << row.words;
            continue;
        }
        EXPECT_DOUBLE_EQ(parsed.lossPercent, row.expected.lossPercent) << row.words;
        EXPECT_DOUBLE_EQ(parsed.delayMs, row.expected.delayMs) << row.words;
        EXPECT_DOUBLE_EQ(parsed.jitterMs, row.expected.jitterMs) << row.words;
        EXPECT_DOUBLE_EQ(parsed.reorderPercent, row.expected.reorderPercent) << row.words;
    }
}

TEST(FrameSchedule, WithoutImpairmentEveryFrameGoesAtOnceInOrderAndUnchanged)
{
    // No impairment, room for 8 frames and seed 1. The room is ample because each frame leaves in
    // the step it came.
    FrameSchedule schedule({}, 8, 1);
    const std::vector<Released> out = run(schedule, 100, 1000);
    ASSERT_EQ(out.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(frameNumber(out[i]), i);
        EXPECT_EQ(out[i].port, i % 3);
        EXPECT_EQ(out[i].at, uint64_t(i) * 1000) << "released in the step it came";
    }
    EXPECT_EQ(schedule.counts().lost, 0u);
    EXPECT_EQ(schedule.held(), 0u);
}

TEST(FrameSchedule, LossDelayAndReorderingMatchTheirShares)
{
    const LinkImpairment impairment{10, 40, 20, 5};
    FrameSchedule schedule(impairment, 1024, 42);
    constexpr int Count = 20000;
    constexpr uint64_t StepUs = 1000; // 40 frames in flight on average, far under the capacity
    const std::vector<Released> out = run(schedule, Count, StepUs);
    const auto& counts = schedule.counts();
    EXPECT_EQ(counts.overflowed, 0u);
    // With nothing overflowed, each offered frame is either released or counted as lost.
    EXPECT_EQ(out.size() + counts.lost, size_t(Count));
    EXPECT_NEAR(double(counts.lost) / Count, 0.10, 0.01);
    // The reordered share is taken over the frames that came out, not over all offered.
    EXPECT_NEAR(double(counts.reordered) / double(out.size()), 0.05, 0.01);

    // Each frame is held for 40 ms plus or minus 20 ms, or not at all when reordered; every frame comes out once.
    std::vector<bool> seen(Count, false);
    int prompt = 0, late = 0, overtaken = 0;
    uint64_t shortest = UINT64_MAX, longest = 0;
    int highest = -1;
    for (const Released& frame : out) {
        const int number = frameNumber(frame);
        ASSERT_FALSE(seen[number]) << number;
        seen[number] = true;
        // Frame n was offered at n * StepUs, so this is how long the schedule held it.
        const uint64_t held = frame.at - uint64_t(number) * StepUs;
        if (held == 0) {
            ++prompt;
        } else {
            shortest = std::min(shortest, held);
            longest = std::max(longest, held);
            // Late means held past the 40 ms delay. Half of the delayed frames should be.
            late += held > 40000 ? 1 : 0;
        }
        // A frame counts as overtaken when a higher-numbered frame came out before it.
        overtaken += number < highest ? 1 : 0;
        highest = std::max(highest, number);
    }
    EXPECT_EQ(prompt, int(counts.reordered));
    EXPECT_GE(shortest, 20000u);
    EXPECT_LE(longest, 60000u + StepUs) << "released at the first step after it was due";
    EXPECT_LT(shortest, 22000u) << "the jitter spans its whole range";
    EXPECT_GT(longest, 58000u);
    EXPECT_NEAR(double(late) / double(out.size() - prompt), 0.5, 0.03) << "the jitter is even about the delay";
    EXPECT_GT(overtaken, Count / 10) << "frames pass each other, by the jitter and by the reordered ones";
}

TEST(FrameSchedule, TheSameSeedGivesTheSameFatesAndAnotherSeedOthers)
{
    const LinkImpairment impairment{10, 40, 20, 5};
    // The release times and frame numbers for one seed, with frames every 0.5 ms into room for
    // 256.
    auto fates = [&](uint64_t seed) {
        FrameSchedule schedule(impairment, 256, seed);
        std::vector<std::pair<uint64_t, uint64_t>> result;
        for (const Released& frame : run(schedule, 2000, 500)) result.emplace_back(frame.at, frameNumber(frame));
        return result;
    };
    EXPECT_EQ(fates(7), fates(7));
    EXPECT_NE(fates(7), fates(8));
    EXPECT_NE(fates(0), fates(1)) << "seed 0 is a seed like any other";
}

TEST(FrameSchedule, TheQueueIsBoundedAndDropsWhatHasNoRoom)
{
    // A fixed 50 ms delay and room for only 4 frames.
    FrameSchedule schedule({0, 50, 0, 0}, 4, 1);
    const uint8_t bytes[FrameSchedule::FrameBytes + 1] = {};
    // Offers at 0 to 5 µs: the first four fit, and the fifth and sixth are refused and counted as
    // overflowed.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(schedule.offer(uint64_t(i), 0, bytes, 10), i < 4) << i;
    EXPECT_EQ(schedule.held(), 4u);
    EXPECT_EQ(schedule.counts().overflowed, 2u);
    uint64_t due = 0;
    ASSERT_TRUE(schedule.nextDue(due));
    // Offered at 0 and held 50 ms, it is due at 50000 µs.
    EXPECT_EQ(due, 50000u) << "the first frame, held for 50 ms";
    // One microsecond early releases nothing.
    EXPECT_EQ(schedule.release(49999), nullptr);
    const FrameSchedule::Frame* first = schedule.release(50000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sequence, 0u);
    // Its room is free again, and a frame longer than the room is refused whatever the room.
    EXPECT_TRUE(schedule.offer(10, 1, bytes, FrameSchedule::FrameBytes));
    // The frame offered at 1 µs was due at 50001, so one leaves. That leaves three held and room
    // for the longer frame, which is then refused only for its length.
    EXPECT_FALSE(schedule.release(60000) == nullptr);
    EXPECT_FALSE(schedule.offer(11, 1, bytes, FrameSchedule::FrameBytes + 1));
    // The refused long frame counts as overflowed too, making three.
    EXPECT_EQ(schedule.counts().overflowed, 3u);
}
