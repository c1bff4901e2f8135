// The machine's own IPv4 interfaces that can carry a broadcast, read once when discovery starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace net {

struct LocalInterface {
    uint32_t address = 0; // network byte order
    uint32_t netmask = 0; // network byte order
};

// The up, non-loopback IPv4 interfaces in the system's order, at most limit of them; empty when the list
// cannot be read.
std::vector<LocalInterface> listLocalInterfaces(size_t limit);

} // namespace net
