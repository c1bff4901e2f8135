// Emission, bursts, motion, colour drift, drag and the rebound split of the streak-particle ring.
#include "game/Particles.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "game/Deflectors.h"

using base::Colour;
using base::Vec2;

namespace {
constexpr uint32_t MinimumCapacity = 2; // one slot always stays free between tail and head
constexpr float FullTurn = 6.283185f;
constexpr float Drag = 0.1f;        // share of velocity lost per second
constexpr float LifeAtEmission = 6.0f;
} // namespace

Particles::Particles(uint32_t capacity_)
    : records(new Particle[std::max(capacity_, MinimumCapacity)]()), capacity(std::max(capacity_, MinimumCapacity))
{
    // Every entry but the first stays (1, 1, 1, 1); effect particles redden and fade.
    colourRates[0] = Colour(0.2f, -0.2f, -0.06f, -0.1f);
}

Particles::~Particles() = default;

Particle& Particles::emit(Vec2 position, Vec2 velocity, Colour colour)
{
    Particle& record = records[tail];
    record.position = position;
    record.velocity = velocity;
    record.colour = colour;
    record.streak = 0.0f;
    record.life = LifeAtEmission;
    record.flags = 0;
    record.lastDeflector = -1;
    ++written;
    tail = next(tail);
    if (tail == head) head = next(head);
    if (written > capacity) written = capacity;
    return record;
}

void Particles::burst(Vec2 centre, float radius, uint32_t count, float speed, Colour colour)
{
    for (uint32_t n = 0; n < count; ++n) {
        const float theta = base::randRange(FullTurn, 0.0f);
        const Vec2 direction = Vec2::fromAngle(theta);
        const Vec2 velocity = direction * speed * (0.8f + base::randUnit() * 0.4f);
        emit(centre + direction * radius, velocity, colour);
    }
}

Particle& Particles::split(Particle& record, Vec2 crossing, Vec2 newVelocity, float fraction)
{
    // Read before emitting: in a tiny ring the new record may be written over this one's slot.
    const float streak = record.streak;
    const float life = record.life;
    const uint32_t flags = record.flags;
    const Colour colour = record.colour;

    Particle& created = emit(crossing + newVelocity * (streak * fraction), newVelocity, colour);
    created.life = life;
    created.streak = streak * fraction;
    created.flags = flags | Particle::Rebounded;

    record.flags = flags | Particle::Spent;
    record.streak = streak * (1.0f - fraction);
    record.position = crossing;
    return created;
}

void Particles::setBounds(Vec2 size)
{
    bounds = size;
}

void Particles::attachDeflectors(Deflectors& set)
{
    deflectors = &set;
}

void Particles::update(float dt)
{
    const float drag = 1.0f - Drag * dt;
    // tail is read afresh at every step: records that rebounds emit are visited in this same pass.
    for (uint32_t i = head; i != tail; i = next(i)) {
        Particle& record = records[i];
        if (record.streak <= 0.0f && record.life <= 0.0f) continue;

        if ((record.flags & Particle::Spent) || record.life <= 0.0f) {
            record.streak -= dt;
        } else {
            record.position += record.velocity * dt;
            if (maxStreak > record.streak) {
                record.streak += dt;
            } else {
                record.streak = maxStreak;
            }
        }

        const Colour& rate = colourRates[(record.flags & Particle::ColourRateMask) >> Particle::ColourRateShift];
        record.colour.r += rate.r * dt;
        record.colour.g += rate.g * dt;
        record.colour.b += rate.b * dt;
        record.colour.a += rate.a * dt;

        record.velocity *= drag;
        record.life -= dt;

        // Only the oldest record retires; a finished one behind a live one waits to be overwritten.
        if (i == head && record.streak <= 0.0f && head != tail) head = next(head);
        if (record.streak < 0.0f) record.flags |= Particle::Spent;
        if (record.flags & Particle::Spent) continue;

        // Each test sees the record as the one before left it, split and spent or not.
        if (record.position.x < 0.0f) {
            reboundAtEdge(record, &Vec2::x, 0.0f);
        } else if (record.position.x > bounds.x) {
            reboundAtEdge(record, &Vec2::x, bounds.x);
        }
        if (record.position.y < 0.0f) {
            reboundAtEdge(record, &Vec2::y, 0.0f);
        } else if (record.position.y > bounds.y) {
            reboundAtEdge(record, &Vec2::y, bounds.y);
        }
        if (deflectors) deflectors->collide(record, *this);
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
