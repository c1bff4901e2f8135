// Launching, ageing and moving deflector walls, and the test that mirrors a particle's streak off them.
#include "game/Deflectors.h"

#include <algorithm>

#include "game/Particles.h"

using base::Colour;
using base::Vec2;

namespace {
constexpr uint32_t MinimumCapacity = 2; // one slot always stays free between tail and head
constexpr float Trail = 0.1f;
constexpr uint32_t LaunchColour = 0xFFD060u;

float cross(const Vec2& p, const Vec2& q)
{
    return p.x * q.y - p.y * q.x;
}
} // namespace

Deflectors::Deflectors(uint32_t capacity_, float fullStrength_, float decay_)
    : records(new Deflector[std::max(capacity_, MinimumCapacity)]()),
      capacity(std::max(capacity_, MinimumCapacity)), fullStrength(fullStrength_), decay(decay_)
{
}

Deflectors::~Deflectors() = default;

Deflector& Deflectors::add()
{
    Deflector& record = records[tail];
    tail = next(tail);
    if (tail == head) head = next(head);
    return record;
}

Deflector& Deflectors::addFixed(Vec2 a, Vec2 b, Colour colour)
{
    Deflector& wall = add();
    wall.a = a;
    wall.b = b;
    // A unit normal makes the rebound a true mirror; the bare perpendicular of b - a would scale
    // rebounding velocities by the wall's squared length.
    wall.normal = Vec2(b.y - a.y, a.x - b.x);
    wall.normal.normalise();
    wall.speed = 0.0f;
    wall.trail = Trail;
    wall.colour = colour;
    wall.strength = fullStrength;
    wall.flags = Deflector::Fixed;
    return wall;
}

Deflector& Deflectors::launch(Vec2 origin, Vec2 direction, float speed)
{
    Deflector& wall = addFixed(origin, origin, Colour(LaunchColour));
    wall.normal = direction;
    wall.speed = speed;
    wall.flags = 0;
    return wall;
}

void Deflectors::update(float dt)
{
    for (uint32_t i = head; i != tail; i = next(i)) {
        Deflector& wall = records[i];
        if (wall.strength <= 0.0f) continue;
        wall.strength -= decay * dt;
        wall.colour.a = wall.strength / fullStrength;
        if (!(wall.flags & Deflector::Fixed)) {
            const Vec2 travel = wall.normal * (wall.speed * dt);
            wall.a += travel;
            wall.b += travel;
            const Vec2 stretch = Vec2(wall.normal.y, -wall.normal.x) * spread * dt;
            wall.a += stretch;
            wall.b -= stretch;
        }
        // All walls decay alike, so they expire oldest first.
        if (wall.strength <= 0.0f && i == head) head = next(head);
    }
}

bool Deflectors::collide(Particle& record, Particles& system)
{
    const Vec2 streak = (record.velocity * record.streak) * -1.0f; // from the head back to the tail
    for (uint32_t i = head; i != tail; i = next(i)) {
        const Deflector& wall = records[i];
        if (record.lastDeflector >= 0 && static_cast<uint32_t>(record.lastDeflector) == i) continue;
        if (wall.strength <= 0.0f) continue;

        const Vec2 along = wall.b - wall.a;
        const float denominator = cross(streak, along);
        if (denominator == 0.0f) continue; // parallel, a wall of zero length or a streak of zero length
        const float t = cross(wall.a - record.position, along) / denominator;
        if (!(t >= 0.0f && t <= 1.0f)) continue;
        const Vec2 crossing = record.position + streak * t;
        const float w = (crossing - wall.a).dot(along) / along.dot(along);
        if (!(w >= 0.0f && w <= 1.0f)) continue;

        // t is the share of the streak already past the wall.
        const float k = wall.normal.dot(record.velocity);
        const Vec2 mirrored = record.velocity - wall.normal * (2.0f * k);
        Particle& created = system.split(record, crossing, mirrored, t);
        created.lastDeflector = static_cast<int32_t>(i);
        return true;
    }
    return false;
}
