// The particle pass, with its fast paths, leaves every record bit for bit as the plain record-by-record
// pass does, through wrapping, full rings, folds at edges and walls, finished runs and a zero step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <random>

#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"

using base::Colour;
using base::Vec2;

namespace {

// Counts the splits made by plainCollide; it is reset at the start of each parametrized run and
// checked at the end against one twentieth of minimumFolds.
uint32_t wallFolds = 0;

// Next index in the ring, wrapping at capacity: with capacity 97, index 96 gives 0.
uint32_t following(const Particles& system, uint32_t i)
{
    return (i + 1) % system.capacity;
}

// The share f of the streak (velocity times streak, reaching back from the head) that lies beyond
// the edge along the axis picks the crossing point. For example, position.x -5, velocity.x -100
// and streak 0.1 give f = -5 / -10 = 0.5, and a crossing at x = -5 + 100 * 0.05 = 0.
void plainFold(Particles& system, Particle& r, float Vec2::*axis, float edge)
{
    const float f = (r.position.*axis - edge) / (r.velocity.*axis * r.streak);
    // A zero velocity along the axis or a zero streak makes f infinite or NaN, so the record is
    // only set onto the edge and is not split.
    if (!std::isfinite(f)) {
        r.position.*axis = edge;
        return;
    }
    Vec2 crossing = r.position - r.velocity * (r.streak * f);
    // The crossing is snapped exactly onto the edge so that rounding cannot leave it a hair
    // outside.
    crossing.*axis = edge;
    Vec2 mirrored = r.velocity;
    mirrored.*axis = -(mirrored.*axis);
    system.split(r, crossing, mirrored, f);
}

void plainCollide(Deflectors& walls, Particle& r, Particles& system)
{
    // d runs from the head back to the tail of the streak; t is the fraction along d from the
    // head, and w is the fraction along the wall from a to b.
    const Vec2 d = (r.velocity * r.streak) * -1.0f;
    for (uint32_t i = walls.head; i != walls.tail; i = (i + 1) % walls.capacity) {
        const Deflector& D = walls.records[i];
        // The wall that made this record is skipped so that the record cannot fold off it again at
        // the point where it was born.
        if (static_cast<int32_t>(i) == r.lastDeflector || D.strength <= 0) continue;
        const Vec2 e = D.b - D.a;
        const float across = d.x * e.y - d.y * e.x;
        // A zero cross product means the streak is parallel to the wall, so there is no crossing
        // to find.
        if (across == 0) continue;
        const Vec2 q = D.a - r.position;
        const float t = (q.x * e.y - q.y * e.x) / across;
        const Vec2 X = r.position + d * t;
        const float w = (X - D.a).dot(e) / e.dot(e);
        // Written as a negated range test so that a NaN w, as from a wall of zero length, is
        // rejected too.
        if (t < 0 || t > 1 || !(w >= 0 && w <= 1)) continue;
        const float k = D.normal.dot(r.velocity);
        // The velocity is reflected about the wall normal, v - 2(n.v)n, and only the first wall
        // hit in ring order is used.
        Particle& created = system.split(r, X, r.velocity - D.normal * (2 * k), t);
        created.lastDeflector = static_cast<int32_t>(i);
        ++wallFolds;
        return;
    }
}

// The reference pass. It reads system.tail on every step, so records that split appends during the
// pass are visited in the same pass.
void plainUpdate(Particles& system, float dt)
{
    for (uint32_t i = system.head; i != system.tail; i = following(system, i)) {
        Particle& r = system.records[i];
        // A record with neither streak nor life left is skipped whole: no colour drift, no drag
        // and no retirement.
        if (r.streak <= 0 && r.life <= 0) continue;
        if ((r.flags & Particle::Spent) || r.life <= 0) {
            r.streak -= dt;
        } else {
            r.position += r.velocity * dt;
            // A streak below maxStreak grows by dt and may pass it by less than dt; the next visit
            // sets it back to maxStreak.
            if (system.maxStreak > r.streak) {
                r.streak += dt;
            } else {
                r.streak = system.maxStreak;
            }
        }
        // Bits 8 to 10 select one of eight colour rates, with entry 0 for unset bits; the colour
        // is not clamped.
        const Colour& e = system.colourRates[(r.flags >> 8) & 7];
        r.colour.r += e.r * dt;
        r.colour.g += e.g * dt;
        r.colour.b += e.b * dt;
        r.colour.a += e.a * dt;
        // Drag comes after the move, so each move uses the previous frame's velocity.
        r.velocity *= 1 - 0.1f * dt;
        r.life -= dt;
        // A record retires only while it is the head, so finished records behind a live one wait
        // for it.
        if (i == system.head && r.streak <= 0 && system.head != system.tail) system.head = following(system, system.head);
        if (r.streak < 0) r.flags |= Particle::Spent;
        if (r.flags & Particle::Spent) continue;
        // x is folded before y, so a corner crossing splits twice, and the second split acts on
        // the record the first one left spent.
        if (r.position.x < 0) {
            plainFold(system, r, &Vec2::x, 0);
        } else if (r.position.x > system.bounds.x) {
            plainFold(system, r, &Vec2::x, system.bounds.x);
        }
        if (r.position.y < 0) {
            plainFold(system, r, &Vec2::y, 0);
        } else if (r.position.y > system.bounds.y) {
            plainFold(system, r, &Vec2::y, system.bounds.y);
        }
        if (system.deflectors) plainCollide(*system.deflectors, r, system);
    }
}

// One system with its walls, driven by the same events as its twin.
struct Arena {
    // With 97 records and 11 walls both rings stay small, so 600 frames wrap them many times.
    Particles system{97};
    Deflectors walls{11, 32.0f, 8.0f};
    Arena()
    {
        system.setBounds(Vec2(200, 150));
        system.attachDeflectors(walls);
    }
};

struct Traffic {
    const char* name;
    float emissionsPerFrame; // up to
    float shortLived;        // share of records given under 0.3 s of life
    float zeroSteps;         // share of frames with dt = 0
    uint32_t minimumFolds;
};

void PrintTo(const Traffic& traffic, std::ostream* out)
{
    *out << traffic.name;
}

} // namespace

