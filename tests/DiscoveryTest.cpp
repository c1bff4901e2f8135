// The discovery service on a scripted socket: where probes go, which datagrams are answered or collected,
// the time budget, bounds on what a peer can make it hold, and socket errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/lobby/GameInfo.h"
#include "game/net/DiscoveryService.h"
#include "tests/support/ScriptedDatagramPort.h"

using net::DiscoveryService;
using net::Endpoint;
using net::ipv4;
using testing_support::ScriptedDatagramPort;

namespace {

const std::vector<uint8_t> ProbeBytes = {0xE2, 0xB2, 0xB3, 0xC7, 0xA9, 0x82, 0x6A, 0xF4};
// Default protocol for make(): the lobby's two identifier words and GameInfo's fixed size, the
// shortest payload a response may carry, which the 9-to-12-byte cases below put to the test.
constexpr net::DiscoveryProtocol LobbyProtocol{net::LobbyDiscoveryId1, net::LobbyDiscoveryId2, GameInfo::FixedSize};

// Prepends an 8-byte header, the probe's by default, so datagram({}) is a probe and datagram({1,
// 2, 3, 4}) is a 12-byte response; the header is taken by value and grown in place.
std::vector<uint8_t> datagram(std::vector<uint8_t> payload, std::vector<uint8_t> header = ProbeBytes)
{
    header.insert(header.end(), payload.begin(), payload.end());
    return header;
}

uint32_t mask(int bits)
{
    // Sets the top bits in host order, then reverses the bytes: mask(24) is 0xFFFFFF00 before the
    // swap and 0x00FFFFFF after. Zero bits is handled apart because shifting a 32-bit value by 32
    // is undefined.
    const uint32_t hostOrder = bits == 0 ? 0 : ~0u << (32 - bits);
    return __builtin_bswap32(hostOrder);
}

struct DiscoveryFixture : ::testing::Test {
    // Points into the port that make() moves into service; it lives only as long as that service,
    // and make() replaces both together.
    ScriptedDatagramPort* port = nullptr; // owned by the service
    std::unique_ptr<DiscoveryService> service;

    // Builds a fresh scripted port and service; calling it again destroys the previous service and
    // its port, so a test can rebuild per case with other interfaces or another protocol.
    void make(std::vector<net::LocalInterface> interfaces = {}, net::DiscoveryProtocol protocol = LobbyProtocol)
    {
        auto scripted = std::make_unique<ScriptedDatagramPort>();
        port = scripted.get();
        service = std::make_unique<DiscoveryService>(std::move(scripted), net::DiscoveryPort, protocol, std::move(interfaces));
    }
    void SetUp() override { make(); }
};

} // namespace

