// Construction, emission, bursts and the rebound split of the streak-particle ring.
#include "game/effects/Particles.h"

#include <algorithm>

#include "base/Random.h"

using base::Colour;
using base::Vec2;

namespace {
constexpr uint32_t MinimumCapacity = 2; // one slot always stays free between tail and head
constexpr float FullTurn = 6.283185f;
constexpr float LifeAtEmission = 6.0f;
} // namespace

Particles::Particles(uint32_t capacity_)
    : records(new Particle[std::max(capacity_, MinimumCapacity)]()), capacity(std::max(capacity_, MinimumCapacity))
{
    streakVertices.reset(new StreakVertex[static_cast<size_t>(capacity) * 2]);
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
    if (tail == head) {
        head = next(head);
        if (finishedRun > 0) --finishedRun;
    }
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

uint32_t Particles::firstUnfinished() const
{
    const uint32_t toEnd = capacity - head;
    return finishedRun < toEnd ? head + finishedRun : finishedRun - toEnd;
}

void Particles::setBounds(Vec2 size)
{
    bounds = size;
}

void Particles::attachDeflectors(Deflectors& set)
{
    deflectors = &set;
}
