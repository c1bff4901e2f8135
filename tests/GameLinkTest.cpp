// Tests of game messages over real ENet on loopback: framing, the host's relay, and packets nobody took.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iterator>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "game/net/GameLink.h"
#include "game/net/HostGreeting.h"
#include "game/net/MessageCheck.h"
#include "game/net/MessageTable.h"
#include "game/net/PeerSlot.h"
#include "tests/support/MessageBytes.h"

namespace {

using namespace testing_support;

// ENet allocates through these, so a test can see every packet that is made and never freed.
long liveAllocations = 0;

void* countedMalloc(size_t size)
{
    void* memory = std::malloc(size);
    if (memory) ++liveAllocations;
    return memory;
}

void countedFree(void* memory)
{
    if (memory) --liveAllocations;
    std::free(memory);
}

struct Received {
    uint8_t channel;
    bool reliable;
    Bytes bytes;
};

// One host and a few clients on 127.0.0.1, in this process. The host checks what it receives and
// relays what passes, as the game's host does; every machine keeps what it received.
class Loopback : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ENetCallbacks callbacks{countedMalloc, countedFree, nullptr};
        ASSERT_EQ(enet_initialize_with_callbacks(ENET_VERSION, &callbacks), 0);
    }
    static void TearDownTestSuite() { enet_deinitialize(); }

    void TearDown() override
    {
        for (ENetHost* client : clients) enet_host_destroy(client);
        if (host) enet_host_destroy(host);
    }

    void startHost()
    {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0; // any free port; ENet reads back the one it got
        host = enet_host_create(&address, net::SlotCount, 2, 0, 0);
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->address.port, 0);
    }

    // Connects a client; the host gives it the next slot, from 1 up (its own player holds 0), unless
    // the test greets newcomers itself.
    void connectClient()
    {
        ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
        ASSERT_NE(client, nullptr);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = host->address.port;
        ASSERT_NE(enet_host_connect(client, &address, 2, 0), nullptr);
        clients.push_back(client);
        received.emplace_back();
        clientVerdicts.emplace_back();
        clientApplied.emplace_back();
        const size_t wanted = clients.size();
        ASSERT_TRUE(pumpUntil([&] { return hostPeers.size() == wanted && clients.back()->connectedPeers == 1; }));
    }

    // Services every host without blocking until done() holds; false when the deadline passed first.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            serviceHost(1); // waits at most a millisecond for the host's socket
            for (size_t i = 0; i < clients.size(); ++i) serviceClient(i);
        }
        return true;
    }

    void serviceHost(enet_uint32 waitMs)
    {
        ENetEvent event;
        while (enet_host_service(host, &event, waitMs) > 0) {
            waitMs = 0;
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                hostPeers.push_back(event.peer);
                if (greet) greet(*event.peer);
                else net::setPeerSlot(*event.peer, int32_t(hostPeers.size()));
            }
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) departures.push_back(net::announceDeparture(*host, *event.peer));
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            const ENetPacket& packet = *event.packet;
            hostReceived.push_back({event.channelID, (packet.flags & ENET_PACKET_FLAG_RELIABLE) != 0,
                                    Bytes(packet.data, packet.data + packet.dataLength)});
            net::CheckContext context;
            context.isHost = true;
            context.slotsInUse = 0xF;
            verdicts.push_back(net::receive(*host, event, context, [&](const uint8_t* data, size_t length) {
                applied.emplace_back(data, data + length);
            }));
        }
    }

    void serviceClient(size_t index)
    {
        ENetEvent event;
        while (enet_host_service(clients[index], &event, 0) > 0) {
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            const ENetPacket& packet = *event.packet;
            received[index].push_back({event.channelID, (packet.flags & ENET_PACKET_FLAG_RELIABLE) != 0,
                                       Bytes(packet.data, packet.data + packet.dataLength)});
            net::CheckContext context;
            context.slotsInUse = 0xF;
            const auto apply = [&](const uint8_t* data, size_t length) {
                clientApplied[index].emplace_back(data, data + length);
            };
            clientVerdicts[index].push_back(net::receive(*clients[index], event, context, apply));
        }
    }

    ENetHost* host = nullptr;
    std::function<void(ENetPeer&)> greet; // the host's answer to a newcomer, when the test sets one
    std::vector<int32_t> departures;      // the slots announceDeparture returned
    std::vector<ENetPeer*> hostPeers; // the host's peer of each client, in connection order
    std::vector<ENetHost*> clients;
    std::vector<Received> hostReceived;
    std::vector<net::Verdict> verdicts; // the host's verdict on each packet it received
    std::vector<Bytes> applied;         // what the host applied, in order
    std::vector<std::vector<Received>> received; // everything each client received
    std::vector<std::vector<net::Verdict>> clientVerdicts;
    std::vector<std::vector<Bytes>> clientApplied;
};