TEST_F(DiscoveryFixture, ProbesGoToEachInterfacesBroadcastAddressOrToEveryoneWithoutOne)
{
    struct Case {
        const char* what;
        std::vector<net::LocalInterface> interfaces;
        std::vector<uint32_t> destinations;
    };
    std::vector<net::LocalInterface> nine;
    // Nine /24 interfaces 10.i.0.1, whose broadcasts are 10.i.0.255; only the first eight are
    // expected to be probed.
    for (uint8_t i = 0; i < 9; ++i) nine.push_back({ipv4(10, i, 0, 1), mask(24)});
    std::vector<uint32_t> firstEight;
    for (uint8_t i = 0; i < 8; ++i) firstEight.push_back(ipv4(10, i, 0, 255));
    const Case cases[] = {
        {"a /24 and loopback", {{ipv4(192, 168, 1, 7), mask(24)}, {ipv4(127, 0, 0, 1), mask(8)}}, {ipv4(192, 168, 1, 255)}},
        {"the real mask, not an assumed /24", {{ipv4(10, 1, 2, 3), mask(16)}}, {ipv4(10, 1, 255, 255)}},
        {"a /28", {{ipv4(172, 16, 5, 33), mask(28)}}, {ipv4(172, 16, 5, 47)}},
        {"no interface", {}, {0xFFFFFFFFu}},
        {"only loopback", {{ipv4(127, 0, 1, 1), mask(8)}}, {}},
        {"at most eight", nine, firstEight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh service per case, so sent holds only this case's probes.
        make(c.interfaces);
        service->sendProbe();
        ASSERT_EQ(port->sent.size(), c.destinations.size());
        for (size_t i = 0; i < c.destinations.size(); ++i) {
            EXPECT_EQ(port->sent[i].peer.host, c.destinations[i]);
            EXPECT_EQ(port->sent[i].peer.port, net::DiscoveryPort);
            EXPECT_EQ(port->sent[i].bytes, ProbeBytes);
        }
    }
}

TEST_F(DiscoveryFixture, AnswersAMatchingProbeOnlyWhileItHasAPayload)
{
    const Endpoint prober{ipv4(10, 0, 0, 9), 40000};
    port->arrive(prober, ProbeBytes);
    // A probe that arrives while no payload is set is neither answered nor counted as a response.
    EXPECT_EQ(service->service(0), 0);
    EXPECT_TRUE(port->sent.empty()) << "a machine that hosts nothing stays silent";

    GameInfo info;
    info.port = 1234;
    info.players = 1;
    service->setPayload(info.bytes(), info.wireLength());
    port->arrive(prober, ProbeBytes);
    // Eight bytes with the probe's first word but a foreign second one: no answer and no response.
    port->arrive(prober, datagram({}, {0xE2, 0xB2, 0xB3, 0xC7, 0, 0, 0, 0})); // a foreign second word
    // Answering a probe adds nothing to the return value, which is why both calls give 0 though
    // one of them sent an answer.
    EXPECT_EQ(service->service(0), 0);
    EXPECT_EQ(service->service(0), 0);
    ASSERT_EQ(port->sent.size(), 1u);
    EXPECT_EQ(port->sent[0].peer, prober) << "answered straight to the prober";
    // The answer is the probe header followed by the payload: port 1234 is 0x04D2, written low
    // byte first, then the player count, the value 32 and the name.
    EXPECT_EQ(port->sent[0].bytes, datagram({0xD2, 0x04, 1, 32, 'g', 'a', 'm', 'e'}));
    EXPECT_EQ(service->responseCount(), 0u) << "a probe is never collected";

    // A null payload of length 0 turns answering off again.
    service->setPayload(nullptr, 0);
    port->arrive(prober, ProbeBytes);
    service->service(0);
    EXPECT_EQ(port->sent.size(), 1u) << "silent again once the payload is cleared";
}

TEST_F(DiscoveryFixture, CollectsOnlyMatchingResponsesLongEnoughToRead)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool collected;
    };
    // Lengths around both limits: 8 bytes is the probe itself, 9 to 11 fall short of the fixed
    // part, 12 is the shortest kept, and 512 is 8 header bytes plus 504 of payload.
    const Case cases[] = {
        {"a probe, 8 bytes", ProbeBytes, false},
        {"7 bytes", {0xE2, 0xB2, 0xB3, 0xC7, 0xA9, 0x82, 0x6A}, false},
        {"empty", {}, false},
        {"9 bytes: 1 of the 4 fixed bytes", datagram({1}), false},
        {"10 bytes", datagram({1, 2}), false},
        {"11 bytes", datagram({1, 2, 3}), false},
        {"12 bytes: the fixed part, no name", datagram({1, 2, 3, 4}), true},
        {"foreign first word", datagram({1, 2, 3, 4, 'x'}, {0, 0, 0, 0, 0xA9, 0x82, 0x6A, 0xF4}), false},
        {"foreign second word", datagram({1, 2, 3, 4, 'x'}, {0xE2, 0xB2, 0xB3, 0xC7, 0xA9, 0x82, 0x6A, 0xF5}), false},
        {"512 bytes, the most there is", datagram(std::vector<uint8_t>(504, 'n')), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty list, so responseCount reflects only its own datagram.
        service->clearResponses();
        port->arrive({ipv4(10, 0, 0, 2), 1235}, c.bytes);
        EXPECT_EQ(service->service(0), c.collected ? 1 : 0);
        ASSERT_EQ(service->responseCount(), c.collected ? 1u : 0u);
        if (!c.collected) continue;
        const net::DiscoveryResponse& r = service->response(0);
        EXPECT_EQ(r.responder, (Endpoint{ipv4(10, 0, 0, 2), 1235}));
        // The stored payload excludes the 8-byte header, so its length is the datagram's size
        // minus 8.
        ASSERT_EQ(r.payloadLength, c.bytes.size() - 8);
        EXPECT_EQ(std::memcmp(r.payload, c.bytes.data() + 8, r.payloadLength), 0);
    }
}

