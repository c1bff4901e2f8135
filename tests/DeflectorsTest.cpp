// Deflector walls without a window: their growth, travel and fading, and the mirror rebound of streaks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"

using base::Colour;
using base::Vec2;

namespace {

// This counts the live records: (tail + capacity - head) % capacity. For example, capacity 16,
// head 14 and tail 2 give 4. Because head == tail reads as empty, the count runs from 0 to
// capacity - 1.
uint32_t held(const Particles& system)
{
    return (system.tail + system.capacity - system.head) % system.capacity;
}

uint32_t held(const Deflectors& set)
{
    return (set.tail + set.capacity - set.head) % set.capacity;
}

// The arena's set: strength 32, losing 8 a second.
struct Walls : testing::Test {
    Particles system{16};
    Deflectors walls{8, 32.0f, 8.0f};
    // Attaching the walls makes system.update test each streak against them.
    Walls() { system.attachDeflectors(walls); }

    Particle& streakAt(Vec2 position, Vec2 velocity)
    {
        Particle& record = system.emit(position, velocity, Colour::white);
        // A tenth of a second of streak gives each record a trail segment that can cross a wall.
        record.streak = 0.1f;
        return record;
    }
};

} // namespace

TEST_F(Walls, LaunchedWallStretchesWhileItTravelsAndIsGoneAfterFourSeconds)
{
    const Vec2 origin(100, 100);
    const Vec2 direction(0.6f, 0.8f);
    const Deflector& wall = walls.launch(origin, direction, 150);
    // A freshly launched wall has not stretched yet; its ends share the same x.
    EXPECT_EQ(wall.a.x, wall.b.x);
    EXPECT_EQ(wall.colour.g, 208.0f / 255.0f);
    // Four quarter-second steps make one second of travel at 150 units a second.
    for (int n = 0; n < 4; ++n) walls.update(0.25f);

    const Vec2 middle = (wall.a + wall.b) * 0.5f;
    EXPECT_NEAR(middle.x, 100 + 150 * 0.6f, 1e-3f);
    EXPECT_NEAR(middle.y, 100 + 150 * 0.8f, 1e-3f);
    EXPECT_NEAR((wall.b - wall.a).length(), 200.0f, 1e-3f);
    // A dot product of zero shows the wall lies across its direction of travel.
    EXPECT_NEAR((wall.b - wall.a).dot(direction), 0.0f, 1e-3f);
    // Strength 32 losing 8 a second leaves 24 after one second, and 24/32 gives the alpha of 0.75.
    EXPECT_FLOAT_EQ(wall.colour.a, 0.75f);

    // After 15 steps, 3.75 seconds have passed and strength 2 remains, so the wall is kept; the
    // 16th step reaches 4 seconds and strength 0, and the wall is removed.
    for (int n = 4; n < 15; ++n) walls.update(0.25f);
    EXPECT_EQ(held(walls), 1u);
    walls.update(0.25f);
    EXPECT_EQ(held(walls), 0u);
}

TEST_F(Walls, FixedWallFadesWithoutMovingAndMirrorsAboutItsUnitNormal)
{
    const Deflector& wall = walls.addFixed(Vec2(400, 400), Vec2(600, 400), Colour::red);
    EXPECT_EQ(wall.normal.x, 0.0f);
    EXPECT_EQ(wall.normal.y, -1.0f);
    // A fixed wall fades at the same rate but its ends never move.
    walls.update(1.0f);
    EXPECT_EQ(wall.a.x, 400.0f);
    EXPECT_EQ(wall.b.x, 600.0f);
    EXPECT_EQ(wall.b.y, 400.0f);
    EXPECT_FLOAT_EQ(wall.colour.a, 0.75f);
}

TEST_F(Walls, StreakCrossingAWallIsMirroredAndTheNewRecordRemembersTheWall)
{
    walls.addFixed(Vec2(400, 400), Vec2(600, 400), Colour::white);
    Particle& record = streakAt(Vec2(500, 405), Vec2(30, -100));
    system.update(0.1f); // head at (503, 395), crossing the wall at (501.5, 400)
    ASSERT_EQ(held(system), 2u);

    EXPECT_EQ(record.flags, Particle::Spent);
    // The old record stops at the crossing point, and its streak shrinks to the part of the
    // segment behind the wall: 5 of the 9.9 units in y lie beyond it.
    EXPECT_NEAR(record.position.x, 501.5f, 1e-3f);
    EXPECT_NEAR(record.position.y, 400.0f, 1e-3f);
    EXPECT_NEAR(record.streak, 0.1f * (1 - 5 / 9.9f), 1e-5f);

    // The rebound is a new record in the next slot; the original becomes Spent and is not
    // Rebounded.
    const Particle& rebound = system.records[1];
    EXPECT_EQ(rebound.flags, Particle::Rebounded);
    // The rebound stores the index of the wall that made it.
    EXPECT_EQ(rebound.lastDeflector, 0);
    EXPECT_NEAR(rebound.velocity.x, 29.7f * 0.99f, 1e-3f);
    // The y velocity is reversed and both components are damped.
    EXPECT_NEAR(rebound.velocity.y, 99.0f * 0.99f, 1e-3f);
    EXPECT_GT(rebound.position.y, 400.0f);
}

struct Remembered {
    int32_t lastDeflector;
    bool rebounds;
};