TEST_F(Loopback, RelayKeepsChannelAndReliabilityAndSkipsTheSender)
{
    startHost();
    for (int i = 0; i < 3; ++i) connectClient();

    // Client 0 (slot 1) sends a move, a shot and a chat line as the table says, and a chat line on the
    // move's channel without the reliable flag, which the relay must pass on just as it came.
    const Bytes move = floats({100.0f, 200.0f, 0.0f, 1.0f});
    const Particle shot = firedShot(1, {100.0f, 200.0f}, {0.0f, 1.0f}, 0.2f, 0.4f, 0.6f);
    const Bytes chat = text("hello");
    ASSERT_TRUE(net::send(*clients[0], net::PlayerMove, 1, move.data(), uint32_t(move.size())));
    ASSERT_TRUE(net::send(*clients[0], net::Shot, 0, &shot, sizeof shot));
    ASSERT_TRUE(net::send(*clients[0], net::Chat, 1, chat.data(), uint32_t(chat.size())));
    const Bytes oddChat = message(net::Chat, 1, text("odd"));
    ENetPacket* odd = enet_packet_create(oddChat.data(), oddChat.size(), 0);
    ASSERT_EQ(enet_peer_send(&clients[0]->peers[0], 1, odd), 0);

    ASSERT_TRUE(pumpUntil([&] { return received[1].size() == 4 && received[2].size() == 4; }));

    const Received expected[] = {
        {1, false, message(net::PlayerMove, 1, move)},
        {1, true, shotMessage(shot)},
        {0, true, message(net::Chat, 1, chat)},
        {1, false, oddChat},
    };
    // ENet sends reliable packets ahead of unreliable ones, so only the order within each kind is sure.
    const auto expectAll = [&](const std::vector<Received>& got, const char* where) {
        ASSERT_EQ(got.size(), 4u) << where;
        for (const Received& copy : expected) {
            bool found = false;
            for (const Received& one : got) {
                if (one.bytes != copy.bytes) continue;
                found = true;
                EXPECT_EQ(one.channel, copy.channel) << where << ", type " << int(copy.bytes[0]);
                EXPECT_EQ(one.reliable, copy.reliable) << where << ", type " << int(copy.bytes[0]);
            }
            EXPECT_TRUE(found) << where << " missed type " << int(copy.bytes[0]);
        }
    };
    // The host got them on the table's channels and reliability (the odd one as it was sent), and the
    // other two clients got exact copies.
    expectAll(hostReceived, "host");
    expectAll(received[1], "client 1");
    expectAll(received[2], "client 2");
    EXPECT_EQ(verdicts, std::vector<net::Verdict>(4, net::Verdict::Accept));
    EXPECT_EQ(applied.size(), 4u);

    // Markers behind the relays on each channel and kind: once the sender has them all, any copy the
    // host had queued for it would have arrived before them.
    const Bytes marker = text("marker");
    ASSERT_TRUE(net::send(*host, net::Chat, 0, marker.data(), uint32_t(marker.size())));          // 0, reliable
    ASSERT_TRUE(net::send(*host, net::PlayerMove, 0, move.data(), uint32_t(move.size())));        // 1, unreliable
    ASSERT_TRUE(net::send(*host, net::DeflectorLaunch, 0, move.data(), uint32_t(move.size())));   // 1, reliable
    ASSERT_TRUE(pumpUntil([&] { return received[0].size() >= 3; }));
    ASSERT_EQ(received[0].size(), 3u);
    for (const Received& got : received[0]) EXPECT_EQ(got.bytes[1], 0) << "a relayed copy reached its sender";
}

