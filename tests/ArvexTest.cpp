// The game state over real ENet on loopback: a host and its clients as separate Arvex states in one process,
// met through their lobbies, playing shots, walls and hostile messages through the real network service.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <SDL_keysym.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Game.h"
#include "game/Arvex.h"
#include "game/effects/Bullets.h"
#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"
#include "game/net/MessageTable.h"
#include "gui/Frame.h"
#include "gui/Input.h"
#include "tests/GuiGlyphSheet.h"
#include "tests/support/EnetLoop.h"
#include "tests/support/MessageBytes.h"
#include "tests/support/ScriptedDatagramPort.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/ScriptedState.h"

using base::Vec2;
using testing_support::boundPort;
using testing_support::Bytes;
using testing_support::floats;
using testing_support::int32;
using testing_support::message;
using testing_support::playerRecord;
using testing_support::text;

namespace {

::testing::Environment* const enet = ::testing::AddGlobalTestEnvironment(new testing_support::EnetEnvironment);

// The mouse button that launches a deflector from the pointer.
constexpr int RightButton = 3;

// A bare ENet peer that speaks raw bytes: a hostile client, or a hostile host.
struct RawMachine {
    // Null until a test creates it as a client or as a listening host; the destructor destroys it
    // only when it was set.
    ENetHost* host = nullptr;
    std::vector<Bytes> received;
    int connects = 0;

    ~RawMachine()
    {
        if (host) enet_host_destroy(host);
    }
    // Drains every pending event without waiting (timeout 0), counting connections and copying
    // each received payload before its packet is destroyed.
    void service()
    {
        ENetEvent event;
        while (host && enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) ++connects;
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            received.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
            enet_packet_destroy(event.packet);
        }
    }
    // Sends bytes as they are, reliable on channel 0 so that they arrive in order.
    void sendRaw(const Bytes& bytes)
    {
        // peers[0] is the one peer each raw machine in these tests talks to. The ASSERT ends the
        // helper early, and so fails the test, when ENet refuses the packet.
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        ASSERT_EQ(enet_peer_send(&host->peers[0], 0, packet), 0);
    }
};

// All machines share one scripted platform and one Game, so a key tapped before a step is seen by
// every machine updated in that step; passing a single machine keeps the key to it.
struct Network : ::testing::Test {
    testing_support::ScriptedPlatform platform;
    base::Game game{1024, 768, 32, false, platform};
    testing_support::ScriptedState state{"input", nullptr, 0.0f, 0.0f, base::GameState::Persistent};
    std::vector<std::unique_ptr<Arvex>> machines;
    std::vector<RawMachine*> raws;

    // The focused control is a static shared by every test, so it is cleared here and again after
    // the machines are destroyed, leaving no pointer into a destroyed lobby.
    void SetUp() override
    {
        GUI::Control::focused = nullptr;
        game.setState(&state);
    }
    void TearDown() override
    {
        machines.clear();
        GUI::Control::focused = nullptr;
    }

    // A game state with its own font and a discovery service on a scripted socket, brought to its lobby.
    Arvex& addMachine()
    {
        // Each machine gets its own font name built from its index, so every Arvex has a separate
        // font.
        const std::string name = "arvex_tests_" + std::to_string(machines.size());
        // Discovery runs on a scripted datagram port with no local interfaces, so lobbies only
        // meet through the address typed in join.
        auto makeLobby = [](const base::Font* font) {
            return std::make_unique<Lobby>(
                font, std::make_unique<net::DiscoveryService>(
                          std::make_unique<testing_support::ScriptedDatagramPort>(), net::DiscoveryPort,
                          net::DiscoveryProtocol{net::LobbyDiscoveryId1, net::LobbyDiscoveryId2, GameInfo::FixedSize},
                          std::vector<net::LocalInterface>{}));
        };
        machines.push_back(std::make_unique<Arvex>(testing_support::makeSheetFont(name), makeLobby));
        Arvex& arvex = *machines.back();
        // Only the new machine is stepped, taking it from start-up to its lobby without updating
        // the others.
        step(0.0f, {&arvex});
        EXPECT_EQ(arvex.phase(), Arvex::InLobby);
        return arvex;
    }

