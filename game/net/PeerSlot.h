// The host's note of which player slot the client behind each ENet peer holds, kept in the peer's data.
#pragma once

#include <cstdint>

#include <enet/enet.h>

namespace net {

// Set at the welcome: slot 0 to 31, or -1 when no slot was free.
void setPeerSlot(ENetPeer& peer, int32_t slot);
// The slot set for the peer, -1 when none was set or it was cleared.
int32_t peerSlot(const ENetPeer& peer);
// At the peer's disconnection: ENet reuses the peer for a later newcomer, which must not inherit the slot.
void clearPeerSlot(ENetPeer& peer);

} // namespace net
