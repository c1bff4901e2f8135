// Finds hosted games on the local network: broadcasts probes, answers them while a payload is set, and
// collects the answers, one datagram per pass when the time budget is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/net/DatagramPort.h"
#include "game/net/LocalInterfaces.h"

namespace net {

// What tells this game's discovery datagrams from anything else on the port.
struct DiscoveryProtocol {
    uint32_t id1 = 0;
    uint32_t id2 = 0;
    // Responses whose payload is shorter are dropped: the reader of the payload needs this many bytes.
    size_t minimumPayload = 0;
};

// The identifiers the lobby uses, and the port its discovery socket binds.
constexpr uint32_t LobbyDiscoveryId1 = 0xC7B3B2E2u;
constexpr uint32_t LobbyDiscoveryId2 = 0xF46A82A9u;
constexpr uint16_t DiscoveryPort = 1235;

struct DiscoveryResponse {
    static constexpr size_t PayloadCapacity = 504; // a response datagram is at most 512 bytes, 8 of them header

    Endpoint responder; // source of the answer; its port is the responder's discovery port, not the game's
    uint32_t payloadLength = 0;
    uint8_t payload[PayloadCapacity] = {};
};

class DiscoveryService {
public:
    static constexpr size_t DatagramCapacity = 512;
    static constexpr size_t HeaderSize = 8;
    static constexpr size_t ResponseCapacity = 64;
    static constexpr size_t InterfaceCapacity = 8;
    // How far past the deadline a clock reading may lie and still count as reached, so the wrap at 2^32 works.
    static constexpr uint32_t DeadlineWindow = 86400000u;

    // boundPort is where probes go (every lobby binds the same port). Interfaces past the eighth are ignored.
    DiscoveryService(std::unique_ptr<DatagramPort> port, uint16_t boundPort, const DiscoveryProtocol& protocol,
                     std::vector<LocalInterface> interfaces);
    DiscoveryService(const DiscoveryService&) = delete;
    DiscoveryService& operator=(const DiscoveryService&) = delete;

    // A copy of the bytes answers every matching probe from now on; length 0 stops answering. Bytes past
    // the response capacity are cut.
    void setPayload(const uint8_t* bytes, size_t length);
    size_t payloadLength() const { return payloadLength_; }
    void clearResponses() { responseCount_ = 0; }
    // Broadcasts the probe to each interface's subnet, or to 255.255.255.255 without one.
    void sendProbe();
    // Handles waiting datagrams until budgetMs have passed (with 0: at most one). Returns the responses
    // collected in this call (new or refreshed entries), or -1 on a socket error.
    int service(uint32_t budgetMs);
    // One received datagram: a probe is answered, a response collected. True when a response was collected.
    bool handleDatagram(const uint8_t* bytes, size_t length, const Endpoint& sender);

    size_t responseCount() const { return responseCount_; }
    const DiscoveryResponse& response(size_t index) const { return responses_[index]; }
    // Responses from new senders refused because the list was full.
    uint32_t droppedResponses() const { return dropped_; }
    const std::vector<LocalInterface>& interfaces() const { return interfaces_; }

private:
    bool headerMatches(const uint8_t* bytes) const;
    void writeHeader(uint8_t* bytes) const;

    std::unique_ptr<DatagramPort> port_;
    uint16_t boundPort_;
    DiscoveryProtocol protocol_;
    std::vector<LocalInterface> interfaces_;
    // Allocated once: a flood of senders cannot grow memory.
    std::unique_ptr<DiscoveryResponse[]> responses_;
    size_t responseCount_ = 0;
    uint32_t dropped_ = 0;
    uint8_t payload_[DiscoveryResponse::PayloadCapacity] = {};
    size_t payloadLength_ = 0;
    uint8_t receiveBuffer_[DatagramCapacity] = {};
};

// The service on ENet's socket layer bound to the endpoint (any address when host is 0), probing the machine's
// own interfaces; null when the socket cannot be created or bound. It lives in the socket's edge file.
std::unique_ptr<DiscoveryService> createDiscoveryService(const Endpoint* address, const DiscoveryProtocol& protocol);

} // namespace net
