// The particle ring without a window: emission, motion, retirement, colour drift and the edge rebounds.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "game/effects/Particles.h"

using base::Colour;
using base::Vec2;

namespace {

uint32_t held(const Particles& system)
{
    return (system.tail + system.capacity - system.head) % system.capacity;
}

bool finite(const Particle& r)
{
    const float fields[] = {r.position.x, r.position.y, r.velocity.x, r.velocity.y, r.streak,
                            r.colour.r,   r.colour.g,   r.colour.b,   r.colour.a,   r.life};
    for (float f : fields) {
        if (!std::isfinite(f)) return false;
    }
    return true;
}

} // namespace

TEST(Particles, RingHoldsOneLessThanItsCapacityAndDropsTheOldest)
{
    Particles system(4);
    for (int n = 0; n < 6; ++n) {
        system.emit(Vec2(static_cast<float>(n), 0), Vec2(), Colour::white);
        EXPECT_EQ(held(system), static_cast<uint32_t>(std::min(n + 1, 3)));
    }
    EXPECT_EQ(system.written, 4u);
    float expected = 3.0f;
    for (uint32_t i = system.head; i != system.tail; i = (i + 1) % system.capacity) {
        EXPECT_EQ(system.records[i].position.x, expected++);
    }
}

TEST(Particles, EmitWritesAFreshRecordWithoutAStreak)
{
    Particles system(8);
    Particle& record = system.emit(Vec2(10, 20), Vec2(100, 0), Colour::orange);
    EXPECT_EQ(record.streak, 0.0f);
    EXPECT_EQ(record.life, 6.0f);
    EXPECT_EQ(record.flags, 0u);
    EXPECT_EQ(record.lastDeflector, -1);
    EXPECT_EQ(record.colour.g, 0.5f);

    system.update(0.125f);
    EXPECT_EQ(record.streak, 0.125f);
    EXPECT_EQ(record.position.x, 22.5f);
    EXPECT_FLOAT_EQ(record.velocity.x, 100.0f * (1.0f - 0.1f * 0.125f)); // drag, after the move
}

// No deflector set is attached: the update runs without one.
TEST(Particles, MovesForSixSecondsThenItsStreakShrinksAwayInATenthOfASecond)
{
    const float dt = 1.0f / 64; // exact steps: life reaches 0 after 384 of them
    Particles system(8);
    Particle& record = system.emit(Vec2(500, 500), Vec2(10, 0), Colour::white);
    for (int n = 1; n <= 384; ++n) {
        const float before = record.position.x;
        system.update(dt);
        ASSERT_GT(record.position.x, before) << "update " << n;
    }
    EXPECT_EQ(record.life, 0.0f);
    EXPECT_FLOAT_EQ(record.streak, 0.1f);

    const float stopped = record.position.x;
    for (int n = 1; n <= 6; ++n) system.update(dt);
    EXPECT_EQ(record.position.x, stopped);
    EXPECT_NEAR(record.streak, 0.1f - 6 * dt, 1e-6f);
    EXPECT_EQ(held(system), 1u);
    EXPECT_FALSE(record.flags & Particle::Spent);

    system.update(dt); // 0.109 s after it stopped
    EXPECT_LT(record.streak, 0.0f);
    EXPECT_TRUE(record.flags & Particle::Spent);
    EXPECT_EQ(held(system), 0u);
}

TEST(Particles, ColourDriftsByTheEntryItsRateBitsSelectWithoutClamping)
{
    Particles system(8);
    Particle& effect = system.emit(Vec2(500, 500), Vec2(), Colour::white);
    Particle& other = system.emit(Vec2(500, 500), Vec2(), Colour::white);
    other.flags |= 3u << Particle::ColourRateShift;

    system.update(0.5f);
    EXPECT_FLOAT_EQ(effect.colour.r, 1.1f);
    EXPECT_FLOAT_EQ(effect.colour.g, 0.9f);
    EXPECT_FLOAT_EQ(effect.colour.b, 0.97f);
    EXPECT_FLOAT_EQ(effect.colour.a, 0.95f);
    EXPECT_FLOAT_EQ(other.colour.r, 1.5f);
    EXPECT_FLOAT_EQ(other.colour.a, 1.5f);
}

TEST(Particles, BurstThrowsParticlesOutwardsFromTheCircle)
{
    Particles system(64);
    const Vec2 centre(300, 200);
    system.burst(centre, 10, 20, 600, Colour::cyan);
    ASSERT_EQ(held(system), 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        const Particle& r = system.records[i];
        const Vec2 out = r.position - centre;
        EXPECT_NEAR(out.length(), 10.0f, 1e-3f);
        const float speed = r.velocity.length();
        EXPECT_GE(speed, 480.0f - 1e-2f);
        EXPECT_LE(speed, 720.0f + 1e-2f);
        EXPECT_NEAR(out.dot(r.velocity), 10.0f * speed, 1e-2f * speed); // straight outwards
        EXPECT_EQ(r.colour.r, 0.0f);
        EXPECT_EQ(r.streak, 0.0f);
    }
}