    // One frame of input, then the update of the given machines (of all when none are named).
    void step(float dt, std::vector<Arvex*> which = {})
    {
        // The platform clock advances by dt in milliseconds, 0.01 becoming 10 ms; then input is
        // read, the machines are updated, and the raw peers are serviced last so they see what
        // this frame sent.
        platform.advance(static_cast<uint32_t>(dt * 1000.0f));
        game.frame();
        if (which.empty()) {
            for (auto& machine : machines) which.push_back(machine.get());
        }
        for (Arvex* arvex : which) arvex->update(dt);
        for (RawMachine* raw : raws) raw->service();
    }

    // Frames of 10 ms until done() holds; false after ten seconds.
    bool runUntil(const std::function<bool()>& done, std::vector<Arvex*> which = {})
    {
        // The deadline is wall-clock time, because ENet traffic on loopback takes real time
        // regardless of the scripted clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step(0.01f, which);
        }
        return true;
    }

    // In the lobby, child 1 of the root is the frame of game controls; within it the tests use 1
    // as Host Game, 3 as the address, 4 as the port and 5 as Connect.
    GUI::Control& gamesControl(Arvex& arvex, size_t i) { return *static_cast<GUI::Frame&>(*arvex.lobby()->root().childAt(1)).childAt(i); }

    // Presses Host Game (Enter on the focused button) with the port typed as 0, so ENet picks a free one.
    uint16_t host(Arvex& arvex)
    {
        static_cast<GUI::Input&>(gamesControl(arvex, 4)).setText("0");
        GUI::Control::focused = &gamesControl(arvex, 1);
        platform.tapKey(SDLK_RETURN);
        step(0.01f, {&arvex});
        EXPECT_EQ(arvex.phase(), Arvex::Playing);
        EXPECT_TRUE(arvex.isHost());
        // The port ENet actually bound, which clients need because 0 was typed.
        return boundPort(arvex.host());
    }

    // Types the address and port and presses Connect; only this machine sees the key.
    void join(Arvex& arvex, uint16_t port)
    {
        static_cast<GUI::Input&>(gamesControl(arvex, 3)).setText("127.0.0.1");
        static_cast<GUI::Input&>(gamesControl(arvex, 4)).setText(std::to_string(port).c_str());
        GUI::Control::focused = &gamesControl(arvex, 5);
        platform.tapKey(SDLK_RETURN);
        step(0.01f, {&arvex});
    }

    // A host and clients that have each got their slot and know each other.
    void meet(size_t clients)
    {
        // Slots go out lowest first, so the host takes slot 0 and client n is expected to hold
        // slot n.
        Arvex& first = addMachine();
        const uint16_t port = host(first);
        for (size_t n = 1; n <= clients; ++n) {
            Arvex& client = addMachine();
            join(client, port);
            ASSERT_TRUE(runUntil([&] { return client.arena() && client.arena()->localSlot() == n; }));
        }
        // Every machine has heard of every player.
        ASSERT_TRUE(runUntil([&] {
            for (auto& machine : machines) {
                for (uint32_t slot = 0; slot <= clients; ++slot) {
                    if (!machine->arena()->player(slot).isAlive()) return false;
                }
            }
            return true;
        }));
    }

    // A raw client connected to the first machine, which hosts; it receives its greeting.
    void connectRaw(RawMachine& raw, uint16_t port)
    {
        // A client host with one peer and two channels, matching the two channels of the connect
        // below.
        raw.host = enet_host_create(nullptr, 1, 2, 0, 0);
        ASSERT_NE(raw.host, nullptr);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        ASSERT_NE(enet_host_connect(raw.host, &address, 2, 0), nullptr);
        raws.push_back(&raw);
        // The raw client is registered before waiting so that step services it and counts the
        // connect event.
        ASSERT_TRUE(runUntil([&] { return raw.connects == 1; }));
    }
};