TEST_F(Loopback, HostSendsToOnePeerAndRelaysNothingThatFailsTheCheck)
{
    startHost();
    connectClient();
    connectClient();
    const int32_t side = 2048;
    ASSERT_TRUE(net::sendTo(*hostPeers[1], net::ArenaSize, 0, &side, sizeof side));

    // Client 0 holds slot 1. Its hostile messages go raw, on the reliable channel 0 so that they stay in
    // order, and an honest chat line follows them.
    const Bytes move = floats({1.0f, 2.0f, 0.0f, 1.0f});
    const Particle shot = firedShot(1, {100.0f, 200.0f}, {0.0f, 1.0f}, 0.5f, 0.5f, 0.5f);
    Particle fast = shot;
    fast.velocity = {0.0f, 900.0f};
    using V = net::Verdict;
    const std::pair<Bytes, V> hostile[] = {
        {{}, V::TooShort},
        {{net::Chat}, V::TooShort},
        {message(10, 1, move), V::UnknownType},
        {message(net::PlayerMove, 32, move), V::BadSlot},
        {message(net::PlayerMove, 1, Bytes(move.begin(), move.end() - 1)), V::BadLength},
        {message(net::PlayerMove, 1, floats({std::nanf(""), 2.0f, 0.0f, 1.0f})), V::NonFinite},
        {message(net::ArenaSize, 0, int32(1024)), V::HostOnlyType},
        {message(net::Welcome, 1, playerRecord()), V::HostOnlyType},
        {message(net::PlayerLeft, 2), V::HostOnlyType},
        {message(net::PlayerMove, 2, move), V::NotOwnSlot},
        {message(net::PlayerKilled, 1, int32(0)), V::NotOwnSlot},
        {shotMessage(firedShot(2, {100.0f, 200.0f}, {0.0f, 1.0f}, 0.5f, 0.5f, 0.5f)), V::NotOwnSlot},
        {shotMessage(fast), V::ShotTooFast},
        {shotMessage(shot, 1), V::NoBulletSystem},
        {message(net::Chat, 0, text("as slot 0")), V::NotOwnSlot},
    };
    std::vector<V> expected;
    for (const auto& [bytes, verdict] : hostile) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        ASSERT_EQ(enet_peer_send(&clients[0]->peers[0], 0, packet), 0);
        expected.push_back(verdict);
    }
    expected.push_back(V::Accept);
    const Bytes chat = text("k");
    ASSERT_TRUE(net::send(*clients[0], net::Chat, 1, chat.data(), 1));

    const size_t sent = std::size(hostile) + 1;
    ASSERT_TRUE(pumpUntil([&] { return hostReceived.size() == sent && received[1].size() == 2; }));
    EXPECT_EQ(received[1][0].bytes, message(net::ArenaSize, 0, int32(2048)));
    EXPECT_EQ(received[1][0].channel, 0);
    EXPECT_TRUE(received[1][0].reliable);
    EXPECT_EQ(received[1][1].bytes, message(net::Chat, 1, chat)) << "a hostile message was relayed";
    EXPECT_EQ(verdicts, expected);
    EXPECT_EQ(applied, (std::vector<Bytes>{message(net::Chat, 1, chat)}));
    EXPECT_TRUE(received[0].empty()) << "the arena size went to a peer it was not sent to";
}

