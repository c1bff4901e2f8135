// Helpers for tests that run real ENet hosts on loopback: the library started once, and pumping with a deadline.
#pragma once

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "game/net/NetworkLibrary.h"

namespace testing_support {

// Starts ENet for the whole test binary.
class EnetEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(library_.start()); }

private:
    net::NetworkLibrary library_;
};

// The port the host's socket is bound to.
inline uint16_t boundPort(ENetHost* host)
{
    ENetAddress address{};
    enet_socket_get_address(host->socket, &address);
    return address.port;
}

// Events one host has seen, by type.
struct EventCounts {
    int connects = 0;
    int disconnects = 0;
    int receives = 0;
};

// Services every host without waiting long until done() holds or five seconds pass; true when it held.
inline bool pumpUntil(const std::vector<std::pair<ENetHost*, EventCounts*>>& hosts, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        for (const auto& [host, counts] : hosts) {
            ENetEvent event;
            while (enet_host_service(host, &event, 1) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) ++counts->connects;
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) ++counts->disconnects;
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++counts->receives;
                    enet_packet_destroy(event.packet);
                }
            }
        }
    }
    return true;
}

} // namespace testing_support