// This prints the parameter in gtest failure messages.
void PrintTo(const Remembered& c, std::ostream* out)
{
    *out << "lastDeflector " << c.lastDeflector;
}

class WallsRemembered : public Walls, public testing::WithParamInterface<Remembered> {};

TEST_P(WallsRemembered, TheWallThatCreatedARecordDoesNotCatchIt)
{
    // This first wall moves the catching wall to index 1, so the test shows the match is by index.
    // Remembering wall 0 still rebounds; remembering wall 1 passes through.
    walls.addFixed(Vec2(0, 0), Vec2(1, 1), Colour::white); // index 0, far away
    walls.addFixed(Vec2(400, 400), Vec2(600, 400), Colour::white); // index 1
    Particle& record = streakAt(Vec2(500, 395), Vec2(0, -100)); // streak from 395 back to 405
    record.lastDeflector = GetParam().lastDeflector;
    // collide reports whether it created a rebound, and the count shows whether a new record was
    // emitted.
    EXPECT_EQ(walls.collide(record, system), GetParam().rebounds);
    EXPECT_EQ(held(system), GetParam().rebounds ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(LastDeflector, WallsRemembered,
                         testing::Values(Remembered{-1, true}, Remembered{0, true}, Remembered{1, false}),
                         [](const testing::TestParamInfo<Remembered>& named) {
                             // This names the cases None, Wall0 and Wall1.
                             return named.param.lastDeflector < 0 ? std::string("None")
                                                                  : "Wall" + std::to_string(named.param.lastDeflector);
                         });

TEST_F(Walls, OfTwoWallsCrossedInOneUpdateTheOlderActsAndTheReboundIsTestedAgain)
{
    walls.addFixed(Vec2(400, 400), Vec2(600, 400), Colour::white); // older: crossed second along the path
    walls.addFixed(Vec2(507, 350), Vec2(507, 450), Colour::white); // newer: crossed first
    Particle& record = streakAt(Vec2(500, 405), Vec2(100, -100));
    system.update(0.1f); // streak from (500.1, 404.9) to (510, 395)
    ASSERT_EQ(held(system), 3u);

    // The record stops at the older wall's crossing, not at the newer wall's x = 507.
    EXPECT_NEAR(record.position.x, 505.0f, 1e-3f);
    EXPECT_NEAR(record.position.y, 400.0f, 1e-3f);
    // The rebound off the older wall sits in slot 1. The same update pass reaches it later, where
    // it crosses the newer wall and emits the record in slot 2.
    const Particle& offTheOlder = system.records[1];
    EXPECT_EQ(offTheOlder.lastDeflector, 0);
    // Reached later in the same pass, it moved on and crossed the newer wall.
    EXPECT_EQ(offTheOlder.flags, Particle::Rebounded | Particle::Spent);
    EXPECT_NEAR(offTheOlder.position.x, 507.0f, 1e-3f);
    const Particle& offTheNewer = system.records[2];
    EXPECT_EQ(offTheNewer.lastDeflector, 1);
    // The second mirror reverses x, while the first mirror had already made y positive.
    EXPECT_LT(offTheNewer.velocity.x, 0.0f);
    EXPECT_GT(offTheNewer.velocity.y, 0.0f);
}

struct PointWall {
    const char* name;
    Vec2 direction;
    bool updated;
};

void PrintTo(const PointWall& c, std::ostream* out)
{
    *out << c.name;
}

class WallsPoint : public Walls, public testing::WithParamInterface<PointWall> {};

TEST_P(WallsPoint, ReboundsNothing)
{
    // A wall with zero direction, or one never updated, stays a point and cannot catch a streak.
    walls.launch(Vec2(500, 400), GetParam().direction, 150);
    Particle& record = system.emit(Vec2(500, 420), Vec2(0, -200), Colour::white); // passes through the point
    for (int n = 0; n < 30; ++n) {
        if (GetParam().updated) walls.update(0.01f);
        system.update(0.01f);
    }
    EXPECT_LT(record.position.y, 400.0f);
    EXPECT_EQ(held(system), 1u);
    // No flag is set, so the record was neither spent nor rebounded.
    EXPECT_EQ(record.flags, 0u);
}

INSTANTIATE_TEST_SUITE_P(Launch, WallsPoint,
                         testing::Values(PointWall{"ZeroDirection", Vec2(0, 0), true},
                                         PointWall{"NotYetUpdated", Vec2(0, 1), false}),
                         [](const testing::TestParamInfo<PointWall>& named) { return named.param.name; });

TEST(Deflectors, TinyRingHoldsTheNewestWall)
{
    for (uint32_t capacity : {0u, 1u}) {
        Deflectors walls(capacity, 32.0f, 8.0f);
        // Capacities 0 and 1 are raised to 2, which holds one wall.
        EXPECT_EQ(walls.capacity, 2u);
        for (int n = 0; n < 3; ++n) walls.launch(Vec2(static_cast<float>(n), 0), Vec2(0, 1), 150);
        walls.update(0.5f);
        EXPECT_EQ(held(walls), 1u);
        // The newest, third wall is the one kept. Half a second at 150 units a second along (0, 1)
        // puts its end at y = 75.
        EXPECT_EQ(walls.records[walls.head].a.y, 75.0f);
    }
}
