// A datagram port without a socket: tests queue what arrives, read what was sent and set the clock.
#pragma once

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include "game/net/DatagramPort.h"

namespace testing_support {

class ScriptedDatagramPort : public net::DatagramPort {
public:
    struct Datagram {
        net::Endpoint peer; // the sender of an arriving datagram, the destination of a sent one
        std::vector<uint8_t> bytes;
    };

    void arrive(const net::Endpoint& from, std::vector<uint8_t> bytes) { incoming.push_back({from, std::move(bytes)}); }

    std::deque<Datagram> incoming;
    std::vector<Datagram> sent;
    uint32_t clock = 0;
    int receives = 0;
    bool failWait = false;

    void sendTo(const net::Endpoint& to, const uint8_t* bytes, size_t length) override
    {
        sent.push_back({to, std::vector<uint8_t>(bytes, bytes + length)});
    }
    // As the real socket: a datagram longer than the buffer is consumed and reported as too long.
    net::Received receive(uint8_t* buffer, size_t capacity) override
    {
        ++receives;
        net::Received result;
        if (incoming.empty()) return result;
        Datagram next = std::move(incoming.front());
        incoming.pop_front();
        if (next.bytes.size() > capacity) {
            result.status = net::Received::Error;
            result.error = EMSGSIZE;
            return result;
        }
        if (!next.bytes.empty()) std::memcpy(buffer, next.bytes.data(), next.bytes.size());
        result.status = net::Received::Datagram;
        result.length = next.bytes.size();
        result.sender = next.peer;
        return result;
    }
    // Readable at once when something waits; otherwise the whole wait passes on the clock.
    int waitReadable(uint32_t milliseconds) override
    {
        if (failWait) return -1;
        if (!incoming.empty()) return 1;
        clock += milliseconds;
        return 0;
    }
    uint32_t now() override { return clock; }
};

} // namespace testing_support