TEST_F(Network, HostAndClientsMeetThroughTheirLobbiesAndTheHostSizeReachesBothParticleSystems)
{
    testing::internal::CaptureStdout();
    meet(2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Allocated player 0\n"), std::string::npos);
    EXPECT_NE(out.find("Client connected\n"), std::string::npos);
    EXPECT_NE(out.find("Allocated player 1\n"), std::string::npos);
    EXPECT_NE(out.find("Allocated player 2\n"), std::string::npos);

    Arvex& first = *machines[0];
    for (size_t n = 1; n < 3; ++n) {
        Arena& arena = *machines[n]->arena();
        EXPECT_FALSE(machines[n]->isHost());
        // Joined at 2048, resized by the host's 1024.
        EXPECT_EQ(arena.size().x, 1024.0f) << n;
        EXPECT_EQ(arena.effects().bounds.x, 1024.0f) << n;
        EXPECT_EQ(arena.bullets().bounds.y, 1024.0f) << n;
        EXPECT_STREQ(arena.player(0).name(), "Player");
        EXPECT_EQ(arena.player(0).position().x, first.arena()->player(0).position().x) << "the spawn was announced";
    }
    // The host has no server to measure against, so its ping stays 0.
    EXPECT_EQ(first.ping(), 0u);
    EXPECT_GT(machines[1]->ping(), 0u) << "a client reports ENet's round-trip estimate";
}

TEST_F(Network, AReceivedShotHitsTheVictimOnItsOwnMachineWhichAnnouncesHealthAndDeath)
{
    meet(1);
    Arvex& first = *machines[0];
    Arvex& second = *machines[1];
    Player& victim = *second.arena()->localPlayer();
    victim.record.position = Vec2(500, 600);
    // At 8 health, the third shot is not needed for the kill, yet all three are expected to be
    // received by the victim's machine.
    victim.record.health = 8.0f; // two hits

    testing::internal::CaptureStdout();
    // The host's player fires straight up at it, three shots in a row.
    second.arena()->bullets().written = 0;
    first.arena()->bullets().fire(0, Vec2(500, 450), Vec2(0, 1), 300.0f, 3, 0.0f);
    // A score of 10 on the host means the victim's machine announced the death and the host
    // credited its player.
    ASSERT_TRUE(runUntil([&] { return first.arena()->player(0).score() == 10; }));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(second.arena()->bullets().written, 3u) << "every shot joined the victim's bullets";
    EXPECT_FALSE(victim.isAlive());
    EXPECT_EQ(first.arena()->player(1).health(), 0.0f) << "the health the victim's machine sent";
    EXPECT_NE(out.find("Player 1 died\n"), std::string::npos);
    EXPECT_NE(out.find("Killed 1\n"), std::string::npos);
    // No received shot went back out: the host's bullets hold only its own three.
    EXPECT_EQ(first.arena()->bullets().written, 3u);
    // A received shot is stored with no deflector (-1) and the owner bits of slot 0, the shooter.
    const Particle& landed = second.arena()->bullets().records[0];
    EXPECT_EQ(landed.lastDeflector, -1);
    EXPECT_EQ(landed.flags & Particle::OwnerMask, 0u);
}

TEST_F(Network, AWallLaunchedOnOneMachineIsLaunchedOnEveryOther)
{
    meet(2);
    Arvex& launcher = *machines[1];
    // The pointer is placed and the right button pressed in the launcher's step only, so no other
    // machine launches a wall of its own.
    platform.movePointer(700, 100);
    platform.buttonDown(RightButton);
    step(0.01f, {&launcher});
    platform.buttonUp(RightButton);
    ASSERT_EQ(launcher.arena()->deflectors().tail, 1u);
    const Player& player = *launcher.arena()->localPlayer();
    // The launch point at the edge of the player along its aim, from which every copy must have
    // travelled.
    const Vec2 origin = player.position() + player.aim() * player.radius();
    const Deflector& wall = launcher.arena()->deflectors().records[0];
    for (size_t n : {size_t(0), size_t(2)}) {
        Deflectors& there = machines[n]->arena()->deflectors();
        ASSERT_TRUE(runUntil([&] { return there.tail == 1; })) << n;
        const Deflector& copy = there.records[0];
        EXPECT_EQ(copy.normal.x, wall.normal.x) << n;
        EXPECT_EQ(copy.normal.y, wall.normal.y) << n;
        EXPECT_EQ(copy.speed, wall.speed) << n;
        // It has travelled from the same origin along the same line since it arrived.
        const Vec2 middle = (copy.a + copy.b) * 0.5f - origin;
        // A cross product near 0 means the midpoint lies on the line through the origin along the
        // normal; the dot product at or above 0 puts it ahead of the origin, not behind.
        EXPECT_NEAR(middle.x * copy.normal.y - middle.y * copy.normal.x, 0.0f, 1e-2f) << n;
        EXPECT_GE(middle.dot(copy.normal), 0.0f) << n;
    }
}

TEST_F(Network, ChatTravelsToTheOtherMachinesAsALogLine)
{
    meet(2);
    testing::internal::CaptureStdout();
    const Bytes line = text("hello");
    // Machine 2 sends as itself; the host prints and relays it, and machine 1 prints it, giving
    // the two printed lines checked below.
    machines[2]->arena()->send(net::Chat, 2, line.data(), uint32_t(line.size()));
    ASSERT_TRUE(runUntil([&] { return machines[1]->arena()->log().count == 1; }));
    const std::string out = testing::internal::GetCapturedStdout();
    const size_t first = out.find("<Player> hello\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find("<Player> hello\n", first + 1), std::string::npos) << "printed by the host and the other client";
    EXPECT_EQ(machines[0]->arena()->log().count, 1u);
    EXPECT_EQ(machines[2]->arena()->log().count, 0u) << "a machine never applies its own message";
}

// A snapshot of everything a received message could change in an arena.
struct ArenaState {
    std::vector<uint8_t> players; // the records, as every machine sees them
    Vec2 size;
    uint32_t shots;
    uint32_t walls;
    uint32_t logLines;
    uint32_t localSlot;

    explicit ArenaState(Arena& arena)
        : size(arena.size()), shots(arena.bullets().written), walls(arena.deflectors().tail),
          logLines(arena.log().count), localSlot(arena.localSlot())
    {
        for (uint32_t slot = 0; slot < Arena::SlotCount; ++slot) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&arena.player(slot).record);
            players.insert(players.end(), bytes, bytes + sizeof(PlayerRecord));
        }
    }
    bool operator==(const ArenaState& other) const
    {
        return players == other.players && size.x == other.size.x && size.y == other.size.y &&
               shots == other.shots && walls == other.walls && logLines == other.logLines &&
               localSlot == other.localSlot;
    }
};

