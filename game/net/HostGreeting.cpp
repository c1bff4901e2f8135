// The host's greeting of a newcomer and its announcement of a client's departure, in game messages.
#include "game/net/HostGreeting.h"

#include "game/net/GameLink.h"
#include "game/net/MessageTable.h"
#include "game/net/PeerSlot.h"

namespace net {

void welcomeClient(ENetPeer& peer, int32_t arenaSide, int32_t slot, const PlayerRecordOf& recordOf)
{
    sendTo(peer, ArenaSize, 0, &arenaSide, sizeof arenaSide);
    const bool hasSlot = slot >= 0 && slot < int32_t(SlotCount);
    if (hasSlot) {
        const void* own = recordOf(uint32_t(slot)); // an empty welcome still gives the slot
        sendTo(peer, Welcome, uint8_t(slot), own, own ? PlayerRecordSize : 0);
    }
    for (uint32_t other = 0; other < SlotCount; ++other) {
        if (int32_t(other) == slot) continue;
        if (const void* record = recordOf(other)) sendTo(peer, PlayerRecord, uint8_t(other), record, PlayerRecordSize);
    }
    setPeerSlot(peer, hasSlot ? slot : -1);
}

int32_t announceDeparture(ENetHost& host, ENetPeer& peer)
{
    const int32_t slot = peerSlot(peer);
    clearPeerSlot(peer);
    if (slot >= 0) send(host, PlayerLeft, uint8_t(slot), nullptr, 0);
    return slot;
}

} // namespace net
