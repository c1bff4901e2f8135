// The per-frame pass over a particle ring: motion, colour drift, drag, ageing, retirement and rebounds.
#include <cmath>
#include <cstddef>

#include "game/effects/Deflectors.h"
#include "game/effects/Lanes.h"
#include "game/effects/Particles.h"

using base::Colour;
using base::Vec2;

namespace {

constexpr float Drag = 0.1f; // share of velocity lost per second

// A record's 48 bytes are taken as three groups of four floats, each updated at once:
// (position, velocity), (streak, red, green, blue), (alpha, life, flags, lastDeflector).
constexpr size_t MotionGroup = offsetof(Particle, position);
constexpr size_t LookGroup = offsetof(Particle, streak);
constexpr size_t RestGroup = offsetof(Particle, colour) + offsetof(Colour, a);

// What every record's step of one pass shares.
struct Step {
    Step(const Particles& system, float dt_)
        : dt(dt_), longest(system.maxStreak), timeStep(splat(dt_)), drag(splat(1.0f - Drag * dt_)),
          low{0.0f, 0.0f, -INFINITY, -INFINITY}, high{system.bounds.x, system.bounds.y, INFINITY, INFINITY},
          walls(system.deflectors != nullptr)
    {
        for (uint32_t k = 0; k < Particles::ColourRateCount; ++k) {
            const Colour& rate = system.colourRates[k];
            lookDrift[k] = Lanes{0.0f, rate.r * dt, rate.g * dt, rate.b * dt};
            ageing[k] = Lanes{rate.a * dt, -dt, rate.a * dt, -dt};
        }
    }

    float dt;
    float longest; // the longest streak
    Lanes timeStep;
    Lanes drag;
    Lanes low;  // the box that positions must stay in; the velocity lanes never fall outside it
    Lanes high;
    Lanes lookDrift[Particles::ColourRateCount]; // (0, red, green, blue) change over the step
    Lanes ageing[Particles::ColourRateCount];    // (alpha, life) change over the step, twice
    bool walls;
};

bool finished(const Particle& record)
{
    return record.streak <= 0.0f && record.life <= 0.0f;
}

LaneMasks fourFinished(const Particle* record)
{
    const Lanes streaks{record[0].streak, record[1].streak, record[2].streak, record[3].streak};
    const Lanes lives{record[0].life, record[1].life, record[2].life, record[3].life};
    const Lanes zero{};
    return (streaks <= zero) & (lives <= zero);
}

// The first record from record up to stop that is not finished. A busy ring runs full of finished
// records, so they are passed over eight at a time, four side by side.
Particle* skipFinished(Particle* record, const Particle* stop)
{
    while (stop - record >= 8 && allLanes(fourFinished(record) & fourFinished(record + 4))) record += 8;
    while (record != stop && finished(*record)) ++record;
    return record;
}

// What is left of a record's steps once advance has run.
enum class Remaining {
    Nothing,   // its streak has not run out, so it neither retires nor becomes spent; and it is spent
               // already, or lies inside the box with no walls to test
    WallTest,  // as Nothing, but walls are attached and it is not spent: only the wall test is left
    Everything // it may retire, be marked spent or fold at an edge
};

// Steps 2 to 5 of a record that is not finished: motion (or the shrinking of a stopped streak),
// colour drift, drag and ageing.
Remaining advance(Particle& record, const Step& step)
{
    Lanes motion = loadLanes(record, MotionGroup);
    Lanes look = loadLanes(record, LookGroup);
    const Lanes rest = loadLanes(record, RestGroup);
    const bool spent = record.flags & Particle::Spent;

    const Lanes dragged = motion * step.drag;
    float streak = look[0];
    if (spent || record.life <= 0.0f) {
        streak -= step.dt;
        motion = __builtin_shufflevector(motion, dragged, 0, 1, 6, 7);
    } else {
        const Lanes moved = motion + __builtin_shufflevector(motion, motion, 2, 3, 2, 3) * step.timeStep;
        motion = __builtin_shufflevector(moved, dragged, 0, 1, 6, 7);
        streak = step.longest > streak ? streak + step.dt : step.longest;
    }
    const uint32_t entry = (record.flags & Particle::ColourRateMask) >> Particle::ColourRateShift;
    look += step.lookDrift[entry];
    look[0] = streak;
    // Only alpha and life take part in the arithmetic: flags and lastDeflector keep their bits.
    const Lanes aged = __builtin_shufflevector(rest, rest, 0, 1, 0, 1) + step.ageing[entry];

    storeLanes(record, MotionGroup, motion);
    storeLanes(record, LookGroup, look);
    storeLanes(record, RestGroup, __builtin_shufflevector(aged, rest, 0, 1, 6, 7));

    if (!(streak > 0.0f)) return Remaining::Everything;
    if (spent) return Remaining::Nothing;
    if (anyOfLowerTwoLanes((motion < step.low) | (motion > step.high))) return Remaining::Everything;
    return step.walls ? Remaining::WallTest : Remaining::Nothing;
}

} // namespace

