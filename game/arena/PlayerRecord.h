// The 80-byte wire form of a player; player records and welcomes carry these exact bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "base/Colour.h"
#include "base/Vec2.h"

struct PlayerRecord {
    static constexpr uint32_t NameSize = 32; // 31 characters and the terminating zero

    char name[NameSize];
    int32_t reserved;
    int32_t score;       // +10 for each kill announced for this player
    float health;        // 100 after a (re)spawn; dead at 0
    base::Colour colour;
    base::Vec2 position; // centre of the circle, world units
    base::Vec2 aim;      // unit direction towards the pointer, or (0, 0)
    uint8_t inUse;       // 1 when the slot holds a player
    uint8_t padding[3];
};

// Every machine reads these bytes as they lie, so each field must sit where the others expect it.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "player records are sent little-endian as they lie");
static_assert(std::numeric_limits<float>::is_iec559, "player floats are IEEE 754 single precision");
static_assert(std::is_trivially_copyable<PlayerRecord>::value, "player records are copied as raw bytes");
static_assert(std::is_standard_layout<PlayerRecord>::value, "player records need a fixed layout");
static_assert(sizeof(PlayerRecord) == 80, "a player record is 80 bytes");
static_assert(offsetof(PlayerRecord, name) == 0, "name");
static_assert(offsetof(PlayerRecord, reserved) == 32, "reserved");
static_assert(offsetof(PlayerRecord, score) == 36, "score");
static_assert(offsetof(PlayerRecord, health) == 40, "health");
static_assert(offsetof(PlayerRecord, colour) + offsetof(base::Colour, r) == 44, "colour.r");
static_assert(offsetof(PlayerRecord, colour) + offsetof(base::Colour, g) == 48, "colour.g");
static_assert(offsetof(PlayerRecord, colour) + offsetof(base::Colour, b) == 52, "colour.b");
static_assert(offsetof(PlayerRecord, colour) + offsetof(base::Colour, a) == 56, "colour.a");
static_assert(offsetof(PlayerRecord, position) + offsetof(base::Vec2, x) == 60, "position.x");
static_assert(offsetof(PlayerRecord, position) + offsetof(base::Vec2, y) == 64, "position.y");
static_assert(offsetof(PlayerRecord, aim) + offsetof(base::Vec2, x) == 68, "aim.x");
static_assert(offsetof(PlayerRecord, aim) + offsetof(base::Vec2, y) == 72, "aim.y");
static_assert(offsetof(PlayerRecord, inUse) == 76, "inUse");
static_assert(sizeof(PlayerRecord::reserved) == 4 && sizeof(PlayerRecord::score) == 4, "32-bit integers");