// A client survives a hostile host: it applies only what passes its own check.
TEST_F(Loopback, ClientAppliesOnlyWhatPassesItsCheck)
{
    startHost();
    connectClient();
    using V = net::Verdict;
    Particle strayOwner = firedShot(40, {1.0f, 1.0f}, {1.0f, 0.0f}, 0.5f, 0.5f, 0.5f); // 40 is no slot
    Particle longLived = firedShot(2, {1.0f, 1.0f}, {1.0f, 0.0f}, 0.5f, 0.5f, 0.5f);
    longLived.life = 60.0f;
    const std::pair<Bytes, V> fromHost[] = {
        {message(net::ArenaSize, 0, int32(1 << 20)), V::BadArenaSize},
        {message(net::ArenaSize, 0, int32(4)), V::BadArenaSize},
        {message(net::Welcome, 40, playerRecord()), V::BadSlot},
        {message(net::Welcome, 1, Bytes(40, 0)), V::BadLength},
        {message(net::PlayerRecord, 2, playerRecord("x", std::nanf(""))), V::NonFinite},
        {message(net::PlayerHealth, 2, floats({-INFINITY})), V::NonFinite},
        {message(net::PlayerKilled, 2, int32(77)), V::BadVictim},
        {shotMessage(strayOwner), V::ShotOwnerNotInUse},
        {shotMessage(longLived), V::ShotLifeTooLong},
        {message(net::Chat, 2, text(std::string(200, 'z'))), V::BadLength},
        {message(9, 2, floats({1.0f, 2.0f, INFINITY, 0.0f})), V::NonFinite},
        {message(200, 0), V::UnknownType},
        {message(net::ArenaSize, 0, int32(1024)), V::Accept},
        {message(net::Welcome, 1, playerRecord()), V::Accept},
    };
    std::vector<V> expected;
    for (const auto& [bytes, verdict] : fromHost) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        ASSERT_EQ(enet_peer_send(hostPeers[0], 0, packet), 0);
        expected.push_back(verdict);
    }
    ASSERT_TRUE(pumpUntil([&] { return clientVerdicts[0].size() == expected.size(); }));
    EXPECT_EQ(clientVerdicts[0], expected);
    EXPECT_EQ(clientApplied[0], (std::vector<Bytes>{message(net::ArenaSize, 0, int32(1024)),
                                                     message(net::Welcome, 1, playerRecord())}));
    EXPECT_TRUE(hostReceived.empty()) << "a client relayed what it received";
}

TEST_F(Loopback, ChatLineOfNCharactersTravelsAsNPlus2Bytes)
{
    startHost();
    connectClient();
    const size_t lengths[] = {1, 5, net::ChatCapacity};
    for (const size_t n : lengths) {
        const std::string line(n, 'a' + char(n % 26));
        ASSERT_TRUE(net::send(*clients[0], net::Chat, 1, line.data(), uint32_t(n)));
    }
    ASSERT_TRUE(pumpUntil([&] { return hostReceived.size() == 3; }));
    for (size_t i = 0; i < 3; ++i) {
        const size_t n = lengths[i];
        const Bytes& bytes = hostReceived[i].bytes;
        ASSERT_EQ(bytes.size(), n + 2);
        EXPECT_EQ(bytes[0], net::Chat);
        EXPECT_EQ(bytes[1], 1);
        EXPECT_EQ(std::string(bytes.begin() + 2, bytes.end()), std::string(n, 'a' + char(n % 26)));
        EXPECT_EQ(hostReceived[i].channel, 0);
        EXPECT_TRUE(hostReceived[i].reliable);
    }
    // A line longer than the chat line holds, or an empty one, is not made at all.
    const long before = liveAllocations;
    const std::string tooLong(net::ChatCapacity + 1, 'x');
    EXPECT_FALSE(net::send(*clients[0], net::Chat, 1, tooLong.data(), uint32_t(tooLong.size())));
    EXPECT_FALSE(net::send(*clients[0], net::Chat, 1, tooLong.data(), 0));
    EXPECT_FALSE(net::send(*clients[0], 10, 1, nullptr, 0));
    EXPECT_EQ(liveAllocations, before);
}