// Every bad case, as a client holding slot 1 would send it.
std::vector<Bytes> hostileMessages()
{
    const Bytes move = floats({1.0f, 2.0f, 0.0f, 1.0f});
    Particle shot = testing_support::firedShot(1, {100.0f, 200.0f}, {0.0f, 1.0f}, 0.5f, 0.5f, 0.5f);
    std::vector<Bytes> all = {
        {},
        {net::Chat},
        message(10, 1, move),
        Bytes{255, 1},
        message(net::PlayerMove, 32, move),
        message(net::PlayerMove, 1, Bytes(move.begin(), move.end() - 1)),
        message(net::PlayerRecord, 1, Bytes(79, 0)),
        message(net::PlayerHealth, 1, Bytes(8, 0)),
        message(net::Chat, 1, text(std::string(128, 'x'))),
        message(net::DeflectorLaunch, 1, Bytes(17, 0)),
        message(net::PlayerMove, 1, floats({NAN, 2.0f, 0.0f, 1.0f})),
        message(net::PlayerHealth, 1, floats({INFINITY})),
        message(net::PlayerRecord, 1, playerRecord("x", 100.0f, {NAN, 0.0f})),
        message(net::DeflectorLaunch, 1, floats({1.0f, 2.0f, NAN, 0.0f})),
        message(net::DeflectorLaunch, 1, floats({1.0f, 2.0f, 1e30f, 0.0f})),
        message(net::PlayerKilled, 1, int32(40)),
        message(net::ArenaSize, 0, int32(8)),
        message(net::ArenaSize, 0, int32(1 << 20)),
        message(net::Welcome, 1, playerRecord()),
        Bytes{net::PlayerLeft, 0},
        message(net::PlayerMove, 0, move),   // another slot
        message(net::Chat, 3, text("as slot 3")),
    };
    // Each case starts from a valid shot and changes one field, so only that field should cause
    // the rejection.
    const auto shotWith = [&](const std::function<void(Particle&)>& change, uint8_t system = 0) {
        Particle bad = shot;
        change(bad);
        return testing_support::shotMessage(bad, system);
    };
    all.push_back(shotWith([](Particle&) {}, 1));                                      // no such bullet system
    all.push_back(shotWith([](Particle& p) { p.position.x = NAN; }));
    all.push_back(shotWith([](Particle& p) { p.colour.a = INFINITY; }));
    all.push_back(shotWith([](Particle& p) { p.velocity = Vec2(0.0f, 900.0f); }));   // too fast
    all.push_back(shotWith([](Particle& p) { p.life = 60.0f; }));
    all.push_back(shotWith([](Particle& p) { p.streak = 5.0f; }));
    all.push_back(shotWith([](Particle& p) { p.flags |= Particle::Spent; }));
    all.push_back(shotWith([](Particle& p) { p.flags = 40u << Particle::OwnerShift; })); // owner bits past the slots
    return all;
}

