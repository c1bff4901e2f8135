// A fixed-capacity ring of short-lived deflector walls that mirror the streak particles crossing them.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Colour.h"
#include "base/Vec2.h"
#include "game/effects/Deflector.h"
#include "game/effects/Particle.h"

class Particles;

class Deflectors {
public:
    // A ring of fewer than 2 records could hold nothing and would index past its array, so the
    // capacity is raised to 2.
    Deflectors(uint32_t capacity, float fullStrength, float decay);
    ~Deflectors();
    Deflectors(const Deflectors&) = delete;
    Deflectors& operator=(const Deflectors&) = delete;

    // A wall from a to b that does not move; its normal is the unit perpendicular of b - a.
    Deflector& addFixed(base::Vec2 a, base::Vec2 b, base::Colour colour);
    // A wall that starts as a point at origin and travels along direction, stretching sideways.
    Deflector& launch(base::Vec2 origin, base::Vec2 direction, float speed);
    // Ages, fades and moves every held wall; expired walls retire from the head.
    void update(float dt);
    // Mirrors record off the oldest active wall its streak crosses, splitting it in system; true if it did.
    bool collide(Particle& record, Particles& system);
    // Draws each active wall as a band fading back to where its ends were trail seconds ago.
    void render();

    // Held records run from head up to, not including, tail, modulo capacity.
    std::unique_ptr<Deflector[]> records;
    uint32_t tail = 0;
    uint32_t head = 0;
    uint32_t capacity;
    float fullStrength; // strength of a new wall, and the strength at which it is opaque
    float decay;        // strength lost per second
    float spread = 100.0f; // sideways speed of each end of a moving wall, world units per second

private:
    uint32_t next(uint32_t index) const { return index + 1 == capacity ? 0 : index + 1; }
    Deflector& add();
    // The exact test of one wall: mirrors record off it when the streak crosses it, then true.
    bool reboundOff(uint32_t index, Particle& record, Particles& system, base::Vec2 streak);
};
