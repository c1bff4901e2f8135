// Discovery and joining between two machines of a namespaced LAN (run by tests/support/machines.sh alpha beta):
// real sockets, real broadcasts over a bridge, real ENet.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Game.h"
#include "game/lobby/Lobby.h"
#include "tests/GuiGlyphSheet.h"
#include "tests/support/EnetLoop.h"
#include "tests/support/InMachine.h"
#include "tests/support/UdpSocket.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/ScriptedState.h"

using testing_support::EventCounts;
using testing_support::InMachine;
using testing_support::UdpSocket;
using testing_support::machineVariable;
using testing_support::pumpUntil;

namespace {

::testing::Environment* const enet = ::testing::AddGlobalTestEnvironment(new testing_support::EnetEnvironment);

const std::vector<uint8_t> ProbeBytes = {0xE2, 0xB2, 0xB3, 0xC7, 0xA9, 0x82, 0x6A, 0xF4};

std::vector<uint8_t> withHeader(std::vector<uint8_t> payload, std::vector<uint8_t> header = ProbeBytes)
{
    header.insert(header.end(), payload.begin(), payload.end());
    return header;
}

// Repeats step until it returns true or five seconds pass.
bool within5s(const std::function<bool()>& step)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (step()) return true;
    }
    return false;
}

struct MachinesFixture : ::testing::Test {
    std::string alphaIp = machineVariable("ARVEX_IP_", "alpha");
    std::string betaIp = machineVariable("ARVEX_IP_", "beta");

    void SetUp() override
    {
        ASSERT_FALSE(alphaIp.empty() || betaIp.empty()) << "run through tests/support/machines.sh alpha beta";
    }
};

} // namespace

