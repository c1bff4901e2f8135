// The UDP socket and millisecond clock that the discovery service runs on: ENet's in the program, a script in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/net/Endpoint.h"

namespace net {

struct Received {
    enum Status { Datagram, Empty, Error };
    Status status = Empty;
    size_t length = 0; // bytes written to the buffer for a datagram
    Endpoint sender;
    int error = 0;     // errno value for an error
};

class DatagramPort {
public:
    virtual ~DatagramPort() = default;

    // Sends one datagram; failures are not reported (a lost probe is a lost probe).
    virtual void sendTo(const Endpoint& to, const uint8_t* bytes, size_t length) = 0;
    // Takes one waiting datagram without blocking. Nothing waiting, or the system's notice that an earlier
    // send was refused, is Empty; a datagram longer than capacity is an Error (EMSGSIZE) and is consumed.
    virtual Received receive(uint8_t* buffer, size_t capacity) = 0;
    // Waits until a datagram waits or milliseconds pass: 1 readable, 0 time out, -1 error.
    virtual int waitReadable(uint32_t milliseconds) = 0;
    // The millisecond clock, wrapping at 2^32.
    virtual uint32_t now() = 0;
};

// A UDP socket through ENet's socket layer, non-blocking with broadcast allowed, bound to the endpoint when
// one is given; null when it cannot be created or bound.
std::unique_ptr<DatagramPort> openEnetDatagramPort(const Endpoint* bindTo);

} // namespace net