void Particles::update(float dt)
{
    const Step step(*this, dt);
    Particle* const ring = records.get();
    // The known finished records at the head are passed over; the records finished next to them are
    // added to that run as the pass finds them.
    const uint32_t toEnd = capacity - head;
    uint32_t i = finishedRun < toEnd ? head + finishedRun : finishedRun - toEnd;
    bool lengthening = true;
    // tail is read afresh at every step: records that rebounds emit are visited in this same pass.
    while (i != tail) {
        // Records of one unbroken stretch of the ring go through a tight loop while their steps cannot
        // move head or tail; one that may retire, be marked spent or fold leaves it for the rest.
        const Particle* const stop = ring + (i < tail ? tail : capacity);
        Particle* record = ring + i;
        bool rebounded = false;
        while (record != stop) {
            if (finished(*record)) {
                Particle* const unfinished = skipFinished(record, stop);
                if (lengthening) finishedRun += static_cast<uint32_t>(unfinished - record);
                record = unfinished;
                continue;
            }
            lengthening = false;
            const Remaining remaining = advance(*record, step);
            if (remaining == Remaining::Everything) break;
            if (remaining == Remaining::WallTest && deflectors->collide(*record, *this)) {
                rebounded = true;
                break;
            }
            ++record;
        }
        i = static_cast<uint32_t>(record - ring);
        if (rebounded) {
            i = next(i);
            continue;
        }
        if (record == stop) {
            if (i == capacity) i = 0;
            continue;
        }

        // Only the oldest record retires; a finished one behind a live one waits to be overwritten.
        if (i == head && record->streak <= 0.0f && head != tail) head = next(head);
        if (record->streak < 0.0f) record->flags |= Particle::Spent;
        if (!(record->flags & Particle::Spent)) {
            // Each test sees the record as the one before left it, split and spent or not.
            if (record->position.x < 0.0f) {
                reboundAtEdge(*record, &Vec2::x, 0.0f);
            } else if (record->position.x > bounds.x) {
                reboundAtEdge(*record, &Vec2::x, bounds.x);
            }
            if (record->position.y < 0.0f) {
                reboundAtEdge(*record, &Vec2::y, 0.0f);
            } else if (record->position.y > bounds.y) {
                reboundAtEdge(*record, &Vec2::y, bounds.y);
            }
            if (deflectors) deflectors->collide(*record, *this);
        }
        i = next(i);
    }
}

void Particles::reboundAtEdge(Particle& record, float Vec2::*axis, float edge)
{
    // Share of the streak that lies beyond the edge.
    const float fraction = (record.position.*axis - edge) / (record.velocity.*axis * record.streak);
    if (!std::isfinite(fraction)) {
        // Moving along the edge, or not streaked yet: no part of the streak crossed the edge, so there is
        // nothing to fold (the fold would be all NaN). The record is put onto the edge instead.
        record.position.*axis = edge;
        return;
    }
    Vec2 crossing = record.position - record.velocity * (record.streak * fraction);
    crossing.*axis = edge;
    Vec2 mirrored = record.velocity;
    mirrored.*axis = -(mirrored.*axis);
    split(record, crossing, mirrored, fraction);
}