TEST_F(Loopback, PacketsNobodyTookAreDestroyed)
{
    startHost();
    connectClient();
    ENetPeer& sender = *hostPeers[0];
    ENetPeer* unconnected = nullptr;
    for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer) {
        if (peer->state == ENET_PEER_STATE_DISCONNECTED) unconnected = peer;
    }
    ASSERT_NE(unconnected, nullptr);
    const Bytes chat = message(net::Chat, 1, text("hi"));
    ENetPacket* arrived = enet_packet_create(chat.data(), chat.size(), ENET_PACKET_FLAG_RELIABLE);
    ENetHost* lonely = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(lonely, nullptr);

    const long before = liveAllocations;
    const int32_t side = 1024;
    EXPECT_FALSE(net::sendTo(*unconnected, net::ArenaSize, 0, &side, sizeof side));
    EXPECT_EQ(liveAllocations, before) << "a packet the peer refused was kept";
    EXPECT_EQ(net::relay(*host, *arrived, 0, &sender), 0u); // the sender is the only connected peer
    EXPECT_EQ(liveAllocations, before) << "a relay copy nobody took was kept";
    EXPECT_TRUE(net::send(*lonely, net::ArenaSize, 0, &side, sizeof side));
    EXPECT_EQ(liveAllocations, before) << "a broadcast nobody took was kept";

    // The count does see a packet that is kept: one handed to a connected peer stays queued.
    EXPECT_TRUE(net::sendTo(sender, net::ArenaSize, 0, &side, sizeof side));
    EXPECT_GT(liveAllocations, before);

    enet_packet_destroy(arrived);
    enet_host_destroy(lonely);
}

// The host's arena, as far as the greeting sees it: the record of each slot and whether it is in use.
struct Slots {
    Bytes records[net::SlotCount];
    bool inUse[net::SlotCount] = {};

    Slots()
    {
        for (uint32_t slot = 0; slot < net::SlotCount; ++slot) {
            records[slot] = playerRecord(("P" + std::to_string(slot)).c_str());
        }
    }
    int32_t allocate()
    {
        for (uint32_t slot = 0; slot < net::SlotCount; ++slot) {
            if (!inUse[slot]) {
                inUse[slot] = true;
                return int32_t(slot);
            }
        }
        return -1;
    }
    net::PlayerRecordOf recordOf()
    {
        return [this](uint32_t slot) -> const void* { return inUse[slot] ? records[slot].data() : nullptr; };
    }
};

std::vector<Bytes> bytesOf(const std::vector<Received>& got)
{
    std::vector<Bytes> all;
    for (const Received& one : got) {
        EXPECT_EQ(one.channel, 0);
        EXPECT_TRUE(one.reliable);
        all.push_back(one.bytes);
    }
    return all;
}

TEST_F(Loopback, WelcomeGivesSizeSlotAndOtherPlayersInOrder)
{
    Slots slots;
    slots.allocate(); // the host's own player
    greet = [&](ENetPeer& peer) { net::welcomeClient(peer, 1536, slots.allocate(), slots.recordOf()); };
    startHost();
    connectClient();
    connectClient();
    ASSERT_TRUE(pumpUntil([&] { return received[0].size() == 3 && received[1].size() == 4; }));
    const Bytes side = int32(1536);
    EXPECT_EQ(bytesOf(received[0]), (std::vector<Bytes>{message(0, 0, side), message(1, 1, slots.records[1]),
                                                         message(3, 0, slots.records[0])}));
    EXPECT_EQ(bytesOf(received[1]), (std::vector<Bytes>{message(0, 0, side), message(1, 2, slots.records[2]),
                                                         message(3, 0, slots.records[0]),
                                                         message(3, 1, slots.records[1])}));
    EXPECT_EQ(net::peerSlot(*hostPeers[0]), 1);
    EXPECT_EQ(net::peerSlot(*hostPeers[1]), 2);

    // The first client leaves: the other hears that slot 1 is free, and the host learns which slot to free.
    enet_peer_disconnect(&clients[0]->peers[0], 0);
    ASSERT_TRUE(pumpUntil([&] { return received[1].size() == 5; }));
    EXPECT_EQ(received[1][4].bytes, message(2, 1));
    EXPECT_EQ(departures, (std::vector<int32_t>{1}));
    EXPECT_EQ(net::peerSlot(*hostPeers[0]), -1);
}

