// The 48-byte streak-particle record; shots travel between machines as these exact bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "base/Colour.h"
#include "base/Vec2.h"

struct Particle {
    // Bits of flags; all others stay zero.
    static constexpr uint32_t OwnerShift = 1;
    static constexpr uint32_t OwnerMask = 0x3Fu << OwnerShift; // bits 1-6: slot of the player who fired
    static constexpr uint32_t ColourRateShift = 8;
    static constexpr uint32_t ColourRateMask = 0x7u << ColourRateShift; // bits 8-10: colour-rate entry
    static constexpr uint32_t Spent = 0x10000000u;     // no longer moves, rebounds or hits; its streak shrinks
    static constexpr uint32_t Rebounded = 0x20000000u; // created by a rebound split

    base::Vec2 position;  // head of the streak, world units
    base::Vec2 velocity;  // world units per second
    float streak;         // seconds of travel drawn behind the head
    base::Colour colour;
    float life;           // seconds of motion left
    uint32_t flags;
    int32_t lastDeflector; // index of the deflector whose rebound created this record, -1 for none
};

// The record is a wire payload: every field must sit where the other machines expect it.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "particle records are sent little-endian as they lie");
static_assert(std::numeric_limits<float>::is_iec559, "particle floats are IEEE 754 single precision");
static_assert(std::is_trivially_copyable<Particle>::value, "particle records are copied as raw bytes");
static_assert(std::is_standard_layout<Particle>::value, "particle records need a fixed layout");
static_assert(sizeof(Particle) == 48, "a particle record is 48 bytes");
static_assert(offsetof(Particle, position) + offsetof(base::Vec2, x) == 0, "position.x");
static_assert(offsetof(Particle, position) + offsetof(base::Vec2, y) == 4, "position.y");
static_assert(offsetof(Particle, velocity) + offsetof(base::Vec2, x) == 8, "velocity.x");
static_assert(offsetof(Particle, velocity) + offsetof(base::Vec2, y) == 12, "velocity.y");
static_assert(offsetof(Particle, streak) == 16, "streak");
static_assert(offsetof(Particle, colour) + offsetof(base::Colour, r) == 20, "colour.r");
static_assert(offsetof(Particle, colour) + offsetof(base::Colour, g) == 24, "colour.g");
static_assert(offsetof(Particle, colour) + offsetof(base::Colour, b) == 28, "colour.b");
static_assert(offsetof(Particle, colour) + offsetof(base::Colour, a) == 32, "colour.a");
static_assert(offsetof(Particle, life) == 36, "life");
static_assert(offsetof(Particle, flags) == 40, "flags");
static_assert(offsetof(Particle, lastDeflector) == 44, "lastDeflector");
static_assert(sizeof(Particle::flags) == 4 && sizeof(Particle::lastDeflector) == 4, "32-bit flags and index");
