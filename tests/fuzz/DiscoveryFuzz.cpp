// libFuzzer entry for the discovery datagram handling: each input is one datagram from one sender, handed to a
// service that lives across inputs, so its response list fills; every collected answer is then read as a game.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/lobby/GameInfo.h"
#include "game/net/DiscoveryService.h"
#include "tests/support/ScriptedDatagramPort.h"

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

struct Harness {
    testing_support::ScriptedDatagramPort* port = nullptr;
    std::unique_ptr<net::DiscoveryService> service;

    Harness()
    {
        auto scripted = std::make_unique<testing_support::ScriptedDatagramPort>();
        port = scripted.get();
        service = std::make_unique<net::DiscoveryService>(
            std::move(scripted), net::DiscoveryPort,
            net::DiscoveryProtocol{net::LobbyDiscoveryId1, net::LobbyDiscoveryId2, GameInfo::FixedSize},
            std::vector<net::LocalInterface>{});
    }
};

} // namespace

// Input: one byte of which bit 0 says whether this machine hosts, one byte choosing the sender, then the datagram.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    if (size < 2) return 0;
    net::DiscoveryService& service = *harness.service;
    GameInfo hosted;
    hosted.players = 1;
    service.setPayload((data[0] & 1) ? hosted.bytes() : nullptr, hosted.wireLength());
    const net::Endpoint sender{net::ipv4(10, 0, 0, 1), static_cast<uint16_t>(1000 + data[1])};
    const uint8_t* datagram = data + 2;
    const size_t length = size - 2;

    harness.port->sent.clear();
    const bool collected = service.handleDatagram(datagram, length, sender);
    require(service.responseCount() <= net::DiscoveryService::ResponseCapacity);
    if (collected) require(length >= net::DiscoveryService::HeaderSize + GameInfo::FixedSize && length <= 512);
    // Only an 8-byte probe is answered, and only while hosting.
    require(harness.port->sent.size() <= 1);
    if (!harness.port->sent.empty()) {
        require(length == 8 && (data[0] & 1));
        require(harness.port->sent[0].bytes.size() == 8 + hosted.wireLength());
    }

    for (size_t i = 0; i < service.responseCount(); ++i) {
        const net::DiscoveryResponse& found = service.response(i);
        require(found.payloadLength <= net::DiscoveryResponse::PayloadCapacity);
        GameInfo info;
        require(GameInfo::read(found.payload, found.payloadLength, info));
        require(std::strlen(info.name) < GameInfo::NameCapacity);
        char line[GameInfo::NameCapacity + 32];
        std::snprintf(line, sizeof line, "%-18s[%d/%d]", info.name, info.players, info.maxPlayers);
    }
    // Now and then a new search, as the lobby's Refresh does.
    if (service.responseCount() == net::DiscoveryService::ResponseCapacity && (data[1] & 0x80)) service.clearResponses();
    return 0;
}
