// Launching, ageing and moving deflector walls, and the test that mirrors a particle's streak off them.
#include "game/effects/Deflectors.h"

#include <algorithm>
#include <cstddef>

#include "game/effects/Lanes.h"
#include "game/effects/Particles.h"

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

namespace {

static_assert(offsetof(Deflector, b) == offsetof(Deflector, a) + sizeof(Vec2), "a wall's ends load as four floats");

// Which of the four walls from wall on have their line crossed by the streak from head: t worked out
// with the exact test's operations in the same order, and accepted over a slightly wider range, so
// that only more walls, never fewer, go on to the exact test.
LaneMasks mayCross(const Deflector* wall, const Lanes& headX, const Lanes& headY, const Lanes& streakX,
                   const Lanes& streakY)
{
    // (a.x, a.y, b.x, b.y) of each wall, turned into a.x, a.y, b.x and b.y of the four.
    const Lanes w0 = loadLanes(wall[0], offsetof(Deflector, a));
    const Lanes w1 = loadLanes(wall[1], offsetof(Deflector, a));
    const Lanes w2 = loadLanes(wall[2], offsetof(Deflector, a));
    const Lanes w3 = loadLanes(wall[3], offsetof(Deflector, a));
    const Lanes aPairs01 = __builtin_shufflevector(w0, w1, 0, 4, 1, 5);
    const Lanes aPairs23 = __builtin_shufflevector(w2, w3, 0, 4, 1, 5);
    const Lanes bPairs01 = __builtin_shufflevector(w0, w1, 2, 6, 3, 7);
    const Lanes bPairs23 = __builtin_shufflevector(w2, w3, 2, 6, 3, 7);
    const Lanes ax = __builtin_shufflevector(aPairs01, aPairs23, 0, 1, 4, 5);
    const Lanes ay = __builtin_shufflevector(aPairs01, aPairs23, 2, 3, 6, 7);
    const Lanes bx = __builtin_shufflevector(bPairs01, bPairs23, 0, 1, 4, 5);
    const Lanes by = __builtin_shufflevector(bPairs01, bPairs23, 2, 3, 6, 7);

    const Lanes alongX = bx - ax;
    const Lanes alongY = by - ay;
    const Lanes denominator = streakX * alongY - streakY * alongX;
    const Lanes t = ((ax - headX) * alongY - (ay - headY) * alongX) / denominator;
    return (t >= splat(-1e-3f)) & (t <= splat(1.001f));
}

} // namespace

bool Deflectors::collide(Particle& record, Particles& system)
{
    const Vec2 streak = (record.velocity * record.streak) * -1.0f; // from the head back to the tail
    const Lanes headX = splat(record.position.x);
    const Lanes headY = splat(record.position.y);
    const Lanes streakX = splat(streak.x);
    const Lanes streakY = splat(streak.y);
    const Deflector* const ring = records.get();
    // Oldest first, over the one or two unbroken stretches of the ring that hold walls. Four walls
    // at a time are screened side by side; only those the streak may cross are tested exactly.
    uint32_t i = head;
    while (i != tail) {
        const uint32_t end = i < tail ? tail : capacity;
        while (i != end) {
            const uint32_t group = end - i >= 4 ? 4 : 1;
            if (group == 4 && !anyLane(mayCross(ring + i, headX, headY, streakX, streakY))) {
                i += 4;
                continue;
            }
            for (const uint32_t groupEnd = i + group; i != groupEnd; ++i) {
                if (reboundOff(i, record, system, streak)) return true;
            }
        }
        if (i == capacity) i = 0;
    }
    return false;
}

bool Deflectors::reboundOff(uint32_t index, Particle& record, Particles& system, Vec2 streak)
{
    const Deflector& wall = records[index];
    if (record.lastDeflector >= 0 && static_cast<uint32_t>(record.lastDeflector) == index) return false;
    if (wall.strength <= 0.0f) return false;

    const Vec2 along = wall.b - wall.a;
    const float denominator = cross(streak, along);
    if (denominator == 0.0f) return false; // parallel, a wall of zero length or a streak of zero length
    const float t = cross(wall.a - record.position, along) / denominator;
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    const Vec2 crossing = record.position + streak * t;
    const float w = (crossing - wall.a).dot(along) / along.dot(along);
    if (!(w >= 0.0f && w <= 1.0f)) return false;

    // t is the share of the streak already past the wall.
    const float k = wall.normal.dot(record.velocity);
    const Vec2 mirrored = record.velocity - wall.normal * (2.0f * k);
    Particle& created = system.split(record, crossing, mirrored, t);
    created.lastDeflector = static_cast<int32_t>(index);
    return true;
}
