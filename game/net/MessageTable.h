// The game messages in one table: each type's payload size, channel, reliability and whose slot it speaks for.
// Sending, the host's checks and the fuzz targets all read this table.
#pragma once

#include <cstdint>

namespace net {

// A message is one packet: type byte, player byte, payload.
constexpr uint32_t HeaderSize = 2;
constexpr uint32_t SlotCount = 32;

enum MessageType : uint8_t {
    ArenaSize = 0,       // host to a newcomer: int32 side length
    Welcome = 1,         // host to a newcomer: its slot and that slot's player record (or none, locally)
    PlayerLeft = 2,      // host, broadcast: the departed slot
    PlayerRecord = 3,    // the 80-byte player record
    PlayerMove = 4,      // position x, y and aim x, y
    PlayerHealth = 5,    // float health
    PlayerKilled = 6,    // player byte the killer; int32 slot of the victim
    Shot = 7,            // player byte the bullet system; one 48-byte particle record
    Chat = 8,            // the chat text without a terminating zero
    DeflectorLaunch = 9, // origin x, y and direction x, y
};
constexpr uint32_t MessageTypeCount = 10;

// Which slot a message speaks for, so that the host can hold each client to its own.
enum class Speaker : uint8_t {
    HostOnly,     // only the host sends it; a client's copy is dropped
    PlayerByte,   // the player byte
    PayloadSlot,  // the int32 at the start of the payload (the victim of a kill)
    ShotOwner,    // the owner bits of the particle record
};

struct MessageKind {
    uint16_t minPayload;
    uint16_t maxPayload;
    bool emptyAllowed; // a payload of 0 bytes is also valid
    uint8_t channel;
    bool reliable;
    Speaker speaker;
};

constexpr uint32_t ChatCapacity = 127; // the chat line holds 127 characters
constexpr uint32_t MaxPayload = ChatCapacity;

constexpr MessageKind messageKinds[MessageTypeCount] = {
    {4, 4, false, 0, true, Speaker::HostOnly},             // ArenaSize
    {80, 80, true, 0, true, Speaker::HostOnly},            // Welcome
    {0, 0, true, 0, true, Speaker::HostOnly},              // PlayerLeft
    {80, 80, false, 0, true, Speaker::PlayerByte},         // PlayerRecord
    {16, 16, false, 1, false, Speaker::PlayerByte},        // PlayerMove
    {4, 4, false, 1, false, Speaker::PlayerByte},          // PlayerHealth
    {4, 4, false, 1, true, Speaker::PayloadSlot},          // PlayerKilled
    {48, 48, false, 1, true, Speaker::ShotOwner},          // Shot
    {1, ChatCapacity, false, 0, true, Speaker::PlayerByte}, // Chat
    {16, 16, false, 1, true, Speaker::PlayerByte},         // DeflectorLaunch
};

inline const MessageKind* messageKind(uint32_t type)
{
    return type < MessageTypeCount ? &messageKinds[type] : nullptr;
}

// Whether a payload length fits its type's table entry.
inline bool payloadLengthValid(const MessageKind& kind, uint32_t length)
{
    return (length == 0 && kind.emptyAllowed) || (length >= kind.minPayload && length <= kind.maxPayload);
}

} // namespace net
