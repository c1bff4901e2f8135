// The game on a lossy LAN (run by tests/support/machines.sh --netem "loss 10% delay 40ms 20ms reorder 5%" alpha
// beta gamma): a host on alpha and clients on beta and gamma, as real game states on real sockets, in real time.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <SDL_keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Game.h"
#include "game/Arvex.h"
#include "game/effects/Bullets.h"
#include "game/net/MessageTable.h"
#include "gui/Frame.h"
#include "gui/Input.h"
#include "gui/Listbox.h"
#include "tests/GuiGlyphSheet.h"
#include "tests/support/EnetLoop.h"
#include "tests/support/InMachine.h"
#include "tests/support/UdpSocket.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/ScriptedState.h"

using base::Vec2;
using testing_support::InMachine;
using testing_support::UdpSocket;
using testing_support::machineVariable;
using Clock = std::chrono::steady_clock;

namespace {

::testing::Environment* const enet = ::testing::AddGlobalTestEnvironment(new testing_support::EnetEnvironment);

// The link's delay each way: 40 ms, plus or minus 20 ms.
constexpr double OneWayDelayMs = 40.0;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

// The link itself, as ping would show it: each echo crosses it twice.
TEST(LossyLink, EchoesAcrossShowTheDelayAndSomeLoss)
{
    const std::string betaIp = machineVariable("ARVEX_IP_", "beta");
    ASSERT_FALSE(betaIp.empty()) << "run through tests/support/machines.sh --netem ... alpha beta gamma";
    std::unique_ptr<UdpSocket> echo, prober;
    {
        InMachine in("beta");
        ASSERT_TRUE(in.ok());
        echo = std::make_unique<UdpSocket>(0, SOCK_NONBLOCK);
    }
    {
        InMachine in("alpha");
        ASSERT_TRUE(in.ok());
        prober = std::make_unique<UdpSocket>(0, SOCK_NONBLOCK);
    }
    ASSERT_TRUE(echo->ok() && prober->ok());

    // Beta sends each probe back as it comes; the prober takes what came back.
    auto service = [&](const std::function<void(int)>& back) {
        pollfd ready[2] = {{echo->fd(), POLLIN, 0}, {prober->fd(), POLLIN, 0}};
        poll(ready, 2, 1);
        int number;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        while (recvfrom(echo->fd(), &number, sizeof number, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) ==
               sizeof number) {
            sendto(echo->fd(), &number, sizeof number, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
        while (recv(prober->fd(), &number, sizeof number, 0) == sizeof number) back(number);
    };
    // First both machines learn each other's hardware address (ARP, which the link may lose too, retries only
    // after a second), so that no probe waits for it.
    constexpr int WarmUp = -1;
    bool warm = false;
    for (const Clock::time_point start = Clock::now(); !warm && secondsSince(start) < 10.0;) {
        prober->sendTo(betaIp, echo->port(), &WarmUp, sizeof WarmUp);
        const Clock::time_point sent = Clock::now();
        while (!warm && secondsSince(sent) < 0.2) service([&](int number) { warm = number == WarmUp; });
    }
    ASSERT_TRUE(warm) << "no echo came back";

    // 200 numbered probes, one every 5 ms.
    constexpr int Count = 200;
    std::vector<double> sentAt(Count, -1.0), roundTripMs;
    int outOfOrder = 0, highest = -1;
    const Clock::time_point start = Clock::now();
    int sent = 0;
    while (secondsSince(start) < Count * 0.005 + 1.0) {
        if (sent < Count && secondsSince(start) >= sent * 0.005) {
            sentAt[sent] = secondsSince(start);
            prober->sendTo(betaIp, echo->port(), &sent, sizeof sent);
            ++sent;
        }
        service([&](int number) {
            if (number == WarmUp) return; // a late copy of the warm-up
            ASSERT_TRUE(number >= 0 && number < sent);
            roundTripMs.push_back((secondsSince(start) - sentAt[number]) * 1000.0);
            outOfOrder += number < highest ? 1 : 0;
            highest = std::max(highest, number);
        });
    }

    // Each crossing loses 10 %, so about 19 % of the echoes; the bounds leave room for chance, never for none.
    const double received = double(roundTripMs.size()) / Count;
    EXPECT_GT(received, 0.6);
    EXPECT_LT(received, 0.97) << "the link loses frames";
    ASSERT_FALSE(roundTripMs.empty());
    std::sort(roundTripMs.begin(), roundTripMs.end());
    const double median = roundTripMs[roundTripMs.size() / 2];
    std::printf("Echoes: %zu of %d back, round trip %.1f ms lowest, %.1f median, %.1f highest, %d overtaken\n",
                roundTripMs.size(), Count, roundTripMs.front(), median, roundTripMs.back(), outOfOrder);
    EXPECT_GT(median, 1.5 * OneWayDelayMs) << "two crossings of 40 ms each";
    EXPECT_LT(median, 2 * OneWayDelayMs + 120.0) << "loosely, for a loaded machine";
    EXPECT_GE(roundTripMs[roundTripMs.size() / 20], 20.0) << "only a frame reordered both ways goes faster";
    EXPECT_GT(outOfOrder, 0) << "the jitter and the reordering let echoes overtake each other";
}

namespace {

// Standard output goes through a pipe while it exists, so that each machine's log lines can be told apart: what
// a machine's update printed is taken right after it (and passed on to the real output).
class StdoutSplitter {
public:
    StdoutSplitter()
    {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        if (pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) return;
        fcntl(pipe_[1], F_SETPIPE_SZ, 1 << 20); // far more than one update prints
        dup2(pipe_[1], STDOUT_FILENO);
    }
    ~StdoutSplitter()
    {
        take();
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        close(pipe_[0]);
        close(pipe_[1]);
    }
    StdoutSplitter(const StdoutSplitter&) = delete;
    StdoutSplitter& operator=(const StdoutSplitter&) = delete;

    // Everything printed since the last call.
    std::string take()
    {
        std::fflush(stdout);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(pipe_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        if (!text.empty()) {
            const ssize_t copied = write(saved_, text.data(), text.size());
            static_cast<void>(copied); // the copy is only for people reading the test's output
        }
        return text;
    }

private:
    int saved_ = -1;
    int pipe_[2] = {-1, -1};
};

// One machine of the LAN running the real game state; every update runs inside the machine, so the sockets it
// opens (discovery, the ENet host) are that machine's. Its log lines are read as they come.
struct Machine {
    std::string name;
    std::unique_ptr<Arvex> arvex;
    std::string partial;                          // the start of a line not yet ended
    std::map<std::string, std::vector<int>> chat; // per sender, the numbers of its chat lines in arrival order
    std::map<uint32_t, int> killedLines;          // "Killed <victim>" lines, per victim
    bool died = false;                            // its own player's "Player <slot> died"

    void read(const std::string& printed)
    {
        partial += printed;
        for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1)) {
            const std::string line = partial.substr(0, end);
            char sender[16];
            int number;
            unsigned slot;
            const size_t said = line.find("> ");
            if (line[0] == '<' && said != std::string::npos &&
                std::sscanf(line.c_str() + said + 2, "%15s #%d", sender, &number) == 2) {
                chat[sender].push_back(number);
            } else if (std::sscanf(line.c_str(), "Killed %u", &slot) == 1) {
                ++killedLines[slot];
            } else if (std::sscanf(line.c_str(), "Player %u died", &slot) == 1) {
                died = true;
            }
        }
    }
};

struct LossyGame : ::testing::Test {
    testing_support::ScriptedPlatform platform;
    base::Game game{1024, 768, 32, false, platform};
    testing_support::ScriptedState state{"input", nullptr, 0.0f, 0.0f, base::GameState::Persistent};
    StdoutSplitter output;
    std::vector<std::unique_ptr<Machine>> machines;
    Clock::time_point lastFrame = Clock::now();
    std::function<void()> afterFrame; // the test's observations, after every frame

    void SetUp() override
    {
        ASSERT_FALSE(machineVariable("ARVEX_NETNS_", "gamma").empty())
            << "run through tests/support/machines.sh --netem ... alpha beta gamma";
        GUI::Control::focused = nullptr;
        game.setState(&state);
    }
    void TearDown() override
    {
        machines.clear();
        GUI::Control::focused = nullptr;
    }

    Machine& addMachine(const std::string& name)
    {
        machines.push_back(std::make_unique<Machine>());
        Machine& machine = *machines.back();
        machine.name = name;
        machine.arvex = std::make_unique<Arvex>(testing_support::makeSheetFont("lossy_" + name),
                                                [](const base::Font* font) { return std::make_unique<Lobby>(font); });
        frame({&machine});
        EXPECT_EQ(machine.arvex->phase(), Arvex::InLobby);
        return machine;
    }

    // One frame in real time, since ENet's resends and round-trip times follow the clock: the input, then the
    // update of the given machines (of all when none are named), each inside its own machine. Frames are about
    // 8 ms apart, so that three machines on a busy 2-core runner leave it room.
    void frame(std::vector<Machine*> which = {})
    {
        std::this_thread::sleep_until(lastFrame + std::chrono::milliseconds(8));
        const Clock::time_point now = Clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastFrame).count();
        const float dt = std::min(float(ms) / 1000.0f, 0.1f);
        lastFrame = now;
        platform.advance(static_cast<uint32_t>(ms));
        game.frame();
        if (which.empty()) {
            for (auto& machine : machines) which.push_back(machine.get());
        }
        for (Machine* machine : which) {
            InMachine in(machine->name);
            ASSERT_TRUE(in.ok()) << machine->name;
            machine->arvex->update(dt);
            machine->read(output.take());
        }
        if (afterFrame) afterFrame();
    }

    // Frames until done() holds; false after the given seconds.
    bool runUntil(const std::function<bool()>& done, double seconds, std::vector<Machine*> which = {})
    {
        const Clock::time_point start = Clock::now();
        while (!done()) {
            if (secondsSince(start) > seconds) return false;
            frame(which);
        }
        return true;
    }

    GUI::Control& gamesControl(Machine& machine, size_t i)
    {
        return *static_cast<GUI::Frame&>(*machine.arvex->lobby()->root().childAt(1)).childAt(i);
    }
    // Enter on one of the games frame's buttons: 0 Refresh, 1 Host Game, 5 Connect; only this machine sees it.
    void press(Machine& machine, size_t button)
    {
        GUI::Control::focused = &gamesControl(machine, button);
        platform.tapKey(SDLK_RETURN);
        frame({&machine});
    }
};

} // namespace

TEST_F(LossyGame, ReliableMessagesArriveOnceAndInOrderTheGameGoesOnAndTheHostIsFound)
{
    Machine& alpha = addMachine("alpha");
    Machine& beta = addMachine("beta");
    Machine& gamma = addMachine("gamma");
    const std::string alphaIp = machineVariable("ARVEX_IP_", "alpha");

    // Alpha hosts on the lobby's default port.
    press(alpha, 1);
    ASSERT_EQ(alpha.arvex->phase(), Arvex::Playing);
    ASSERT_TRUE(alpha.arvex->isHost());

    // Beta's lobby looked before alpha hosted; Refresh finds the game within a few presses despite the loss.
    const GUI::Listbox& games = static_cast<const GUI::Listbox&>(gamesControl(beta, 2));
    int presses = 0;
    while (games.itemCount() == 0 && presses < 5) {
        press(beta, 0);
        ++presses;
        runUntil([&] { return games.itemCount() > 0; }, 1.5, {&alpha, &beta});
    }
    ASSERT_EQ(games.itemCount(), 1u) << "not found after " << presses << " Refresh presses";
    EXPECT_LE(presses, 3);

    // Beta clicks the game and gamma types alpha's address; a connection attempt lost to the link is tried again.
    auto joined = [](Machine& machine) { return machine.arvex->phase() == Arvex::Playing; };
    auto attempting = [](Machine& machine) { return machine.arvex->lobby()->connectTimer() > 0.0f; };
    for (int attempt = 0; attempt < 3 && !joined(beta); ++attempt) {
        platform.movePointer(440, 336); // the first row of the games list
        frame({&beta});
        platform.click(1);
        frame({&beta});
        runUntil([&] { return joined(beta) || !attempting(beta); }, 6.0, {&alpha, &beta});
    }
    ASSERT_TRUE(joined(beta));
    // The host greets beta only once its side of the connection is up, which a lost acknowledgement delays; what
    // is sent before that greeting is not for beta, so gamma comes only after it.
    ASSERT_TRUE(runUntil([&] { return beta.arvex->arena()->localPlayer() != nullptr; }, 10.0));
    static_cast<GUI::Input&>(gamesControl(gamma, 3)).setText(alphaIp.c_str());
    for (int attempt = 0; attempt < 3 && !joined(gamma); ++attempt) {
        press(gamma, 5);
        runUntil([&] { return joined(gamma) || !attempting(gamma); }, 6.0);
    }
    ASSERT_TRUE(joined(gamma));
    GUI::Control::focused = nullptr;

    // The newcomer fires at once, a volley in each of its first frames alive, slow shots near a corner. They travel
    // on the other channel than its record, so they may come before the others have heard of it; they must not be
    // lost for that.
    constexpr int Volleys = 10;
    int volleys = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            Player* newcomer = gamma.arvex->arena()->localPlayer();
            if (newcomer && newcomer->isAlive() && volleys < Volleys) {
                gamma.arvex->arena()->bullets().fire(newcomer->slot(), Vec2(30, 30), Vec2(1, 0), 10.0f, 3, 0.0f);
                ++volleys;
            }
            return volleys == Volleys;
        },
        5.0));

    // Every machine has its slot and has heard of every player.
    ASSERT_TRUE(runUntil(
        [&] {
            for (auto& machine : machines) {
                Arena* arena = machine->arvex->arena();
                if (!arena || arena->localSlot() > 2) return false;
                for (uint32_t slot = 0; slot < 3; ++slot) {
                    if (!arena->player(slot).isAlive()) return false;
                }
            }
            return true;
        },
        10.0));
    std::map<std::string, uint32_t> slotOf;
    for (auto& machine : machines) slotOf[machine->name] = machine->arvex->arena()->localSlot();

    // Every other machine flies all of the newcomer's shots, the first shots anyone fired in this game; slow and
    // far from every edge, none of them rebounds into more records.
    for (Machine* receiver : {&alpha, &beta}) {
        const Bullets& bullets = receiver->arvex->arena()->bullets();
        EXPECT_TRUE(runUntil([&] { return bullets.written >= 3u * Volleys; }, 10.0)) << receiver->name;
        EXPECT_EQ(bullets.written, 3u * Volleys) << receiver->name;
    }

    // Every machine sends 30 numbered chat lines, one every 50 ms, while every player walks up and down.
    // Each machine notes, for every other player, how long it went without hearing a move.
    constexpr int Lines = 30;
    // Gaps are counted in frames, not seconds, so that a runner too busy to run the frames is not taken for a
    // network that stopped delivering.
    struct Watch {
        Vec2 last;
        int changedAt = 0;
        int longestGap = 0;
        int changes = 0;
    };
    int frames = 0;
    std::map<std::pair<std::string, uint32_t>, Watch> watches;
    const Clock::time_point walkStart = Clock::now();
    afterFrame = [&] {
        ++frames;
        for (auto& machine : machines) {
            for (uint32_t slot = 0; slot < 3; ++slot) {
                if (slot == machine->arvex->arena()->localSlot()) continue;
                Watch& watch = watches[{machine->name, slot}];
                const Vec2 position = machine->arvex->arena()->player(slot).position();
                if (watch.changes == 0 || position.x != watch.last.x || position.y != watch.last.y) {
                    if (watch.changes > 0) watch.longestGap = std::max(watch.longestGap, frames - watch.changedAt);
                    watch.last = position;
                    watch.changedAt = frames;
                    ++watch.changes;
                }
            }
        }
    };
    int key = 0;
    for (int line = 0; line < Lines; ++line) {
        // A quarter of a second up, a quarter down: never stuck at an edge for long.
        const int wanted = int(secondsSince(walkStart) / 0.25) % 2 == 0 ? SDLK_w : SDLK_s;
        if (wanted != key) {
            if (key) platform.keyUp(key);
            platform.keyDown(wanted);
            key = wanted;
        }
        for (auto& machine : machines) {
            Arena& arena = *machine->arvex->arena();
            const std::string text = machine->name + " #" + std::to_string(line);
            arena.send(net::Chat, uint8_t(arena.localSlot()), text.data(), uint32_t(text.size()));
        }
        const Clock::time_point next = Clock::now() + std::chrono::milliseconds(50);
        while (Clock::now() < next) frame();
    }
    platform.keyUp(key);
    afterFrame = nullptr;

    // Every line reaches every other machine once, in order; half a second more brings no copies.
    auto allArrived = [&] {
        for (auto& receiver : machines) {
            for (auto& sender : machines) {
                if (sender != receiver && receiver->chat[sender->name].size() < size_t(Lines)) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(runUntil(allArrived, 15.0));
    const Clock::time_point settle = Clock::now();
    runUntil([&] { return secondsSince(settle) > 0.5; }, 1.0);
    std::vector<int> expected(Lines);
    for (int i = 0; i < Lines; ++i) expected[i] = i;
    for (auto& receiver : machines) {
        EXPECT_EQ(receiver->chat.count(receiver->name), 0u) << "a machine never applies its own line";
        for (auto& sender : machines) {
            if (sender == receiver) continue;
            EXPECT_EQ(receiver->chat[sender->name], expected) << sender->name << " to " << receiver->name;
        }
    }

    // ENet drops unreliable packets (the moves) at the sender as its packet throttle falls below 32.
    std::printf("Packet throttles: beta %u, gamma %u, alpha to its peers", beta.arvex->host()->peers[0].packetThrottle,
                gamma.arvex->host()->peers[0].packetThrottle);
    for (size_t i = 0; i < alpha.arvex->host()->peerCount; ++i) {
        const ENetPeer& peer = alpha.arvex->host()->peers[i];
        if (peer.state == ENET_PEER_STATE_CONNECTED) std::printf(" %u", peer.packetThrottle);
    }
    std::printf("\n");

    // Moves kept arriving on every machine from every other player all along.
    for (const auto& [key2, watch] : watches) {
        const std::string where = key2.first + " hearing slot " + std::to_string(key2.second);
        EXPECT_GT(watch.changes, 20) << where;
        // 100 frames are 0.8 s: a quarter of a second at an edge, and many moves lost in a row.
        EXPECT_LT(watch.longestGap, 100) << where << " of " << frames << " frames";
    }

    // A client's ping is the link's round trip, two crossings of 40 ms, not loopback's fraction of a millisecond.
    for (Machine* client : {&beta, &gamma}) {
        EXPECT_TRUE(runUntil(
            [&] {
                const uint32_t ping = client->arvex->ping();
                return ping >= OneWayDelayMs * 1.25 && ping < 400; // ENet's estimate starts at 500
            },
            5.0))
            << client->name << " ping " << client->arvex->ping();
    }

    std::printf("Found after %d Refresh presses; ping beta %u ms, gamma %u ms\n", presses, beta.arvex->ping(),
                gamma.arvex->ping());

    // Kills by received shots: alpha's player shoots beta's, beta's gamma's and gamma's alpha's. Each victim,
    // placed on its own machine, is two hits from death; its machine announces the kill (type 6) to the others.
    struct Shooting {
        Machine* shooter;
        Machine* victim;
        Vec2 from, to;
    };
    const Shooting shootings[] = {
        {&alpha, &beta, {100, 100}, {250, 100}},
        {&beta, &gamma, {250, 100}, {250, 250}},
        {&gamma, &alpha, {250, 250}, {100, 100}},
    };
    for (const Shooting& s : shootings) {
        Player& victim = *s.victim->arvex->arena()->localPlayer();
        victim.record.position = s.to;
        victim.record.health = 8.0f;
    }
    for (const Shooting& s : shootings) {
        Vec2 aim = s.to - s.from;
        aim.normalise();
        s.shooter->arvex->arena()->bullets().fire(slotOf[s.shooter->name], s.from, aim, 300.0f, 3, 0.0f);
    }
    // Every machine but the victim's own hears each kill once and credits the killer; the victim's machine sent
    // the kill and, like every machine with its own messages, does not apply it.
    auto expectedScore = [&](const Machine& machine, uint32_t slot) {
        for (const Shooting& s : shootings) {
            if (slotOf[s.shooter->name] == slot) return s.victim == &machine ? 0 : 10;
        }
        return -1;
    };
    auto everyScore = [&] {
        for (auto& machine : machines) {
            for (uint32_t slot = 0; slot < 3; ++slot) {
                if (machine->arvex->arena()->player(slot).score() != expectedScore(*machine, slot)) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(runUntil(everyScore, 4.0)) << "well before the victims respawn, 5 s after their deaths";
    const Clock::time_point killed = Clock::now();
    runUntil([&] { return secondsSince(killed) > 0.5; }, 1.0);
    for (auto& machine : machines) {
        const uint32_t own = slotOf[machine->name];
        EXPECT_TRUE(machine->died) << machine->name << " was shot dead on its own machine";
        for (uint32_t slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(machine->arvex->arena()->player(slot).score(), expectedScore(*machine, slot))
                << machine->name << " slot " << slot;
            EXPECT_EQ(machine->killedLines[slot], slot == own ? 0 : 1) << machine->name << " heard of " << slot;
        }
    }
}
