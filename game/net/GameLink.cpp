// The ENet edge of the game messages: building and sending them, taking received ones in, and the host's relay.
#include "game/net/GameLink.h"

#include <cstring>

#include "game/net/MessageTable.h"
#include "game/net/PeerSlot.h"

namespace net {

namespace {

// The flags that say how a packet travels; ENet's bookkeeping flags (sent, caller-owned data) stay off.
constexpr enet_uint32 TravelFlags =
    ENET_PACKET_FLAG_RELIABLE | ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;

} // namespace

ENetPacket* makeMessage(uint8_t type, uint8_t player, const void* payload, uint32_t length)
{
    const MessageKind* kind = messageKind(type);
    if (!kind || !payloadLengthValid(*kind, length) || (length != 0 && !payload)) return nullptr;
    ENetPacket* packet =
        enet_packet_create(nullptr, HeaderSize + length, kind->reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return nullptr;
    packet->data[0] = type;
    packet->data[1] = player;
    if (length != 0) std::memcpy(packet->data + HeaderSize, payload, length);
    return packet;
}

bool send(ENetHost& host, uint8_t type, uint8_t player, const void* payload, uint32_t length)
{
    ENetPacket* packet = makeMessage(type, player, payload, length);
    if (!packet) return false;
    // Destroys the packet itself when no peer took it.
    enet_host_broadcast(&host, messageKinds[type].channel, packet);
    return true;
}

bool sendTo(ENetPeer& peer, uint8_t type, uint8_t player, const void* payload, uint32_t length)
{
    ENetPacket* packet = makeMessage(type, player, payload, length);
    if (!packet) return false;
    if (enet_peer_send(&peer, messageKinds[type].channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void keepUnreliableFlowing(ENetPeer& peer)
{
    // No deceleration: the throttle stays where it starts, at ENet's full scale, which drops nothing.
    enet_peer_throttle_configure(&peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

uint32_t relay(ENetHost& host, const ENetPacket& received, uint8_t channel, const ENetPeer* sender)
{
    ENetPacket* copy = enet_packet_create(received.data, received.dataLength, received.flags & TravelFlags);
    if (!copy) return 0;
    uint32_t taken = 0;
    for (ENetPeer* peer = host.peers; peer < host.peers + host.peerCount; ++peer) {
        if (peer == sender || peer->state != ENET_PEER_STATE_CONNECTED) continue;
        if (enet_peer_send(peer, channel, copy) == 0) ++taken;
    }
    if (copy->referenceCount == 0) enet_packet_destroy(copy);
    return taken;
}

Verdict receive(ENetHost& host, const ENetEvent& event, CheckContext context, const ApplyMessage& apply)
{
    ENetPacket* packet = event.packet;
    if (context.isHost) context.senderSlot = peerSlot(*event.peer);
    const Verdict verdict = checkMessage(packet->data, packet->dataLength, context);
    if (verdict == Verdict::Accept) {
        apply(packet->data, packet->dataLength);
        if (context.isHost) relay(host, *packet, event.channelID, event.peer);
    }
    enet_packet_destroy(packet);
    return verdict;
}

} // namespace net
