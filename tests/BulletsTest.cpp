// Shots: how they are fired and announced, and which players their streaks hit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/ArenaFixture.h"

using base::Colour;
using base::Vec2;
using testing_support::ArenaFixture;

namespace {

using BulletsHit = ArenaFixture;

// A moving shot of owner with its streak already drawn behind its head.
Particle& shot(Bullets& bullets, uint32_t owner, Vec2 head, Vec2 velocity, float streak, uint32_t flags = 0)
{
    Particle& r = bullets.emit(head, velocity, Colour::white);
    r.flags = (owner << Particle::OwnerShift) | flags;
    r.life = 5.0f;
    r.streak = streak;
    return r;
}

uint32_t effectCount(Arena& arena)
{
    return arena.effects().written;
}

} // namespace

TEST_F(BulletsHit, FiredShotIsAnnouncedWithItsOwnerLifeAndHeadStart)
{
    Bullets& bullets = arena.bullets();
    bullets.fire(7, Vec2(100, 200), Vec2(0, 0), 300, 3, 0.1f);
    const auto shots = owner.ofType(net::Shot);
    ASSERT_EQ(shots.size(), 3u);
    for (uint32_t n = 0; n < 3; ++n) {
        const Particle& r = bullets.records[n];
        EXPECT_EQ(shots[n].slot, 0);
        EXPECT_EQ(shots[n].channel, 1);
        EXPECT_TRUE(shots[n].reliable);
        ASSERT_EQ(shots[n].payload.size(), sizeof(Particle));
        EXPECT_EQ(std::memcmp(shots[n].payload.data(), &r, sizeof r), 0);
        EXPECT_EQ(r.flags, 7u << 1);
        EXPECT_EQ(r.lastDeflector, -1);
        EXPECT_GE(r.life, 5.0f);
        EXPECT_LE(r.life, 5.1f);
        // Aim (0, 0) fires along (0, 1) within the spread.
        EXPECT_LE(std::fabs(std::atan2(r.velocity.x, r.velocity.y)), 0.05f);
        EXPECT_NEAR(r.velocity.length(), 300.0f, 1e-3f);
        // The head start: the head is ahead of the muzzle by the streak it starts with.
        EXPECT_GE(r.streak, 0.0f);
        EXPECT_LE(r.streak, 0.1f);
        const Vec2 muzzle = r.position - r.velocity * r.streak;
        EXPECT_NEAR(muzzle.x, 100.0f, 1e-3f);
        EXPECT_NEAR(muzzle.y, 200.0f, 1e-3f);
    }
}

TEST_F(BulletsHit, OwnShotPassesThroughItsShooterUntilItReboundsOffAnEdge)
{
    Player& local = spawnLocal(0, Vec2(500, 1000));
    Bullets& bullets = arena.bullets();
    shot(bullets, 0, Vec2(500, 1016), Vec2(0, 600), 0.05f); // its streak reaches back through the player
    bullets.hitPlayers();
    EXPECT_EQ(local.health(), 100.0f);
    EXPECT_EQ(effectCount(arena), 0u);

    bullets.update(0.02f); // crosses y = 1024 and folds back down
    bullets.update(0.02f);
    EXPECT_EQ(local.health(), 96.0f);
    EXPECT_EQ(effectCount(arena), 32u);
    ASSERT_EQ(owner.ofType(net::PlayerHealth).size(), 1u);
    for (uint32_t i = bullets.head; i != bullets.tail; i = (i + 1) % bullets.capacity) {
        EXPECT_TRUE(bullets.records[i].flags & Particle::Spent) << i; // the hit spent the rebounded part
    }
}

TEST_F(BulletsHit, LowerSlotWinsAndARemoteVictimGetsABurstButNoDamage)
{
    Player& local = spawnLocal(7, Vec2(520, 500));
    placeRemote(3, Vec2(500, 500), Colour(0.8f, 0.4f, 0.2f, 1.0f));
    Bullets& bullets = arena.bullets();
    Particle& r = shot(bullets, 1, Vec2(510, 520), Vec2(0, 300), 0.2f); // from (510, 460): touches both
    bullets.hitPlayers();
    EXPECT_TRUE(r.flags & Particle::Spent);
    EXPECT_EQ(local.health(), 100.0f);
    EXPECT_EQ(arena.player(3).health(), 100.0f);
    EXPECT_TRUE(owner.sent.empty());
    ASSERT_EQ(effectCount(arena), 32u);
    const Particle& spark = arena.effects().records[0];
    EXPECT_FLOAT_EQ(spark.colour.r, 0.4f); // slot 3's colour, halfway to black
    EXPECT_FLOAT_EQ(spark.colour.g, 0.2f);
    EXPECT_FLOAT_EQ(spark.colour.b, 0.1f);
    EXPECT_FLOAT_EQ(spark.colour.a, 1.0f);
    EXPECT_NEAR((spark.position - Vec2(500, 500)).length(), 13.0f, 1e-3f); // from the victim's rim

    bullets.hitPlayers(); // a spent shot hits nobody else
    EXPECT_EQ(effectCount(arena), 32u);
}

TEST_F(BulletsHit, ZeroLengthStreaksAndDeadPlayersAreNeverHit)
{
    spawnLocal(0, Vec2(500, 500));
    placeRemote(2, Vec2(700, 500));
    arena.player(2).record.health = 0.0f;
    Bullets& bullets = arena.bullets();
    shot(bullets, 1, Vec2(500, 500), Vec2(100, 0), 0.0f); // no streak
    shot(bullets, 1, Vec2(500, 500), Vec2(0, 0), 0.3f);   // no velocity
    shot(bullets, 1, Vec2(700, 500), Vec2(100, 0), 0.1f); // through a dead player
    bullets.hitPlayers();
    EXPECT_EQ(effectCount(arena), 0u);
    EXPECT_EQ(arena.localPlayer()->health(), 100.0f);
}

TEST_F(BulletsHit, AVolleyIntoADyingPlayerKillsItOnce)
{
    Player& local = spawnLocal(0, Vec2(500, 500));
    local.record.health = 4.0f;
    Bullets& bullets = arena.bullets();
    for (int n = 0; n < 3; ++n) shot(bullets, 5, Vec2(500 + static_cast<float>(n), 510), Vec2(0, 300), 0.1f);
    bullets.hitPlayers();
    EXPECT_EQ(local.health(), 0.0f);
    EXPECT_EQ(owner.ofType(net::PlayerKilled).size(), 1u);
    EXPECT_EQ(owner.ofType(net::PlayerHealth).size(), 1u);
    EXPECT_EQ(effectCount(arena), 32u); // the later shots fly on through the dead player
    EXPECT_FALSE(bullets.records[1].flags & Particle::Spent);
}
