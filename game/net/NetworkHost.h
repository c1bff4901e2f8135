// The one ENet host object of a network game: a listening host, or a one-peer host joining a game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/net/Endpoint.h"

// ENet's own name for its host record, declared so that callers need not include the socket headers.
typedef struct _ENetHost ENetHost;

namespace net {

class NetworkHost {
public:
    // Every host has two channels and every connection asks for both.
    static constexpr size_t ChannelCount = 2;

    NetworkHost() = default;
    // Destroys the host object, if any.
    ~NetworkHost();
    NetworkHost(const NetworkHost&) = delete;
    NetworkHost& operator=(const NetworkHost&) = delete;

    // Destroys the previous host, then listens on the port of every local address with room for peers.
    // Writes "Hosting on port %d" or "Failed to create host".
    bool listen(uint16_t port, size_t peers);
    // Destroys the previous host, creates a one-peer host and starts connecting to the address. A host
    // stays in place even when no peer could be started.
    bool join(const Endpoint& address);
    // Takes every pending event without waiting; true when one of them was the connection being made.
    bool pollConnected();
    // Asks every connected peer to disconnect and sends the requests at once; returns how many.
    int disconnectPeers();

    ENetHost* get() const { return host_; }

private:
    void destroy();

    ENetHost* host_ = nullptr;
};

// Resolves a host name or dotted address; false when it resolves to nothing.
bool resolveAddress(const char* text, uint32_t& host);
// The address in dotted form.
struct DottedAddress {
    char text[32];
};
DottedAddress dotted(uint32_t host);

} // namespace net
