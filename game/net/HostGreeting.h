// The host's greeting of a newcomer and its announcement of a client's departure, in game messages.
#pragma once

#include <cstdint>
#include <functional>

#include <enet/enet.h>

namespace net {

constexpr uint32_t PlayerRecordSize = 80;

// The 80-byte wire record of the player in a slot, or none when the slot is not in use.
using PlayerRecordOf = std::function<const void*(uint32_t slot)>;

// Sends the newcomer behind peer, in this order: the arena side (type 0); when it got a slot (0 to 31),
// that slot with its record (type 1); then the record of every other slot in use, in slot order (type 3).
// Associates the peer with the slot (-1 when none was free), so that the host's check holds it to it.
void welcomeClient(ENetPeer& peer, int32_t arenaSide, int32_t slot, const PlayerRecordOf& recordOf);

// For a peer that disconnected: tells every other client its slot is free (type 2), when it had one,
// and clears the association. Returns the slot for the host's own arena to free, -1 when none.
int32_t announceDeparture(ENetHost& host, ENetPeer& peer);

} // namespace net
