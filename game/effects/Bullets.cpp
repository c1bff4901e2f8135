// Firing shots, announcing them, and the test of every shot's streak against every live player.
#include "game/effects/Bullets.h"

#include <cmath>
#include <cstring>

#include "base/Random.h"
#include "game/arena/Arena.h"
#include "game/net/MessageTable.h"

using base::Colour;
using base::Vec2;

namespace {

constexpr uint32_t SlotCount = net::SlotCount;
constexpr float BulletStreak = 0.3f;
constexpr float MaxHeadStart = 0.1f; // seconds of travel a shot starts ahead of the muzzle
constexpr float ShotLife = 5.0f;
constexpr float ShotLifeSpread = 0.1f;
constexpr uint32_t BurstCount = 32;
constexpr float BurstSpeed = 600.0f;

uint32_t ownerOf(const Particle& record)
{
    return (record.flags & Particle::OwnerMask) >> Particle::OwnerShift;
}

} // namespace

Bullets::Bullets(Arena& arena_, uint32_t index_, uint32_t capacity_)
    : Particles(capacity_), arena(arena_), index(index_), boxes(new ShotBounds[(capacity + 3) / 4]),
      shots(new ShotLanes[(capacity + 3) / 4]),
      shotIndices(new uint32_t[capacity])
{
    maxStreak = BulletStreak;
    colourRates[0] = Colour::transparent; // shots keep their colour
}

void Bullets::fire(uint32_t owner, Vec2 origin, Vec2 aim, float speed, uint32_t count, float spread)
{
    for (uint32_t n = 0; n < count; ++n) {
        const float theta = std::atan2(aim.x, aim.y) + (base::randUnit() - 0.5f) * spread;
        const Vec2 velocity = Vec2::fromAngle(theta) * speed;
        const float headStart = base::randUnit() * MaxHeadStart;
        Particle& record = emit(origin + velocity * headStart, velocity, Colour::white);
        record.flags |= (owner << Particle::OwnerShift) & Particle::OwnerMask;
        record.life = base::randUnit() * ShotLifeSpread + ShotLife;
        record.streak = headStart;
        arena.send(net::Shot, static_cast<uint8_t>(index), &record, sizeof record);
    }
}

void Bullets::land(const Particle& shot)
{
    Particle& record = emit(shot.position, shot.velocity, shot.colour);
    record.streak = shot.streak;
    record.life = shot.life;
    record.flags = shot.flags & Particle::OwnerMask;
}

void Bullets::update(float dt)
{
    Particles::update(dt);
    hitPlayers();
}

uint32_t Bullets::gatherShots()
{
    uint32_t count = 0;
    for (uint32_t i = head; i != tail; i = next(i)) {
        const Particle& record = records[i];
        if (record.flags & Particle::Spent) continue;
        ShotLanes& group = shots[count / 4];
        const uint32_t lane = count % 4;
        // The streak, from head to tail, exactly as the plain test computes it.
        const Vec2 streak = record.velocity * -record.streak;
        // The nearest point head + streak * t, t in [0, 1], rounds into the box of head and head + streak.
        const Vec2 end = record.position + streak;
        ShotBounds& box = boxes[count / 4];
        // A streak that is not a number gets a box that is not one, which every test below rejects, as the
        // exact test rejects the streak.
        box.left[lane] = record.position.x < end.x ? record.position.x : end.x;
        box.right[lane] = record.position.x < end.x ? end.x : record.position.x;
        box.bottom[lane] = record.position.y < end.y ? record.position.y : end.y;
        box.top[lane] = record.position.y < end.y ? end.y : record.position.y;
        group.x[lane] = record.position.x;
        group.y[lane] = record.position.y;
        group.sx[lane] = streak.x;
        group.sy[lane] = streak.y;
        group.length2[lane] = streak.dot(streak);
        group.spared[lane] = (record.flags & Particle::Rebounded) ? -1 : static_cast<int32_t>(ownerOf(record));
        group.active[lane] = -1;
        shotIndices[count] = i;
        ++count;
    }
    // The last group's unused lanes never hit.
    for (uint32_t lane = count % 4; lane != 0 && lane < 4; ++lane) {
        ShotBounds& box = boxes[count / 4];
        box.left[lane] = box.right[lane] = box.bottom[lane] = box.top[lane] = NAN; // outside every box test
        ShotLanes& group = shots[count / 4];
        group.x[lane] = group.y[lane] = group.sx[lane] = group.sy[lane] = group.length2[lane] = 0.0f;
        group.spared[lane] = -1;
        group.active[lane] = 0;
    }
    return count;
}

void Bullets::hitPlayers()
{
    const uint32_t count = gatherShots();
    if (count == 0) return;
    const uint32_t groups = (count + 3) / 4;
    const Lanes zero = splat(0.0f);
    const Lanes one = splat(1.0f);
    for (uint32_t s = 0; s < SlotCount; ++s) {
        Player& player = arena.player(s);
        if (!player.isAlive()) continue;
        const float r = player.radius();
        const Lanes px = splat(player.position().x);
        const Lanes py = splat(player.position().y);
        const Lanes r2 = splat(r * r);
        const Lanes reach = splat(r);
        const LaneMasks slot = {static_cast<int32_t>(s), static_cast<int32_t>(s), static_cast<int32_t>(s),
                                static_cast<int32_t>(s)};
        for (uint32_t g = 0; g < groups; ++g) {
            // Rounding is monotonic, so a centre a radius or more outside the box on one axis is at least that
            // far from the nearest point as computed below: the box test never drops a hit.
            const ShotBounds& box = boxes[g];
            const LaneMasks near = (box.left - px < reach) & (px - box.right < reach) & (box.bottom - py < reach) &
                                   (py - box.top < reach);
            if (!anyLane(near)) continue;
            ShotLanes& group = shots[g];
            const Lanes wx = px - group.x;
            const Lanes wy = py - group.y;
            Lanes t = (group.sx * wx + group.sy * wy) / group.length2;
            // A zero-length streak gives t = NaN, which no comparison passes: it hits nothing.
            t = selectLanes(t < zero, zero, t);
            t = selectLanes(t > one, one, t);
            const Lanes dx = (group.x + group.sx * t) - px;
            const Lanes dy = (group.y + group.sy * t) - py;
            const LaneMasks touching = (dx * dx + dy * dy < r2) & group.active & (group.spared != slot);
            if (!anyLane(touching)) continue;
            for (uint32_t lane = 0; lane < 4; ++lane) {
                if (!touching[lane]) continue;
                group.active[lane] = 0;
                hit(player, shotIndices[g * 4 + lane]);
                // A dead player cannot be hit again, so its death is announced once.
                if (!player.isAlive()) break;
            }
            if (!player.isAlive()) break;
        }
    }
}

void Bullets::hit(Player& player, uint32_t i)
{
    Particle& record = records[i];
    const Colour& c = player.colour();
    const Colour& k = Colour::black;
    const Colour darkened(c.r + 0.5f * (k.r - c.r), c.g + 0.5f * (k.g - c.g), c.b + 0.5f * (k.b - c.b),
                          c.a + 0.5f * (k.a - c.a));
    arena.effects().burst(player.position(), player.radius(), BurstCount, BurstSpeed, darkened);
    if (&player == arena.localPlayer()) player.damage(HitDamage, ownerOf(record), arena);
    record.flags |= Particle::Spent;
}
