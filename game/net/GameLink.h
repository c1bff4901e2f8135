// The ENet edge of the game messages: building and sending them, taking received ones in, and the host's relay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <enet/enet.h>

#include "game/net/MessageCheck.h"

namespace net {

// Builds type byte, player byte and payload into one packet with the message table's reliability.
// Returns none when the type is unknown or the payload length does not fit it, or a payload is missing
// (nothing is sent then).
ENetPacket* makeMessage(uint8_t type, uint8_t player, const void* payload, uint32_t length);

// Broadcasts a message to every connected peer of host, on the table's channel. False when
// makeMessage refused it. A packet that no peer took is destroyed.
bool send(ENetHost& host, uint8_t type, uint8_t player, const void* payload, uint32_t length);

// Sends a message to one peer, on the table's channel. False when makeMessage refused it or the peer
// did not take it (not connected); the packet is destroyed then.
bool sendTo(ENetPeer& peer, uint8_t type, uint8_t player, const void* payload, uint32_t length);

// The host's relay: an exact copy of a received packet, with its reliability, on the channel it
// arrived on, to every connected peer of host except sender. Returns how many peers took it; one
// copy is shared by all of them and destroyed when none did.
uint32_t relay(ENetHost& host, const ENetPacket& received, uint8_t channel, const ENetPeer* sender);

// Keeps the unreliable messages (moves, health) flowing both ways between the host and a newly connected peer.
// ENet's packet throttle drops unreliable packets at the sender once round trips vary: it compares each round trip
// with the lowest of the last five seconds and, on a link with jitter, falls until it drops every one of them.
// Called by the host; ENet passes the setting on to the client's side of the connection.
void keepUnreliableFlowing(ENetPeer& peer);

// Takes one receive event of host: checks the packet (on the host, against the slot of the peer it came
// from, which replaces context.senderSlot); when it passes, hands it to apply and then, on the host,
// relays it. Destroys the packet in every case and returns the check's verdict.
using ApplyMessage = std::function<void(const uint8_t* data, size_t length)>;
Verdict receive(ENetHost& host, const ENetEvent& event, CheckContext context, const ApplyMessage& apply);

} // namespace net