TEST_F(Network, HostileClientChangesNothingAndNothingIsRelayed)
{
    meet(1);
    RawMachine raw;
    connectRaw(raw, boundPort(machines[0]->host()));
    // Four messages before anything else: the size, its welcome, and the records of the two
    // existing players.
    ASSERT_TRUE(runUntil([&] { return raw.received.size() == 4; })); // size, welcome, two players
    raw.sendRaw(message(net::PlayerRecord, 2, playerRecord("Raw")));
    // The client seeing slot 2 in use shows the host applies and relays honest messages from the
    // raw client, which makes the later silence meaningful.
    ASSERT_TRUE(runUntil([&] { return machines[1]->arena()->player(2).isInUse(); }));
    ASSERT_EQ(machines[0]->arena()->player(2).isInUse(), true) << "the raw client holds slot 2";
    step(0.5f); // every player spawned and said so
    // The raw client holds slot 2; its hostile messages speak as slot 1 or not at all as themselves.
    const ArenaState hostBefore(*machines[0]->arena());
    const ArenaState clientBefore(*machines[1]->arena());
    for (Bytes bytes : hostileMessages()) {
        // Rewriting slot 1 to 2 makes the sender speak for its own slot, so each case is rejected
        // for its content; the cases built for slots 0 and 3 stay as impersonations.
        if (bytes.size() >= 2 && bytes[1] == 1) bytes[1] = 2;       // speak for its own slot where the case allows
        // The shot's owner is set to the sender too, leaving only the bad field under test.
        if (bytes.size() == 50 && bytes[0] == net::Shot && bytes[42] == 2) bytes[42] = 4; // owner bits of slot 2
        raw.sendRaw(bytes);
    }
    // The marker goes last on the same reliable channel, so once the client logs it every earlier
    // message has already reached the host and been applied or dropped.
    const Bytes marker = text("marker");
    raw.sendRaw(message(net::Chat, 2, marker));
    ASSERT_TRUE(runUntil([&] { return machines[1]->arena()->log().count == clientBefore.logLines + 1; },
                         {machines[0].get(), machines[1].get()}));
    ArenaState hostAfter(*machines[0]->arena());
    ArenaState clientAfter(*machines[1]->arena());
    EXPECT_EQ(hostAfter.logLines, hostBefore.logLines + 1);
    // The marker's log line is the one expected change, so it is removed before comparing the
    // snapshots.
    hostAfter.logLines = hostBefore.logLines;
    clientAfter.logLines = clientBefore.logLines;
    EXPECT_TRUE(hostAfter == hostBefore) << "the host applied a hostile message";
    EXPECT_TRUE(clientAfter == clientBefore) << "the host relayed a hostile message";
}

