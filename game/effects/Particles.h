// A fixed-capacity ring of streak particles that move, drift in colour, slow down and fold at walls.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Colour.h"
#include "base/Vec2.h"
#include "game/effects/Particle.h"

class Deflectors;

// One end of a streak as the drawing hands it to OpenGL.
struct StreakVertex {
    base::Vec2 position;
    base::Colour colour;
};

class Particles {
public:
    static constexpr uint32_t ColourRateCount = 8;

    // A ring of fewer than 2 records could hold nothing and would index past its array, so the
    // capacity is raised to 2.
    explicit Particles(uint32_t capacity);
    virtual ~Particles();
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // Advances every live record by dt seconds; records that rebounds add are advanced in the same pass.
    virtual void update(float dt);
    // Draws every live streak as one batch of lines; the caller sets up the view and blending.
    virtual void render();

    // Writes a new record at the tail, dropping the oldest when the ring is full; the caller may adjust it.
    Particle& emit(base::Vec2 position, base::Vec2 velocity, base::Colour colour);
    // Emits count particles flying outwards from the circle of the given centre and radius.
    void burst(base::Vec2 centre, float radius, uint32_t count, float speed, base::Colour colour);
    // Folds record at crossing: the part of the streak before it stays behind, spent, and the given
    // fraction goes on as a new record with newVelocity, which is returned.
    Particle& split(Particle& record, base::Vec2 crossing, base::Vec2 newVelocity, float fraction);
    void setBounds(base::Vec2 size);
    void attachDeflectors(Deflectors& set);

    // Live records run from head up to, not including, tail, modulo capacity. Records change through
    // emit (and the caller's adjustments to the record it returns), split and update; a finished one
    // (no streak and no life left) is left as it is until emission overwrites it.
    std::unique_ptr<Particle[]> records;
    uint32_t head = 0;
    uint32_t tail = 0;
    uint32_t capacity;
    uint32_t written = 0; // emissions so far, capped at capacity
    float maxStreak = 0.1f;
    base::Vec2 bounds{1024.0f, 1024.0f};
    Deflectors* deflectors = nullptr; // not owned; update runs without one
    // Change per second of red, green, blue and alpha, chosen by a record's colour-rate bits.
    base::Colour colourRates[ColourRateCount];

protected:
    uint32_t next(uint32_t index) const { return index + 1 == capacity ? 0 : index + 1; }
    // The first live record that may still have a streak: the known finished ones at the head are passed.
    uint32_t firstUnfinished() const;
    // Draws count vertices of streakVertices as lines in one call.
    void drawStreakVertices(uint32_t count) const;

    // Room for both ends of every record, allocated with the ring: drawing gathers the visible streaks
    // here and hands them to OpenGL in one call, because per-vertex calls cost several times as much.
    std::unique_ptr<StreakVertex[]> streakVertices;

private:
    // How many records from head are known to be finished. A finished record stays as it is until
    // emission overwrites it, so update starts after them instead of reading them again every pass.
    uint32_t finishedRun = 0;
    // Rebound off the wall where the axis coordinate equals edge.
    void reboundAtEdge(Particle& record, float base::Vec2::*axis, float edge);
};
