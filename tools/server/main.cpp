// arvex-server: the game state hosting a match with no window, timing its network service per frame.
#include <csignal>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "base/Game.h"
#include "base/HeadlessPlatform.h"
#include "game/Arvex.h"
#include "tools/server/HostTraffic.h"
#include "tools/server/ResidentMemory.h"
#include "tools/server/ServerOptions.h"
#include "tools/server/ServiceTimes.h"

namespace {

// Written only by the signal handler and polled once per frame by the main loop.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

void catchStopSignals()
{
    // SIGINT and SIGTERM share one handler, and no other signals are blocked while it runs.
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Connected clients now: the host's peers that finished connecting.
size_t connectedPeers(const ENetHost& host)
{
    size_t connected = 0;
    for (size_t i = 0; i < host.peerCount; ++i) {
        // Peers still connecting or disconnecting are not counted.
        if (host.peers[i].state == ENET_PEER_STATE_CONNECTED) ++connected;
    }
    return connected;
}

uint64_t perSecond(uint64_t total, double seconds)
{
    // Rounds to the nearest whole number; a zero elapsed time gives 0 instead of dividing.
    return seconds > 0.0 ? static_cast<uint64_t>(static_cast<double>(total) / seconds + 0.5) : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    ServerOptions options;
    std::string error;
    // Program name skipped. Usage errors exit with 2, while failures to start the game exit with
    // 1.
    if (!options.parse(argc - 1, argv + 1, error)) {
        std::fprintf(stderr, "arvex-server: %s\n%s\n", error.c_str(), ServerUsage);
        return 2;
    }
    // Whoever waits for the game's log lines sees each one as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    catchStopSignals();

    base::Game game(1024, 768, 32, false, base::headlessPlatform());
    base::Platform& clock = base::headlessPlatform();
    // No font: nothing is drawn, and every user of the font does without one.
    auto arvex = std::make_unique<Arvex>(nullptr, [](const base::Font* font) { return std::make_unique<Lobby>(font); });
    // One update with zero time must bring Arvex into the lobby before it can host.
    arvex->update(0.0f);
    if (arvex->phase() != Arvex::InLobby) return 1;
    // The arena size is chosen in the lobby before hosting; 0 leaves the lobby's default.
    if (options.arenaSide > 0) arvex->lobby()->chooseArenaSize(options.arenaSide);
    if (!arvex->hostGame(options.port)) return 1;

    ServiceTimes times;
    // The listener holds times by reference, so arvex must be destroyed while times still exists;
    // see the reset at the end.
    arvex->setServiceListener([&times](std::chrono::steady_clock::duration time) { times.record(time); });
    HostTraffic traffic;
    // Starts from the host's present counters, so traffic before this point is not counted.
    traffic.start(*arvex->host());
    size_t clients = 0;

    using Clock = std::chrono::steady_clock;
    // Example: fps 60 gives a period of about 16.67 ms.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.fps));
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
    auto next = start;
    // Frame time comes from the platform's millisecond ticks. Unsigned subtraction still gives the
    // right difference when the 32-bit tick count wraps.
    uint32_t previousTicks = clock.ticks();
    // The loop also ends when the game leaves the Playing phase.
    while (!stopRequested && (options.seconds <= 0.0 || Clock::now() < end) && arvex->phase() == Arvex::Playing) {
        next += period;
        // A host that fell behind by more than a frame starts afresh rather than running frames back to back.
        if (next < Clock::now() - period) next = Clock::now();
        std::this_thread::sleep_until(next);
        const uint32_t ticks = clock.ticks();
        arvex->update(static_cast<float>(ticks - previousTicks) / 1000.0f);
        previousTicks = ticks;
        // The host is re-fetched and null-checked every frame.
        if (ENetHost* host = arvex->host()) {
            traffic.sample(*host);
            const size_t connected = connectedPeers(*host);
            // clients keeps the highest number connected at once, not the number at the end.
            if (connected > clients) clients = connected;
        }
    }
    // Rates divide by the measured run time, not by options.seconds.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    arvex->leaveMatch();

    std::printf("arvex-server: frames %llu service-us median %u p99 %u max %llu clients %zu packets-in/s %llu "
                "packets-out/s %llu bytes-in/s %llu bytes-out/s %llu rss-kb %ld\n",
                static_cast<unsigned long long>(times.count()), times.percentile(0.5), times.percentile(0.99),
                static_cast<unsigned long long>(times.maxMicroseconds()), clients,
                static_cast<unsigned long long>(perSecond(traffic.packetsIn(), seconds)),
                static_cast<unsigned long long>(perSecond(traffic.packetsOut(), seconds)),
                static_cast<unsigned long long>(perSecond(traffic.bytesIn(), seconds)),
                static_cast<unsigned long long>(perSecond(traffic.bytesOut(), seconds)), residentKilobytes());
    // arvex is declared before times, so without this reset times would be destroyed first, while
    // the service listener still refers to it.
    arvex.reset();
    return 0;
}