TEST_F(MachinesFixture, RawDatagramsAtADiscoverySocketAreAnsweredCollectedOrRefusedAsTheyShould)
{
    std::unique_ptr<net::DiscoveryService> beta;
    std::unique_ptr<UdpSocket> betaMarker;
    {
        InMachine in("beta");
        ASSERT_TRUE(in.ok());
        const net::Endpoint any{0, net::DiscoveryPort};
        beta = net::createDiscoveryService(&any, {net::LobbyDiscoveryId1, net::LobbyDiscoveryId2, GameInfo::FixedSize});
        betaMarker = std::make_unique<UdpSocket>();
    }
    ASSERT_NE(beta, nullptr);
    InMachine in("alpha");
    ASSERT_TRUE(in.ok());
    UdpSocket prober, responders[3];
    ASSERT_TRUE(prober.ok());

    // Everything beta must not keep or answer, then one good response; FIFO on the link means that once the
    // good one is collected, everything before it has been handled.
    const std::vector<std::vector<uint8_t>> refused = {
        withHeader({0xD2, 0x04, 1, 32}, {0xE2, 0xB2, 0xB3, 0xC7, 0, 0, 0, 0}), // foreign identifiers
        withHeader({1}), withHeader({1, 2}), withHeader({1, 2, 3}),            // 9 to 11 bytes
        ProbeBytes,                                                            // a probe, with nothing hosted
        withHeader(std::vector<uint8_t>(592, 'x')),                            // 600 bytes
    };
    for (const auto& bytes : refused) ASSERT_TRUE(prober.sendTo(betaIp, net::DiscoveryPort, bytes));
    ASSERT_TRUE(prober.sendTo(betaIp, net::DiscoveryPort, withHeader({0xD2, 0x04, 1, 32, 'o', 'k'})));

    int errors = 0;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(within5s([&] {
        const int n = beta->service(1);
        errors += n < 0 ? 1 : 0;
        return beta->responseCount() == 1;
    }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error receiving incoming packets: Message too long\n");
    EXPECT_EQ(errors, 1) << "only the 600-byte datagram is an error";
    EXPECT_EQ(beta->response(0).responder.port, prober.port());
    EXPECT_EQ(beta->response(0).payloadLength, 6u);
    std::vector<uint8_t> answer;
    EXPECT_FALSE(prober.receive(answer, 0)) << "the probe to a machine hosting nothing was not answered";

    // Hosting: a probe is answered straight back with the identifiers and the payload.
    GameInfo info;
    info.players = 1;
    beta->setPayload(info.bytes(), info.wireLength());
    ASSERT_TRUE(prober.sendTo(betaIp, net::DiscoveryPort, ProbeBytes));
    ASSERT_TRUE(within5s([&] {
        beta->service(1);
        return prober.receive(answer, 1);
    }));
    EXPECT_EQ(answer, withHeader({0xD2, 0x04, 1, 32, 'g', 'a', 'm', 'e'}));

    // Three answers waiting: a budget of 0 takes one per call.
    beta->clearResponses();
    for (UdpSocket& responder : responders) ASSERT_TRUE(responder.sendTo(betaIp, net::DiscoveryPort, withHeader({0, 0, 1, 32})));
    ASSERT_TRUE(prober.sendTo(betaIp, betaMarker->port(), {1}));
    std::vector<uint8_t> marker;
    ASSERT_TRUE(betaMarker->receive(marker, 5000)) << "the three went out before the marker, on the same link";
    EXPECT_EQ(beta->service(0), 1);
    EXPECT_EQ(beta->service(0), 1);
    EXPECT_EQ(beta->service(0), 1);
    EXPECT_EQ(beta->service(0), 0);
    ASSERT_EQ(beta->responseCount(), 3u);
    EXPECT_EQ(beta->response(0).responder.port, responders[0].port());
    EXPECT_EQ(beta->response(2).responder.port, responders[2].port());
}

TEST_F(MachinesFixture, ALobbyFindsTheGameHostedOnAnotherMachineAndJoinsIt)
{
    testing_support::ScriptedPlatform platform;
    base::Game game{1024, 768, 32, false, platform};
    testing_support::ScriptedState state{"alpha", nullptr, 0.0f, 0.0f, base::GameState::Persistent};
    game.setState(&state);
    auto font = testing_support::makeSheetFont("machines_tests");
    GUI::Control::focused = nullptr;

    std::unique_ptr<Lobby> beta, alpha;
    {
        InMachine in("beta");
        ASSERT_TRUE(in.ok());
        beta = std::make_unique<Lobby>(font.get());
        ASSERT_NE(beta->discovery(), nullptr);
        ASSERT_TRUE(beta->hostGame(1234));
    }
    InMachine in("alpha");
    ASSERT_TRUE(in.ok());
    alpha = std::make_unique<Lobby>(font.get()); // its probe goes out to alpha's subnet now
    ASSERT_NE(alpha->discovery(), nullptr);
    ASSERT_EQ(alpha->discovery()->interfaces().size(), 1u) << "alpha's eth0, found through the interface list";
    bool joined = false; // the connection may come in any frame, the click's own included
    state.onUpdate = [&](float dt) {
        joined = joined || alpha->update(dt) == Lobby::Joined;
        beta->pollDiscovery(); // the hosting machine answers during its match
    };
    auto frame = [&] {
        platform.advance(40);
        game.frame();
    };

    EventCounts atBeta;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(pumpUntil({{beta->host(), &atBeta}}, [&] {
        frame();
        return alpha->gamesList().itemCount() > 0;
    }));
    const std::string found = testing::internal::GetCapturedStdout();
    EXPECT_NE(found.find("Found game game on " + betaIp + ":1234\n"), std::string::npos) << found;
    ASSERT_EQ(alpha->gamesList().itemCount(), 1u);
    EXPECT_EQ(alpha->gamesList().item(0).text, "game              [1/32]");

    // The first row of the games list, at (430, 330) from the top-left.
    platform.movePointer(440, 336);
    frame();
    platform.click(1);
    testing::internal::CaptureStdout();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Connecting to " + betaIp + ":1234\n");
    ASSERT_TRUE(pumpUntil({{beta->host(), &atBeta}}, [&] {
        frame();
        return joined;
    }));
    EventCounts atAlpha;
    ASSERT_TRUE(pumpUntil({{beta->host(), &atBeta}, {alpha->host(), &atAlpha}}, [&] { return atBeta.connects == 1; }));
    ENetAddress peer = beta->host()->peers[0].address;
    char text[32];
    enet_address_get_host_ip(&peer, text, sizeof text);
    EXPECT_EQ(std::string(text), alphaIp) << "the client came from the other machine";

    alpha.reset();
    beta.reset();
    GUI::Control::focused = nullptr;
}

namespace {

// In a forked child: becomes machine alpha with its own hosts file, as `ip netns exec` would make it, types the
// name "beta" into the lobby's address field and connects. Exit status 0: joined the game at beta's address.
int joinBetaByName(const std::string& betaIp)
{
    InMachine in("alpha");
    const std::string hosts = "/etc/netns/" + machineVariable("ARVEX_NETNS_", "alpha") + "/hosts";
    if (!in.ok() || unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(hosts.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0)
        return 2;
    testing_support::ScriptedPlatform platform;
    base::Game game{1024, 768, 32, false, platform};
    testing_support::ScriptedState state{"alpha", nullptr, 0.0f, 0.0f, base::GameState::Persistent};
    game.setState(&state);
    auto font = testing_support::makeSheetFont("machines_child");
    Lobby lobby(font.get());
    auto& games = static_cast<GUI::Frame&>(*lobby.root().childAt(1));
    static_cast<GUI::Input&>(*games.childAt(3)).setText("beta");
    bool joined = false; // the connection may come in any frame, the click's own included
    state.onUpdate = [&](float dt) { joined = joined || lobby.update(dt) == Lobby::Joined; };
    // The frame clock follows real time, as the game's does, so ENet's own retries fit in the 4-second attempt.
    auto last = std::chrono::steady_clock::now();
    auto frame = [&] {
        const auto now = std::chrono::steady_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        if (ms > 0) last = now;
        platform.advance(static_cast<uint32_t>(ms));
        game.frame();
    };
    platform.movePointer(625, 546); // Connect, at (620, 540) from the top-left
    frame();
    platform.click(1);
    frame();
    if (!lobby.host()) return 3;
    if (!within5s([&] {
            frame();
            return joined || lobby.connectTimer() <= 0.0f;
        }) ||
        !joined)
        return 4;
    enet_host_flush(lobby.host()); // the acknowledgement that lets the server count the connection
    char text[32];
    enet_address_get_host_ip(&lobby.host()->peers[0].address, text, sizeof text);
    return text == betaIp ? 0 : 5;
}

} // namespace

TEST_F(MachinesFixture, ATypedMachineNameIsResolvedThroughThatMachinesHostsFileAndJoined)
{
    ENetHost* server = nullptr;
    {
        InMachine in("beta");
        ASSERT_TRUE(in.ok());
        const ENetAddress address{ENET_HOST_ANY, 1234};
        server = enet_host_create(&address, 32, 2, 0, 0);
    }
    ASSERT_NE(server, nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int code = joinBetaByName(betaIp);
        std::fflush(nullptr);
        _exit(code);
    }

    EventCounts atBeta;
    int status = -1;
    const bool ended = pumpUntil({{server, &atBeta}}, [&] { return waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no machine set-up, 3: no attempt, 4: not joined, 5: joined elsewhere";
    EXPECT_TRUE(pumpUntil({{server, &atBeta}}, [&] { return atBeta.connects == 1; }));
    enet_host_destroy(server);
}