TEST_F(DiscoveryFixture, ABudgetOfZeroTakesOneDatagramPerCall)
{
    // Three responses from ports 1, 2 and 3 of one address; the distinct ports make them distinct
    // senders.
    for (uint16_t p = 1; p <= 3; ++p) port->arrive({ipv4(10, 0, 0, 2), p}, datagram({0, 0, 1, 32}));
    EXPECT_EQ(service->service(0), 1);
    EXPECT_EQ(service->service(0), 1);
    EXPECT_EQ(service->service(0), 1);
    // With a zero budget the fourth call finds nothing waiting and returns 0 at once.
    EXPECT_EQ(service->service(0), 0);
    EXPECT_EQ(service->responseCount(), 3u);
    EXPECT_EQ(service->response(2).responder.port, 3) << "kept in arrival order";
}

TEST_F(DiscoveryFixture, ABudgetTakesEverythingThatArrivesBeforeTheDeadlineAcrossTheClockWrap)
{
    // From 0xFFFFFFF0 the deadline start + 50 wraps past zero to 34 in 32-bit arithmetic, and the
    // pass is still expected to wait out the full 50 ticks rather than end at once.
    for (uint32_t start : {1000u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(start);
        make();
        port->clock = start;
        for (uint16_t p = 1; p <= 3; ++p) port->arrive({ipv4(10, 0, 0, 2), p}, datagram({0, 0, 1, 32}));
        // All three datagrams are taken within one 50-tick pass, after which the pass keeps
        // waiting until the deadline.
        EXPECT_EQ(service->service(50), 3);
        EXPECT_EQ(port->clock, start + 50) << "waited out the rest of the budget";
    }
}

TEST_F(DiscoveryFixture, ASecondAnswerFromTheSameSenderReplacesItsEntry)
{
    const Endpoint host{ipv4(10, 0, 0, 2), 1235};
    port->arrive(host, datagram({0xD2, 0x04, 1, 32, 'o', 'l', 'd'}));
    port->arrive({ipv4(10, 0, 0, 3), 1235}, datagram({0xD2, 0x04, 1, 32}));
    port->arrive(host, datagram({0xD2, 0x04, 2, 32, 'n', 'e', 'w'}));
    // Three datagrams are counted although only two entries remain: the third replaces the first
    // in place, at index 0.
    EXPECT_EQ(service->service(20), 3) << "a refreshed entry counts, so the lobby redraws its list";
    ASSERT_EQ(service->responseCount(), 2u);
    EXPECT_EQ(service->response(0).responder, host);
    // payload[2] is the third fixed byte, 1 in the old answer and 2 in the new one.
    EXPECT_EQ(service->response(0).payload[2], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(service->response(0).payload) + 4, 3), "new");
}