class ParticlesPass : public testing::TestWithParam<Traffic> {};

TEST_P(ParticlesPass, MatchesThePlainPassBitForBit)
{
    const Traffic& traffic = GetParam();
    Arena fast;
    Arena plain;
    // A fixed seed keeps the events the same on every run. Each value is drawn once and handed to
    // both twins.
    std::mt19937 draws(5);
    auto between = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(draws); };
    auto chance = [&](float p) { return between(0, 1) < p; };

    uint32_t folds = 0;
    wallFolds = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // The count is truncated, so Busy gives 0 to 11 emissions per frame.
        const int emissions = static_cast<int>(between(0, traffic.emissionsPerFrame));
        for (int n = 0; n < emissions; ++n) {
            // Positions reach 20 beyond each side of the 200 by 150 bounds, so some records start
            // outside and fold on their first update.
            const Vec2 position(between(-20, 220), between(-20, 170));
            Vec2 velocity(between(-400, 400), between(-400, 400));
            // Zero components drive plainFold into its non-finite path.
            if (chance(0.05f)) velocity.x = 0;
            if (chance(0.05f)) velocity.y = 0;
            const Colour colour(between(0, 1), between(0, 1), between(0, 1));
            const float life = chance(traffic.shortLived) ? between(0, 0.3f) : 6.0f;
            const uint32_t rate = chance(0.1f) ? static_cast<uint32_t>(between(0, 8)) << Particle::ColourRateShift : 0;
            for (Arena* arena : {&fast, &plain}) {
                Particle& r = arena->system.emit(position, velocity, colour);
                r.life = life;
                r.flags |= rate;
            }
        }
        if (chance(0.1f)) {
            const Vec2 origin(between(0, 200), between(0, 150));
            const Vec2 direction = Vec2::fromAngle(between(0, 6.3f));
            fast.walls.launch(origin, direction, 150);
            plain.walls.launch(origin, direction, 150);
        }
        const float dt = chance(traffic.zeroSteps) ? 0.0f : between(0.001f, 0.05f);
        fast.walls.update(dt);
        plain.walls.update(dt);
        // The records the pass appends are its folds; the modular difference survives wrapping, so
        // a tail going from 95 to 3 in a ring of 97 counts 5.
        const uint32_t tailBefore = plain.system.tail;
        fast.system.update(dt);
        plainUpdate(plain.system, dt);
        folds += (plain.system.tail + plain.system.capacity - tailBefore) % plain.system.capacity;

        ASSERT_EQ(fast.system.head, plain.system.head) << "frame " << frame;
        ASSERT_EQ(fast.system.tail, plain.system.tail) << "frame " << frame;
        ASSERT_EQ(fast.system.written, plain.system.written) << "frame " << frame;
        // Every slot is compared, including those outside head to tail.
        for (uint32_t i = 0; i < fast.system.capacity; ++i) {
            ASSERT_EQ(std::memcmp(&fast.system.records[i], &plain.system.records[i], sizeof(Particle)), 0)
                << "frame " << frame << ", record " << i;
        }
    }
    // The pass did fold streaks, at edges and at walls.
    EXPECT_GT(folds, traffic.minimumFolds);
    EXPECT_GT(wallFolds, traffic.minimumFolds / 20);
}

// Busy: the ring runs full and wraps. Sparse: it often empties, so fresh records are the oldest.
INSTANTIATE_TEST_SUITE_P(Traffic, ParticlesPass,
                         testing::Values(Traffic{"Busy", 12, 0.3f, 0.05f, 500}, Traffic{"Sparse", 2, 0.9f, 0.3f, 40}),
                         [](const testing::TestParamInfo<Traffic>& named) { return named.param.name; });

TEST(ParticlesPassRuns, PassesOverLongRunsOfFinishedRecordsAcrossTheRingsEnd)
{
    Particles system(40);
    Particles plain(40);
    for (Particles* s : {&system, &plain}) {
        // Seventy emits into a ring of 40 wrap it; record n lands in slot n % 40.
        for (int n = 0; n < 70; ++n) { // wraps: head ends at 31
            Particle& r = s->emit(Vec2(50, 50), Vec2(10, 0), Colour::white);
            // Only three records live, among finished ones with a negative streak and no life.
            const bool live = n == 40 || n == 55 || n == 69;
            r.life = live ? 6.0f : 0.0f;
            r.streak = live ? 0.05f : -0.5f;
        }
    }
    for (int frame = 0; frame < 5; ++frame) {
        system.update(0.02f);
        plainUpdate(plain, 0.02f);
    }
    EXPECT_EQ(system.head, plain.head);
    for (uint32_t i = 0; i < system.capacity; ++i) {
        EXPECT_EQ(std::memcmp(&system.records[i], &plain.records[i], sizeof(Particle)), 0) << i;
    }
    // Slot 0 holds record n = 40.
    EXPECT_GT(system.records[0].position.x, 50.0f); // the record emitted 41st moved
}
