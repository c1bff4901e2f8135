// Probes, answers and collects discovery datagrams; the socket and clock come through a DatagramPort.
#include "game/net/DiscoveryService.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace net {

namespace {

// Writes value low byte first into four bytes, so 0x11223344 lies as 44 33 22 11 on any machine;
// getLittleEndian reads it back the same way.
void putLittleEndian(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t getLittleEndian(const uint8_t* in)
{
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

bool isLoopback(uint32_t address)
{
    return (address & 0xFFu) == 127u; // the first dotted part is the low byte in network order
}

} // namespace

DiscoveryService::DiscoveryService(std::unique_ptr<DatagramPort> port, uint16_t boundPort,
                                   const DiscoveryProtocol& protocol, std::vector<LocalInterface> interfaces)
    : port_(std::move(port)), boundPort_(boundPort), protocol_(protocol), interfaces_(std::move(interfaces)),
      responses_(new DiscoveryResponse[ResponseCapacity])
{
    if (interfaces_.size() > InterfaceCapacity) interfaces_.resize(InterfaceCapacity);
}

void DiscoveryService::setPayload(const uint8_t* bytes, size_t length)
{
    // A null pointer counts as length 0 and stops answering; longer input is cut to 504 bytes, so
    // header plus payload never passes the 512-byte datagram.
    payloadLength_ = bytes ? std::min(length, DiscoveryResponse::PayloadCapacity) : 0;
    if (payloadLength_ > 0) std::memcpy(payload_, bytes, payloadLength_);
}

void DiscoveryService::writeHeader(uint8_t* bytes) const
{
    putLittleEndian(bytes, protocol_.id1);
    putLittleEndian(bytes + 4, protocol_.id2);
}

bool DiscoveryService::headerMatches(const uint8_t* bytes) const
{
    return getLittleEndian(bytes) == protocol_.id1 && getLittleEndian(bytes + 4) == protocol_.id2;
}

void DiscoveryService::sendProbe()
{
    // A probe is the bare 8-byte header; handleDatagram tells it from a response by that exact
    // length.
    uint8_t probe[HeaderSize];
    writeHeader(probe);
    if (interfaces_.empty()) {
        // Without known interfaces the limited broadcast address is the only target.
        port_->sendTo(Endpoint{0xFFFFFFFFu, boundPort_}, probe, sizeof probe);
        return;
    }
    for (const LocalInterface& item : interfaces_) {
        if (isLoopback(item.address)) continue;
        port_->sendTo(Endpoint{item.address | ~item.netmask, boundPort_}, probe, sizeof probe);
    }
}

bool DiscoveryService::handleDatagram(const uint8_t* bytes, size_t length, const Endpoint& sender)
{
    // Short, oversized or foreign datagrams are ignored before any byte past the header is read.
    if (length < HeaderSize || length > DatagramCapacity || !headerMatches(bytes)) return false;
    if (length == HeaderSize) {
        // The answer goes back to the probe's source address and port; without a payload the lobby
        // is not hosting and stays silent. False either way, since nothing was collected.
        if (payloadLength_ == 0) return false;
        uint8_t answer[DatagramCapacity];
        writeHeader(answer);
        std::memcpy(answer + HeaderSize, payload_, payloadLength_);
        port_->sendTo(sender, answer, HeaderSize + payloadLength_);
        return false;
    }
    const size_t payloadLength = length - HeaderSize;
    if (payloadLength < protocol_.minimumPayload) return false;
    // One entry per sender: a host reached through two interfaces, or answering twice, shows once.
    DiscoveryResponse* entry = nullptr;
    for (size_t i = 0; i < responseCount_ && !entry; ++i) {
        if (responses_[i].responder == sender) entry = &responses_[i];
    }
    if (!entry) {
        // A full list refuses only new senders; known ones are still refreshed below.
        if (responseCount_ == ResponseCapacity) {
            ++dropped_;
            return false;
        }
        entry = &responses_[responseCount_++];
    }
    // A refreshed entry's payload is overwritten with the latest answer.
    entry->responder = sender;
    entry->payloadLength = static_cast<uint32_t>(payloadLength);
    std::memcpy(entry->payload, bytes + HeaderSize, payloadLength);
    return true;
}

int DiscoveryService::service(uint32_t budgetMs)
{
    const uint32_t deadline = port_->now() + budgetMs;
    int count = 0;
    for (;;) {
        const Received received = port_->receive(receiveBuffer_, sizeof receiveBuffer_);
        if (received.status == Received::Error) {
            std::fprintf(stderr, "Error receiving incoming packets: %s\n", std::strerror(received.error));
            return -1;
        }
        if (received.status == Received::Datagram) {
            if (handleDatagram(receiveBuffer_, received.length, received.sender)) ++count;
        }
        const uint32_t now = port_->now();
        // Unsigned difference: the deadline counts as reached once now lies at or up to a day past
        // it. With now 4294967290 and budget 10, deadline wraps to 4; at now 5 the difference is 1
        // and the loop ends, while at now 4294967295 it is 4294967291, so it waits deadline - now
        // = 5 ms. With budget 0 the first check ends the loop after one receive.
        if (now - deadline < DeadlineWindow) break;
        const int ready = port_->waitReadable(deadline - now);
        if (ready < 0) return -1;
        if (ready == 0) break;
    }
    return count;
}

} // namespace net
