// An IPv4 address and UDP port, the way the discovery and session code pass peers around.
#pragma once

#include <cstdint>

namespace net {

struct Endpoint {
    uint32_t host = 0; // IPv4 address in network byte order, as the socket layer keeps it
    uint16_t port = 0; // host byte order
};

inline bool operator==(const Endpoint& a, const Endpoint& b)
{
    return a.host == b.host && a.port == b.port;
}

// Builds a network-order address from its four dotted parts, a.b.c.d.
constexpr uint32_t ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    // Network order is the dotted order in memory; on this little-endian target a is the low byte.
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(c) << 16 |
           static_cast<uint32_t>(d) << 24;
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ipv4 lays the dotted parts out for a little-endian host");

} // namespace net