TEST(Particles, CrossingTheLeftEdgeSplitsTheStreakAtTheEdge)
{
    Particles system(8);
    Particle& record = system.emit(Vec2(5, 500), Vec2(-100, 0), Colour::white);
    record.streak = 0.1f;
    system.update(0.1f); // the head moves to x = -5: just over half the streak of 9.9 lies beyond
    ASSERT_EQ(held(system), 2u);
    const float beyond = 5.0f / 9.9f;

    // The spent part stays at the crossing with the part of the streak inside the arena.
    EXPECT_EQ(record.flags, Particle::Spent);
    EXPECT_EQ(record.position.x, 0.0f);
    EXPECT_FLOAT_EQ(record.position.y, 500.0f);
    EXPECT_NEAR(record.streak, 0.1f * (1 - beyond), 1e-5f);
    EXPECT_NEAR(record.position.x - record.velocity.x * record.streak, 4.9f, 1e-3f);

    // The rest goes on mirrored, born with the record's life, then advanced by its own visit in this pass.
    const Particle& rebound = system.records[1];
    EXPECT_EQ(rebound.flags, Particle::Rebounded);
    EXPECT_EQ(rebound.lastDeflector, -1);
    EXPECT_NEAR(rebound.velocity.x, 99.0f * 0.99f, 1e-3f);
    EXPECT_EQ(rebound.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(rebound.life, record.life - 0.1f);
    EXPECT_NEAR(rebound.streak, 0.1f * beyond + 0.1f, 1e-5f);
    EXPECT_NEAR(rebound.position.x, 5.0f + 9.9f, 1e-3f);
}

TEST(Particles, CornerCrossedInOnePassIsSplitByBothEdges)
{
    Particles system(8);
    Particle& record = system.emit(Vec2(8, 5), Vec2(-100, -100), Colour::white);
    record.streak = 0.1f;
    system.update(0.1f); // head at (-2, -5): beyond x = 0 first, and still beyond y = 0 after that split

    EXPECT_EQ(record.flags, Particle::Spent);
    EXPECT_NEAR(record.position.x, 3.0f, 1e-3f);
    EXPECT_EQ(record.position.y, 0.0f);
    const Particle& fromLeftEdge = system.records[1];
    EXPECT_TRUE(fromLeftEdge.flags & Particle::Rebounded);
    // The second split acted on the spent record, so its offspring is born spent.
    const Particle& fromBottomEdge = system.records[2];
    EXPECT_EQ(fromBottomEdge.flags, Particle::Spent | Particle::Rebounded);
    EXPECT_LT(fromBottomEdge.velocity.x, 0.0f);
    EXPECT_GT(fromBottomEdge.velocity.y, 0.0f);
}

TEST(Particles, RetiresOnlyTheOldestRecord)
{
    const float dt = 0.125f;
    Particles system(8);
    system.emit(Vec2(100, 100), Vec2(10, 0), Colour::white);
    Particle& younger = system.emit(Vec2(200, 200), Vec2(10, 0), Colour::white);
    younger.life = 0.25f;

    for (int n = 0; n < 3; ++n) system.update(dt);
    EXPECT_LT(younger.streak, 0.0f);
    EXPECT_EQ(system.head, 0u); // finished, but behind a live record
    EXPECT_EQ(system.tail, 2u);

    for (int n = 3; n < 49; ++n) system.update(dt);
    EXPECT_EQ(system.head, 1u); // the older one has run out and retired
    for (int n = 0; n < 10; ++n) system.update(dt);
    EXPECT_EQ(system.head, 1u); // the finished one is skipped, never retired
}

struct UndefinedFold {
    const char* name;
    Vec2 position;
    Vec2 velocity;
    float dt;
    float Vec2::*axis;
    float edge;
};

void PrintTo(const UndefinedFold& c, std::ostream* out)
{
    *out << c.name;
}

class ParticlesUndefinedFold : public testing::TestWithParam<UndefinedFold> {};

TEST_P(ParticlesUndefinedFold, PutsTheRecordOnTheEdgeWithoutSplitting)
{
    const UndefinedFold& c = GetParam();
    Particles system(8);
    system.setBounds(Vec2(1024, 768));
    // An older record with a streak keeps the one under test from being the head, which an update
    // of dt = 0 would retire at once for its zero streak.
    system.emit(Vec2(500, 300), Vec2(), Colour::white).streak = 1.0f;
    Particle& record = system.emit(c.position, c.velocity, Colour::white);
    for (int n = 0; n < 10; ++n) system.update(c.dt);
    EXPECT_EQ(held(system), 2u);
    EXPECT_TRUE(finite(record));
    EXPECT_EQ(record.position.*c.axis, c.edge);
    EXPECT_FALSE(record.flags & Particle::Spent);
}

INSTANTIATE_TEST_SUITE_P(
    OutsideTheArena, ParticlesUndefinedFold,
    testing::Values(UndefinedFold{"LeftMovingAlongTheEdge", Vec2(-10, 300), Vec2(0, 50), 0.1f, &Vec2::x, 0.0f},
                    UndefinedFold{"AboveMovingAlongTheEdge", Vec2(500, 800), Vec2(-50, 0), 0.1f, &Vec2::y, 768.0f},
                    UndefinedFold{"RightWithNoStreak", Vec2(1034, 300), Vec2(50, 0), 0.0f, &Vec2::x, 1024.0f}),
    [](const testing::TestParamInfo<UndefinedFold>& named) { return named.param.name; });

class ParticlesTinyRing : public testing::TestWithParam<uint32_t> {};

TEST_P(ParticlesTinyRing, HoldsTheNewestRecord)
{
    Particles system(GetParam());
    EXPECT_EQ(system.capacity, 2u);
    for (int n = 0; n < 3; ++n) system.emit(Vec2(static_cast<float>(n), 10), Vec2(-100, 0), Colour::white);
    system.burst(Vec2(500, 500), 5, 3, 100, Colour::white);
    Particle& newest = system.emit(Vec2(1, 10), Vec2(-100, 0), Colour::white);
    for (int n = 0; n < 5; ++n) system.update(0.1f); // crosses x = 0: each split drops the oldest
    EXPECT_EQ(held(system), 1u);
    EXPECT_EQ(system.written, 2u);
    EXPECT_TRUE(newest.flags & Particle::Spent);
}

INSTANTIATE_TEST_SUITE_P(BelowTwo, ParticlesTinyRing, testing::Values(0u, 1u));
