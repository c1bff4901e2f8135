// The ENet edge of arvex-bot: one client host per bot, all serviced from one loop at 60 frames per second unless told otherwise.
#include "tools/bot/BotFleet.h"

#include <enet/enet.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "game/net/GameLink.h"
#include "game/net/NetworkHost.h"
#include "game/net/NetworkLibrary.h"
#include "tools/bot/BotMachine.h"
#include "tools/bot/BotSummary.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double ConnectSeconds = 4.0; // as long as the lobby waits
constexpr double DrainSeconds = 1.5;   // after the last chat line, for the reliable ones in flight
constexpr double LeaveSeconds = 1.0;   // for the host to take the disconnections
constexpr float LongestFrame = 0.1f;   // a stalled frame is played as this long, as a busy machine would

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

class EnetBotLink : public BotLink {
public:
    ENetHost* host = nullptr;
    bool send(uint8_t type, uint8_t player, const void* payload, uint32_t length) override
    {
        return host && net::send(*host, type, player, payload, length);
    }
};

struct Bot {
    net::NetworkHost network;
    EnetBotLink link;
    std::unique_ptr<BotMachine> machine;
    bool connected = false;
    bool failed = false;        // no connection within ConnectSeconds, or refused
    bool droppedLater = false;  // the connection went after it was made
    bool left = false;          // its disconnection went through at the end
};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes every pending event of one bot's host without waiting.
void service(Bot& bot, int index, double now)
{
    ENetHost* host = bot.network.get();
    if (!host) return;
    ENetEvent event;
    while (enet_host_service(host, &event, 0) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            bot.connected = true;
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            bot.machine->receive(event.packet->data, event.packet->dataLength, now);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (bot.connected && !bot.left) {
                bot.droppedLater = true;
            } else if (!bot.connected && !bot.failed) {
                bot.failed = true;
                std::printf("Bot %d could not connect\n", index);
            }
            bot.connected = false;
            break;
        default:
            break;
        }
    }
}

} // namespace

int runBots(const BotOptions& options)
{
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    net::NetworkLibrary library;
    if (!library.start()) return 1;
    uint32_t address = 0;
    if (!net::resolveAddress(options.host.c_str(), address)) {
        std::printf("arvex-bot: cannot resolve %s\n", options.host.c_str());
        return 1;
    }
    const net::Endpoint endpoint{address, options.port};

    const uint32_t count = options.count;
    std::unique_ptr<Bot[]> bots(new Bot[count]);
    std::unique_ptr<BotRun[]> runs(new BotRun[count]);
    const uint32_t process = static_cast<uint32_t>(getpid());
    for (uint32_t i = 0; i < count; ++i) {
        Bot& bot = bots[i];
        bot.machine.reset(new BotMachine(bot.link, ChatSender{process, i}, process * 2654435761u + i * 40503u + 1u,
                                         static_cast<float>(options.chatEvery)));
        runs[i].machine = bot.machine.get();
        if (!bot.network.join(endpoint)) {
            bot.failed = true;
            std::printf("Bot %u could not connect\n", i);
        }
        bot.link.host = bot.network.get();
    }

    const Clock::time_point start = Clock::now();
    Clock::time_point nextFrame = start;
    double lastFrame = 0.0;
    bool ending = false;
    double drainEnd = 0.0;
    bool reporterChosen = false;
    for (;;) {
        const double now = secondsSince(start);
        if (!ending && (stopRequested || (options.seconds > 0.0 && now >= options.seconds))) {
            ending = true;
            drainEnd = now + DrainSeconds;
            for (uint32_t i = 0; i < count; ++i) bots[i].machine->stopChat();
        }
        if (ending && now >= drainEnd) break;

        float dt = static_cast<float>(now - lastFrame);
        if (dt > LongestFrame) dt = LongestFrame;
        lastFrame = now;
        for (uint32_t i = 0; i < count; ++i) {
            Bot& bot = bots[i];
            const bool wasWelcomed = bot.machine->welcomed();
            service(bot, static_cast<int>(i), now);
            if (!bot.connected && !bot.failed && !bot.droppedLater && now > ConnectSeconds) {
                bot.failed = true;
                std::printf("Bot %u could not connect\n", i);
                // Given up, as the lobby gives up: a late answer must not bring the bot in after all.
                enet_peer_reset(&bot.network.get()->peers[0]);
            }
            if (!wasWelcomed && bot.machine->welcomed()) {
                for (uint32_t s = 0; s < count; ++s) runs[i].fellowLinesBeforeWelcome[s] = bots[s].machine->chatSequence();
                if (!reporterChosen) {
                    bot.machine->reportDepartures(true);
                    reporterChosen = true;
                }
            }
            if (bot.connected) bot.machine->frame(dt);
        }

        nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.fps));
        const Clock::time_point current = Clock::now();
        if (nextFrame < current) nextFrame = current; // behind: play on without catching up in a burst
        std::this_thread::sleep_until(nextFrame);
    }

    for (uint32_t i = 0; i < count; ++i) {
        Bot& bot = bots[i];
        runs[i].connectedThroughout = bot.machine->welcomed() && bot.connected && !bot.droppedLater;
        if (bot.connected) {
            bot.left = true;
            bot.network.disconnectPeers();
        }
    }
    // Waits a little for the host to confirm, so that it announces the departures at once.
    const Clock::time_point leaving = Clock::now();
    for (;;) {
        bool waiting = false;
        for (uint32_t i = 0; i < count; ++i) {
            service(bots[i], static_cast<int>(i), secondsSince(start));
            if (bots[i].connected) waiting = true;
        }
        if (!waiting || secondsSince(leaving) >= LeaveSeconds) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    const BotSummary summary = summarise(runs.get(), count);
    std::printf("%s\n", summaryLine(summary).c_str());
    bots.reset();
    net::NetworkLibrary::shutdownNotice();
    return summary.welcomed > 0 ? 0 : 1;
}
