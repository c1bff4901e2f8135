// The host's note of which player slot the client behind each ENet peer holds, kept in the peer's data.
#include "game/net/PeerSlot.h"

#include <cstdint>

#include "game/net/MessageTable.h"

namespace net {

// The data holds slot + 1, so that ENet's initial null reads as no slot and slot 0 stays distinct.
void setPeerSlot(ENetPeer& peer, int32_t slot)
{
    const bool isSlot = slot >= 0 && slot < int32_t(SlotCount);
    peer.data = isSlot ? reinterpret_cast<void*>(intptr_t(slot) + 1) : nullptr;
}

int32_t peerSlot(const ENetPeer& peer)
{
    const intptr_t slot = reinterpret_cast<intptr_t>(peer.data) - 1;
    return slot >= 0 && slot < intptr_t(SlotCount) ? int32_t(slot) : -1;
}

void clearPeerSlot(ENetPeer& peer)
{
    peer.data = nullptr;
}

} // namespace net
