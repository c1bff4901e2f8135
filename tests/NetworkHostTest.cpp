// Hosting, joining and winding down over real ENet on loopback.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <string>

#include "game/net/NetworkHost.h"
#include "tests/support/EnetLoop.h"

using net::Endpoint;
using net::ipv4;
using net::NetworkHost;
using testing_support::boundPort;
using testing_support::EventCounts;
using testing_support::pumpUntil;

namespace {

::testing::Environment* const enet = ::testing::AddGlobalTestEnvironment(new testing_support::EnetEnvironment);

const Endpoint Loopback{ipv4(127, 0, 0, 1), 0};

// Combines the loopback host with the given port.
Endpoint at(uint16_t port)
{
    return {Loopback.host, port};
}

} // namespace

TEST(NetworkHost, HostingTwiceOnOnePortReplacesTheFirstHost)
{
    NetworkHost server;
    // Port 0 lets the system choose a free port, and boundPort reads back the one bound.
    ASSERT_TRUE(server.listen(0, 32));
    const uint16_t port = boundPort(server.get());
    // The host is made with the requested 32 peers and two channels.
    EXPECT_EQ(server.get()->peerCount, 32u);
    EXPECT_EQ(server.get()->channelLimit, 2u);

    NetworkHost other;
    testing::internal::CaptureStdout();
    // The failed bind prints a message, which is captured to check its text.
    EXPECT_FALSE(other.listen(port, 32)) << "the port is really taken while the first host lives";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to create host\n");

    testing::internal::CaptureStdout();
    // Listening again on the same object destroys its old host before binding, so the same port
    // succeeds.
    EXPECT_TRUE(server.listen(port, 32)) << "the old host goes before the new one binds";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hosting on port " + std::to_string(port) + "\n");
    EXPECT_EQ(boundPort(server.get()), port);
}

TEST(NetworkHost, AJoinConnectsAndEachSideWindsDownWithOneDisconnectPerConnectedPeer)
{
    NetworkHost server;
    ASSERT_TRUE(server.listen(0, 32));
    const uint16_t port = boundPort(server.get());
    EventCounts serverEvents;

    NetworkHost first, second;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(first.join(at(port)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Connecting to 127.0.0.1:" + std::to_string(port) + "\n");
    ASSERT_TRUE(second.join(at(port)));
    // A joining host has room for one peer, the server.
    EXPECT_EQ(first.get()->peerCount, 1u);

    bool firstUp = false, secondUp = false;
    // Only the server is serviced here, while each client polls for its connect.
    ASSERT_TRUE(pumpUntil({{server.get(), &serverEvents}}, [&] {
        firstUp = firstUp || first.pollConnected();
        secondUp = secondUp || second.pollConnected();
        return firstUp && secondUp;
    }));
    // The clients keep being serviced, as a match does, so that the server sees them connected too.
    EventCounts firstEvents, secondEvents;
    ASSERT_TRUE(pumpUntil({{first.get(), &firstEvents}, {second.get(), &secondEvents}, {server.get(), &serverEvents}},
                          [&] { return serverEvents.connects == 2; }));

    // disconnectPeers returns how many connected peers were sent a disconnect, and each client
    // must then see exactly one.
    EXPECT_EQ(server.disconnectPeers(), 2);
    ASSERT_TRUE(pumpUntil({{first.get(), &firstEvents}, {second.get(), &secondEvents}, {server.get(), &serverEvents}},
                          [&] { return firstEvents.disconnects == 1 && secondEvents.disconnects == 1; }));
    EXPECT_NE(server.get(), nullptr) << "the host object stays until it is replaced";
    // After the clients have gone, no peer counts as connected.
    EXPECT_EQ(server.disconnectPeers(), 0) << "nobody is connected any more";
}

TEST(NetworkHost, AClientsWindingDownReachesTheServer)
{
    NetworkHost server, client;
    ASSERT_TRUE(server.listen(0, 32));
    ASSERT_TRUE(client.join(at(boundPort(server.get()))));
    EventCounts serverEvents;
    ASSERT_TRUE(pumpUntil({{server.get(), &serverEvents}}, [&] { return client.pollConnected(); }));
    EventCounts clientEvents;
    ASSERT_TRUE(pumpUntil({{client.get(), &clientEvents}, {server.get(), &serverEvents}},
                          [&] { return serverEvents.connects == 1; }));
    // A client's one peer is the server, which must then see a single disconnect.
    EXPECT_EQ(client.disconnectPeers(), 1);
    ASSERT_TRUE(pumpUntil({{server.get(), &serverEvents}}, [&] { return serverEvents.disconnects == 1; }));
}

TEST(NetworkHost, AddressesResolveFromDottedTextAndFailForNothing)
{
    uint32_t host = 0;
    ASSERT_TRUE(net::resolveAddress("10.1.2.3", host));
    EXPECT_EQ(host, ipv4(10, 1, 2, 3));
    EXPECT_STREQ(net::dotted(host).text, "10.1.2.3");
    // The reserved .invalid domain never resolves, and a null name fails too.
    EXPECT_FALSE(net::resolveAddress("no-such-machine.invalid", host));
    EXPECT_FALSE(net::resolveAddress(nullptr, host));
}