TEST_F(Loopback, NewcomerToAFullHouseGetsNoSlotAndIsNotHeard)
{
    Slots slots;
    for (uint32_t slot = 0; slot < net::SlotCount; ++slot) slots.allocate();
    greet = [&](ENetPeer& peer) { net::welcomeClient(peer, 1024, slots.allocate(), slots.recordOf()); };
    startHost();
    connectClient();
    connectClient();
    ASSERT_TRUE(pumpUntil([&] { return received[0].size() == 33 && received[1].size() == 33; }));
    // The arena size and the 32 players, but no welcome.
    std::vector<Bytes> expected{message(0, 0, int32(1024))};
    for (uint32_t slot = 0; slot < net::SlotCount; ++slot) {
        expected.push_back(message(3, uint8_t(slot), slots.records[slot]));
    }
    EXPECT_EQ(bytesOf(received[0]), expected);
    EXPECT_EQ(net::peerSlot(*hostPeers[0]), -1);

    // Whatever it says, even for a slot that exists, the host neither takes nor relays it.
    const Bytes chat = text("anyone?");
    ASSERT_TRUE(net::send(*clients[0], net::Chat, 0, chat.data(), uint32_t(chat.size())));
    ASSERT_TRUE(pumpUntil([&] { return hostReceived.size() == 1; }));
    EXPECT_EQ(verdicts, (std::vector<net::Verdict>{net::Verdict::NoSenderSlot}));
    EXPECT_TRUE(applied.empty());

    // Its departure is announced to nobody.
    enet_peer_disconnect(&clients[0]->peers[0], 0);
    ASSERT_TRUE(pumpUntil([&] { return departures.size() == 1; }));
    EXPECT_EQ(departures[0], -1);
    const Bytes marker = text("marker");
    ASSERT_TRUE(net::send(*host, net::Chat, 0, marker.data(), uint32_t(marker.size())));
    ASSERT_TRUE(pumpUntil([&] { return received[1].size() == 34; }));
    EXPECT_EQ(received[1][33].bytes, message(net::Chat, 0, marker)) << "a departure without a slot was announced";
}

TEST(PeerSlot, SlotZeroIsDistinctFromNone)
{
    ENetPeer peer{};
    EXPECT_EQ(net::peerSlot(peer), -1) << "a fresh peer";
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {31, 31}, {-1, -1}, {32, -1}, {-7, -1}, {5, 5}};
    for (const auto& [set, read] : cases) {
        net::setPeerSlot(peer, set);
        EXPECT_EQ(net::peerSlot(peer), read) << set;
    }
    net::clearPeerSlot(peer);
    EXPECT_EQ(net::peerSlot(peer), -1) << "after the disconnection";
}

} // namespace

// On a link with jitter, ENet's packet throttle compares each round trip with the lowest of the last period and
// closes on every longer one, until it drops every unreliable message (the moves) at the sender.
TEST_F(Loopback, UnreliableMessagesKeepFlowingBothWaysWhenRoundTripsVary)
{
    startHost();
    connectClient();
    connectClient();
    ENetPeer& kept = *hostPeers[0];
    ENetPeer& keptAtClient = clients[0]->peers[0];
    net::keepUnreliableFlowing(kept);
    ASSERT_TRUE(pumpUntil([&] { return keptAtClient.packetThrottleDeceleration == 0; }))
        << "the setting reaches the client's side";

    auto jitter = [](ENetPeer& peer) {
        peer.lastRoundTripTime = 20; // the last period's lowest: a frame that skipped the delay
        peer.lastRoundTripTimeVariance = 2;
        for (int sample = 0; sample < 50; ++sample) enet_peer_throttle(&peer, 80);
        return peer.packetThrottle;
    };
    EXPECT_EQ(jitter(kept), uint32_t(ENET_PEER_PACKET_THROTTLE_SCALE));
    EXPECT_EQ(jitter(keptAtClient), uint32_t(ENET_PEER_PACKET_THROTTLE_SCALE));
    EXPECT_EQ(jitter(*hostPeers[1]), 0u) << "ENet's own setting drops every unreliable packet";
}
