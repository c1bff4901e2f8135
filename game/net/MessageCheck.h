// Decides whether a received game message may be applied and relayed, before anything reads it further.
#pragma once

#include <cstddef>
#include <cstdint>

namespace net {

// Accept, or why a message is dropped (neither applied nor relayed).
enum class Verdict : uint8_t {
    Accept,
    TooShort,          // fewer than the 2 header bytes
    UnknownType,       // a type this program does not know
    NoSenderSlot,      // host: the sending peer was given no slot
    HostOnlyType,      // host: a client sent a message only the host may send
    BadLength,         // the payload length does not fit the type
    BadSlot,           // a player byte of 32 or more
    NoBulletSystem,    // a shot's player byte names no bullet system
    NonFinite,         // a float that is infinite or not a number
    BadArenaSize,      // an arena side outside ArenaSideMin to ArenaSideMax
    BadVictim,         // a kill whose victim is not a slot
    ShotOwnerNotInUse, // a shot whose owner bits name no slot (or, at the host, a slot nobody holds)
    ShotBadFlags,      // a shot with flag bits other than the owner bits
    ShotTooFast,
    ShotLifeTooLong,
    ShotStreakTooLong,
    NotOwnSlot,        // host: a client speaking for a slot other than its own
    LaunchNotUnit,     // a deflector launched along a direction that is neither a unit vector nor zero
};

const char* verdictName(Verdict verdict);

// What the receiving machine knows that the check needs.
struct CheckContext {
    bool isHost = false;
    int32_t senderSlot = -1;   // host only: the slot of the peer the message came from, -1 for none
    uint32_t slotsInUse = 0;   // bit i is set when slot i holds a player
    uint32_t bulletSystems = 1;
    float longestStreak = 0.3f; // the longest streak, in seconds, that the bullet systems draw
};

// Arena sides a host may announce: smaller arenas leave no room to move, and larger ones only cost
// memory and drawing for a size no lobby offers.
constexpr int32_t ArenaSideMin = 64;
constexpr int32_t ArenaSideMax = 16384;

// An honest shooter fires at 300 units per second with 5 to 5.1 seconds of life. Its values are
// computed in floats, so each limit is widened by ShotRounding (relative) to let rounding through:
// far more than the few units in the last place that rounding costs, far less than any gain.
constexpr float ShotSpeedMax = 300.0f;
constexpr float ShotLifeMax = 5.1f;
constexpr float ShotRounding = 1e-4f;

// A wall's direction is also the normal that rebounds mirror about, so any other length would scale every
// rebounding shot's speed. An honest launcher sends its normalised aim: length 1 within float rounding, or
// exactly zero when it points at its own centre.
constexpr float LaunchUnitTolerance = 1e-4f;

// Checks the whole message against the message table and the context without changing anything.
// Reads nothing outside data[0, length).
Verdict checkMessage(const uint8_t* data, size_t length, const CheckContext& context);

} // namespace net