TEST_F(Network, ClientSurvivesAHostileHost)
{
    RawMachine raw;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    // A raw host on loopback with room for four peers; the client under test connects to it as to
    // a real host.
    raw.host = enet_host_create(&address, 4, 2, 0, 0);
    ASSERT_NE(raw.host, nullptr);
    raws.push_back(&raw);
    Arvex& client = addMachine();
    join(client, boundPort(raw.host));
    ASSERT_TRUE(runUntil([&] { return client.phase() == Arvex::Playing && raw.connects == 1; }));
    // The host's player in slot 0, honest, so that shots of slot 0 pass the owner test.
    raw.sendRaw(message(net::PlayerRecord, 0, playerRecord("Host")));
    ASSERT_TRUE(runUntil([&] { return client.arena()->player(0).isInUse(); }));
    const ArenaState before(*client.arena());
    for (Bytes bytes : hostileMessages()) {
        // Messages addressed to slot 1 are redirected to 0, the host's own slot; shots are left as
        // built.
        if (bytes.size() >= 2 && bytes[0] != net::Shot && bytes[1] == 1) bytes[1] = 0;
        // A host legitimately sends Welcome and PlayerLeft, so those cases are not hostile here.
        if (bytes.size() >= 2 && (bytes[0] == net::Welcome || bytes[0] == net::PlayerLeft)) continue; // the host may send these
        // An 18-byte move for slot 0 is the valid move, which the host may send.
        if (bytes.size() >= 2 && bytes[0] == net::PlayerMove && bytes[1] == 0 && bytes.size() == 18) continue;
        // Chat up to 129 bytes, two header bytes and 127 characters, is a legal line from the
        // host.
        if (bytes.size() >= 2 && bytes[0] == net::Chat && bytes.size() <= 129) continue;
        raw.sendRaw(bytes);
    }
    // A valid size sent last acts as the marker: when it is applied, every earlier message has
    // been handled, and the size is the only expected change.
    raw.sendRaw(message(net::ArenaSize, 0, int32(512)));
    ASSERT_TRUE(runUntil([&] { return client.arena()->size().x == 512.0f; }));
    ArenaState after(*client.arena());
    after.size = before.size;
    EXPECT_TRUE(after == before) << "the client applied a hostile message";
    EXPECT_EQ(client.arena()->effects().bounds.x, 512.0f);
}

TEST_F(Network, WithEveryOtherSlotTakenTheNewcomerGetsNoWelcomeAndIsNotHeard)
{
    Arvex& first = addMachine();
    const uint16_t port = host(first);
    // Takes every remaining slot on the host, so a connecting client finds none free.
    while (first.arena()->allocateSlot() >= 0) {
    }
    RawMachine raw;
    testing::internal::CaptureStdout();
    connectRaw(raw, port);
    // 33 messages: the size and the 32 player records, with no welcome among them.
    ASSERT_TRUE(runUntil([&] { return raw.received.size() == 33; }));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Client connected\n"), std::string::npos);
    EXPECT_EQ(raw.received[0], message(net::ArenaSize, 0, int32(1024)));
    for (size_t n = 1; n < raw.received.size(); ++n) {
        EXPECT_EQ(raw.received[n][0], net::PlayerRecord) << n;
        EXPECT_EQ(raw.received[n][1], n - 1) << n;
    }
    // A client without a slot is not heard, whether it names a taken slot or the host's own.
    raw.sendRaw(message(net::Chat, 5, text("anyone?")));
    raw.sendRaw(message(net::Chat, 0, text("anyone?")));
    for (int n = 0; n < 30; ++n) step(0.01f);
    EXPECT_EQ(first.arena()->log().count, 0u);
}

TEST_F(Network, EscapeInAMatchReturnsToTheLobbyAndEscapeThereEndsTheState)
{
    meet(1);
    Arvex& client = *machines[1];
    // The tap reaches only the client, since only it is stepped.
    platform.tapKey(SDLK_ESCAPE);
    step(0.01f, {&client});
    EXPECT_EQ(client.phase(), Arvex::InLobby);
    EXPECT_EQ(client.arena(), nullptr);
    // The host hears the departure and frees the slot.
    ASSERT_TRUE(runUntil([&] { return !machines[0]->arena()->player(1).isInUse(); }, {machines[0].get()}));
    EXPECT_EQ(client.ping(), 0u);
}

} // namespace
