// The ENet calls of hosting and joining; the lobby decides when, this file only talks to the library.
#include "game/net/NetworkHost.h"

#include <enet/enet.h>

#include <cstdio>

namespace net {

// Releases the host before the library can be shut down, since the object owns the ENet host it
// created.
NetworkHost::~NetworkHost()
{
    destroy();
}

void NetworkHost::destroy()
{
    if (host_) enet_host_destroy(host_);
    host_ = nullptr;
}

bool NetworkHost::listen(uint16_t port, size_t peers)
{
    destroy();
    // The two zeros passed after the channel count leave incoming and outgoing bandwidth
    // unlimited.
    const ENetAddress address{ENET_HOST_ANY, port};
    host_ = enet_host_create(&address, peers, ChannelCount, 0, 0);
    if (host_)
        std::printf("Hosting on port %d\n", port);
    else
        std::printf("Failed to create host\n");
    return host_ != nullptr;
}

bool NetworkHost::join(const Endpoint& address)
{
    destroy();
    // One peer is enough, because a joining machine talks only to the host.
    host_ = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
    if (!host_) {
        std::printf("Failed to create host\n");
        return false;
    }
    std::printf("Connecting to %s:%u\n", dotted(address.host).text, static_cast<unsigned>(address.port));
    const ENetAddress target{address.host, address.port};
    // This only starts the handshake; pollConnected reports when it completes.
    if (!enet_host_connect(host_, &target, ChannelCount, 0)) {
        std::printf("Failed to join game\n");
        return false;
    }
    return true;
}

bool NetworkHost::pollConnected()
{
    if (!host_) return false;
    ENetEvent event;
    // A timeout of 0 never blocks. The loop returns at the first connect and leaves any later
    // events for the next service call. Received packets belong to the caller and are destroyed
    // unread; other events are dropped.
    while (enet_host_service(host_, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) return true;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    return false;
}

int NetworkHost::disconnectPeers()
{
    if (!host_) return 0;
    int count = 0;
    // Walks every peer record, so peers that are still connecting or already gone are skipped and
    // not counted.
    for (size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer& peer = host_->peers[i];
        if (peer.state != ENET_PEER_STATE_CONNECTED) continue;
        enet_peer_disconnect(&peer, 0);
        ++count;
    }
    // Sends the requests now instead of at the next service call, so they leave even if the host
    // is destroyed right after.
    enet_host_flush(host_);
    return count;
}

bool resolveAddress(const char* text, uint32_t& host)
{
    ENetAddress address{};
    // A null text is refused before ENet sees it; host is left untouched on any failure.
    if (!text || enet_address_set_host(&address, text) != 0) return false;
    host = address.host;
    return true;
}

DottedAddress dotted(uint32_t host)
{
    DottedAddress out{};
    const ENetAddress address{host, 0};
    // On failure the text is emptied, so callers always get a terminated string.
    if (enet_address_get_host_ip(&address, out.text, sizeof out.text) != 0) out.text[0] = '\0';
    return out;
}

} // namespace net