TEST_F(DiscoveryFixture, AFloodOfSendersFillsTheListOnceAndNothingMore)
{
    // 1000 responses from one address on the distinct ports 2000 to 2999.
    for (uint16_t p = 0; p < 1000; ++p) port->arrive({ipv4(10, 0, 1, 1), static_cast<uint16_t>(2000 + p)}, datagram({1, 2, 3, 4}));
    // Only the 64 that fill the list are counted; the other 936 go to droppedResponses.
    EXPECT_EQ(service->service(5), 64);
    EXPECT_EQ(service->responseCount(), DiscoveryService::ResponseCapacity);
    EXPECT_EQ(service->droppedResponses(), 1000u - 64u);
    EXPECT_EQ(service->response(63).responder.port, 2063) << "the earliest stay: list lines keep their place";

    service->clearResponses();
    EXPECT_EQ(service->responseCount(), 0u);
    // After clearResponses the list takes entries again.
    port->arrive({ipv4(10, 0, 1, 1), 9}, datagram({1, 2, 3, 4}));
    EXPECT_EQ(service->service(0), 1);
}

TEST_F(DiscoveryFixture, AnOverlongDatagramIsASocketErrorForThatCallOnly)
{
    // 592 payload bytes plus the 8-byte header make 600, past the 512-byte limit, so the scripted
    // port reports EMSGSIZE for this datagram.
    port->arrive({ipv4(10, 0, 0, 2), 1235}, datagram(std::vector<uint8_t>(592, 7))); // 600 bytes
    port->arrive({ipv4(10, 0, 0, 2), 1235}, datagram({1, 2, 3, 4}));
    testing::internal::CaptureStderr();
    // The failing datagram makes the whole call return -1 and log the errno text, while the
    // 12-byte response behind it stays queued.
    EXPECT_EQ(service->service(0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Error receiving incoming packets: ") + std::strerror(EMSGSIZE) + "\n");
    EXPECT_EQ(service->service(0), 1) << "the next pass goes on with the next datagram";
}

TEST_F(DiscoveryFixture, AWaitErrorEndsThePass)
{
    // failWait makes the scripted wait fail, and the pass returns -1 whatever its budget.
    port->failWait = true;
    EXPECT_EQ(service->service(10), -1);
}

TEST(GameInfoPayload, ReadsTheFixedBytesAndABoundedName)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
        bool readable;
        uint16_t port;
        std::string name;
    };
    // 0x39, 0x30 read low byte first is 12345; the 100-character name that follows is expected
    // back cut to 63.
    std::vector<uint8_t> longName = {0x39, 0x30, 3, 8};
    longName.insert(longName.end(), 100, 'x');
    // Three bytes fall short of the fixed part; 0, 1 reads as port 256; a zero byte ends the name
    // early; bytes outside printable ASCII are copied as they are.
    const Case cases[] = {
        {"three bytes", {1, 2, 3}, false, 0, ""},
        {"no name", {0xD2, 0x04, 1, 32}, true, 1234, ""},
        {"the lobby's own", {0xD2, 0x04, 1, 32, 'g', 'a', 'm', 'e'}, true, 1234, "game"},
        {"cut at the first zero", {0xD2, 0x04, 1, 32, 'a', 0, 'b'}, true, 1234, "a"},
        {"cut at 63 characters", longName, true, 12345, std::string(63, 'x')},
        {"bytes the font cannot draw are kept, never read past", {0, 1, 1, 1, 0xFF, 0x80}, true, 256, "\xFF\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameInfo info;
        ASSERT_EQ(GameInfo::read(c.payload.data(), c.payload.size(), info), c.readable);
        if (!c.readable) continue;
        EXPECT_EQ(info.port, c.port);
        EXPECT_EQ(std::string(info.name), c.name);
    }

    GameInfo own;
    own.port = 1234;
    own.players = 1;
    // Eight bytes: the four fixed bytes and the four name characters, with no terminating zero on
    // the wire.
    EXPECT_EQ(own.wireLength(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(own.bytes(), own.bytes() + own.wireLength()),
              (std::vector<uint8_t>{0xD2, 0x04, 1, 32, 'g', 'a', 'm', 'e'}));
}
