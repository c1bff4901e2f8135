// One deflector wall: a segment that travels along its normal, stretches at both ends and fades.
#pragma once

#include <cstdint>

#include "base/Colour.h"
#include "base/Vec2.h"

struct Deflector {
    static constexpr uint32_t Fixed = 0x1000u; // neither moves nor stretches

    base::Vec2 a;      // one end
    base::Vec2 b;      // the other end
    base::Vec2 normal; // direction of travel, and the normal that rebounds mirror about
    float speed;       // along normal, world units per second
    float trail;       // seconds of past motion drawn behind the wall
    base::Colour colour; // alpha follows strength
    float strength;    // active while above 0
    uint32_t flags;
};
