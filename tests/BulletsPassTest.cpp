// The four-at-a-time hit test, checked against the plain one-shot-one-player pass under random traffic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/Random.h"
#include "tests/ArenaFixture.h"

using base::Colour;
using base::Vec2;
using testing_support::RecordingOwner;

namespace {

// The hit test as written out for one shot and one player at a time.
void plainHitPass(Arena& arena)
{
    Bullets& bullets = arena.bullets();
    // Players are the outer loop and shots the inner one. Bursts draw from base::rand, so this
    // order fixes the sequence of draws that the fast pass must reproduce.
    for (uint32_t s = 0; s < Arena::SlotCount; ++s) {
        Player& p = arena.player(s);
        if (!p.isAlive()) continue;
        const float r = p.radius();
        // The walk goes from head to tail and wraps modulo capacity, so it also covers a ring that
        // has wrapped; head == tail means no shots.
        for (uint32_t i = bullets.head; i != bullets.tail; i = (i + 1) % bullets.capacity) {
            Particle& shot = bullets.records[i];
            // The owner is read before the Spent test because it is later passed to damage as the
            // shooter.
            const uint32_t owner = (shot.flags & Particle::OwnerMask) >> Particle::OwnerShift;
            if (shot.flags & Particle::Spent) continue;
            // A player's own shot passes through it unless the Rebounded flag is set.
            if (!(shot.flags & Particle::Rebounded) && owner == s) continue;
            // A player killed by an earlier shot in this pass is not tested again, so the
            // remaining shots stay unspent for later players.
            if (!p.isAlive()) break;
            // This is the segment from the head back along the streak. For example, velocity (0,
            // 300) with streak 0.2 gives (0, -60).
            const Vec2 streak = shot.velocity * -shot.streak;
            const Vec2 w = p.position() - shot.position;
            // A zero-length streak gives 0/0, and an infinite velocity gives inf/inf; both make t
            // NaN, which passes through the clamp unchanged.
            float t = streak.dot(w) / streak.dot(streak);
            // The clamp keeps the nearest point on the segment: t = 1.5 becomes 1, the tail end.
            if (t < 0) {
                t = 0;
            } else if (t > 1) {
                t = 1;
            }
            const Vec2 nearest = shot.position + streak * t;
            // The test is written as a negated comparison, so a NaN distance counts as a miss.
            // Touching the rim exactly is not a hit.
            if (!(base::distanceSquared(nearest, p.position()) < r * r)) continue;
            const Colour& c = p.colour();
            // Each hit bursts 32 sparks at the victim. The colour moves halfway to opaque black:
            // (0.8, 0.4, 0.2, 1) becomes (0.4, 0.2, 0.1, 1).
            arena.effects().burst(p.position(), p.radius(), 32, 600,
                                  Colour(c.r + 0.5f * (0 - c.r), c.g + 0.5f * (0 - c.g), c.b + 0.5f * (0 - c.b),
                                         c.a + 0.5f * (1 - c.a)));
            // Only the local player takes the 4 points of damage; a remote victim gets the burst
            // alone.
            if (&p == arena.localPlayer()) p.damage(4.0f, owner, arena);
            // Marking the shot spent stops it from hitting any player in a later slot.
            shot.flags |= Particle::Spent;
        }
    }
}

// A crowded arena: players alive, dead and unused at random, shots with random owners, streaks and flags.
void crowd(Arena& arena, uint32_t seed)
{
    // Both arenas restart the generator and skip seed draws, so they build the same crowd, and
    // each seed builds a different one.
    base::restartRand();
    for (uint32_t n = 0; n < seed; ++n) base::rand();
    arena.handleMessage(net::Welcome, 3, nullptr, 0);
    for (uint32_t s = 0; s < Arena::SlotCount; ++s) {
        PlayerRecord record{};
        // About one player in five starts dead with zero health.
        record.health = base::randUnit() < 0.2f ? 0.0f : base::randRange(1, 100);
        record.colour = Colour(base::randUnit(), base::randUnit(), base::randUnit(), 1);
        record.position = Vec2(base::randRange(0, 300), base::randRange(0, 300));
        // About one slot in ten is left unused.
        record.inUse = base::randUnit() < 0.9f;
        arena.player(s).apply(net::PlayerRecord, &record, sizeof record);
    }
    Bullets& bullets = arena.bullets();
    for (uint32_t n = 0; n < 1500; ++n) { // wraps the ring
        Particle& r = bullets.emit(Vec2(base::randRange(0, 300), base::randRange(0, 300)),
                                   Vec2(base::randRange(-400, 400), base::randRange(-400, 400)), Colour::white);
        r.streak = base::randUnit() < 0.05f ? 0.0f : base::randRange(0, 0.3f);
        // Owners are drawn from 0 to 33.
        r.flags = (static_cast<uint32_t>(base::rand()) % 34) << Particle::OwnerShift;
        if (base::randUnit() < 0.3f) r.flags |= Particle::Rebounded;
        if (base::randUnit() < 0.1f) r.flags |= Particle::Spent;
        const float odd = base::randUnit(); // streaks no box can hold
        // An infinite velocity and a NaN streak both drive the projection to NaN, which tests the
        // negated distance comparison.
        if (odd < 0.01f) r.velocity.x = INFINITY;
        if (odd > 0.99f) r.streak = NAN;
    }
}

} // namespace

TEST(BulletsPass, FastHitTestMatchesThePlainPassBitForBit)
{
    for (uint32_t seed = 0; seed < 6; ++seed) {
        RecordingOwner fastOwner;
        RecordingOwner plainOwner;
        Arena fast(fastOwner, 1024, 1024);
        Arena plain(plainOwner, 1024, 1024);
        crowd(fast, seed);
        crowd(plain, seed);
        // Both passes start from the same generator state, so the draw taken afterwards shows
        // whether they consumed the same number of draws.
        const uint32_t draws = 12345 + seed;
        base::restartRand();
        for (uint32_t n = 0; n < draws; ++n) base::rand();
        fast.bullets().hitPlayers();
        const int afterFast = base::rand();
        base::restartRand();
        for (uint32_t n = 0; n < draws; ++n) base::rand();
        plainHitPass(plain);
        EXPECT_EQ(base::rand(), afterFast) << seed; // the same bursts, in the same order

        // Flags are compared over the whole capacity, so records outside head..tail must match as
        // well.
        for (uint32_t i = 0; i < fast.bullets().capacity; ++i) {
            ASSERT_EQ(fast.bullets().records[i].flags, plain.bullets().records[i].flags) << seed << " " << i;
        }
        // More than 20 bursts of 32 sparks makes sure the comparison covers many hits.
        EXPECT_GT(fast.effects().written, 32u * 20) << seed; // plenty of hits
        ASSERT_EQ(fast.effects().tail, plain.effects().tail);
        // memcmp compares the raw bytes, so the spark floats must match bit for bit.
        EXPECT_EQ(std::memcmp(fast.effects().records.get(), plain.effects().records.get(),
                              sizeof(Particle) * fast.effects().tail), 0) << seed;
        for (uint32_t s = 0; s < Arena::SlotCount; ++s) {
            EXPECT_EQ(fast.player(s).health(), plain.player(s).health()) << seed << " " << s;
        }
        // Damage sends messages, and these must match in number, order and payload.
        ASSERT_EQ(fastOwner.sent.size(), plainOwner.sent.size()) << seed;
        for (size_t m = 0; m < fastOwner.sent.size(); ++m) {
            EXPECT_EQ(fastOwner.sent[m].type, plainOwner.sent[m].type);
            EXPECT_EQ(fastOwner.sent[m].payload, plainOwner.sent[m].payload);
        }
    }
}
