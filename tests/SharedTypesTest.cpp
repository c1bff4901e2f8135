// Vector, colour, matrix storage and random-draw helpers shared by every subsystem.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "base/Colour.h"
#include "base/Mat4.h"
#include "base/Random.h"
#include "base/Vec2.h"
#include "base/Vec3.h"

using namespace base;

// Worked values: dot is 3 x 1 + 4 x -2 = -5, and distanceSquared is (3 - 1)^2 + (4 + 2)^2. The
// compound steps give (4, 2), then (4, 1), then (2, 0.5).
TEST(Vec2, ArithmeticAndMeasures)
{
    Vec2 a(3, 4);
    Vec2 b(1, -2);
    EXPECT_EQ((a + b).x, 4);
    EXPECT_EQ((a - b).y, 6);
    EXPECT_EQ((a * 2).x, 6);
    EXPECT_EQ((2 * a).y, 8);
    EXPECT_EQ(a.dot(b), -5);
    EXPECT_EQ(a.length(), 5);
    EXPECT_EQ(distanceSquared(a, b), 4 + 36);
    a += b;
    a -= Vec2(0, 1);
    a *= 0.5f;
    EXPECT_EQ(a.x, 2);
    EXPECT_EQ(a.y, 0.5f);
    a.zero();
    EXPECT_EQ(a.x + a.y, 0);
    // y sits right after x with no padding, so the two floats can be handed on as a packed pair.
    EXPECT_EQ(offsetof(Vec2, y), 4u);
}

// The zero vector stays zero instead of being divided by its zero length; other vectors become
// unit length, e.g. (3, 4) becomes (0.6, 0.8).
TEST(Vec2, NormaliseLeavesTheZeroVectorAlone)
{
    Vec2 zero;
    zero.normalise();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    Vec2 v(0, -3);
    v.normalise();
    EXPECT_EQ(v.y, -1.0f);
    Vec2 w(3, 4);
    w.normalise();
    EXPECT_FLOAT_EQ(w.x, 0.6f);
    EXPECT_FLOAT_EQ(w.y, 0.8f);
}

// Angle 0 points along +y, and a quarter turn reaches +x, so angles turn from +y towards +x.
TEST(Vec2, DirectionFromAngleStartsAlongPlusY)
{
    const Vec2 up = Vec2::fromAngle(0.0f);
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.y, 1.0f);
    const Vec2 right = Vec2::fromAngle(static_cast<float>(M_PI / 2));
    EXPECT_NEAR(right.x, 1.0f, 1e-6f);
    EXPECT_NEAR(right.y, 0.0f, 1e-6f);
}

TEST(Vec3, CrossLengthAndNormalise)
{
    const Vec3 x(1, 0, 0);
    const Vec3 y(0, 1, 0);
    const Vec3 z = x.cross(y);
    EXPECT_EQ(z.z, 1.0f);
    // (2 x 6 - 3 x 5, 3 x 4 - 1 x 6, 1 x 5 - 2 x 4) = (-3, 6, -3).
    const Vec3 c = Vec3(1, 2, 3).cross(Vec3(4, 5, 6));
    EXPECT_EQ(c.x, -3);
    EXPECT_EQ(c.y, 6);
    EXPECT_EQ(c.z, -3);
    Vec3 v(2, 3, 6);
    // sqrt(4 + 9 + 36) = 7.
    EXPECT_EQ(v.length(), 7);
    v.normalise();
    EXPECT_FLOAT_EQ(v.z, 6.0f / 7.0f);
    Vec3 zero;
    zero.normalise();
    EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
}

// The default colour is opaque white, all four channels 1. A packed 0xRRGGBB value gives each byte
// over 255 with alpha 1, so 0x80 becomes 128 / 255.
TEST(Colour, ConstructionLerpAndNamedConstants)
{
    const Colour fallback;
    EXPECT_EQ(fallback.r + fallback.g + fallback.b + fallback.a, 4.0f);
    const Colour packed(0xFF8000u);
    EXPECT_EQ(packed.r, 1.0f);
    EXPECT_EQ(packed.g, 128 / 255.0f);
    EXPECT_EQ(packed.b, 0.0f);
    EXPECT_EQ(packed.a, 1.0f);

    // Interpolates each channel separately, with no clamping, so values outside 0..1 pass through.
    const Colour mid = lerp(Colour(0, 0, 0, 0), Colour(1, 2, -1, 1), 0.5f);
    EXPECT_EQ(mid.r, 0.5f);
    EXPECT_EQ(mid.g, 1.0f); // never clamped
    EXPECT_EQ(mid.b, -0.5f);
    EXPECT_EQ(mid.a, 0.5f);

    // The named table has 12 entries in a fixed order; index 8 is orange, and the last one is
    // fully transparent black.
    const float expected[12][4] = {{0, 0, 0, 1},    {1, 1, 1, 1},    {1, 0, 0, 1},       {0, 0, 1, 1},
                                   {0, 1, 0, 1},    {0, 1, 1, 1},    {1, 0, 1, 1},       {1, 1, 0, 1},
                                   {1, 0.5f, 0, 1}, {1, 0, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}};
    for (int i = 0; i < 12; ++i) {
        const Colour& c = Colour::named[i];
        EXPECT_EQ(c.r, expected[i][0]) << i;
        EXPECT_EQ(c.g, expected[i][1]) << i;
        EXPECT_EQ(c.b, expected[i][2]) << i;
        EXPECT_EQ(c.a, expected[i][3]) << i;
    }
    EXPECT_EQ(Colour::named[8].g, Colour::orange.g);
}

// at(r, c) reads m[c x 4 + r], so row 0, column 3 is m[12].
TEST(Mat4, StartsAsIdentityInColumnMajorOrder)
{
    Mat4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m.at(r, c), r == c ? 1.0f : 0.0f);
    m.at(0, 3) = 7.0f; // translation x lies in the fourth column
    EXPECT_EQ(m.m[12], 7.0f);
}

// restartRand returns the generator to its never-seeded state, giving a fixed sequence. randUnit
// is rand / 32767, and randRange(lo, hi) is lo + unit x (hi - lo), each using the next draw.
TEST(Random, NeverSeededSequenceOfTheClassicRuntime)
{
    restartRand();
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(base::rand(), value);

    restartRand();
    EXPECT_FLOAT_EQ(randUnit(), 41.0f / 32767.0f);
    EXPECT_FLOAT_EQ(randRange(10.0f, 20.0f), 10.0f + 18467.0f / 32767.0f * 10.0f);
}

// 2^20 draws are enough to check the range and that both 0 and RandMax are reached.
TEST(Random, StaysWithinItsRangeAndReachesBothEnds)
{
    restartRand();
    int low = RandMax;
    int high = 0;
    for (int i = 0; i < 1 << 20; ++i) {
        const int v = base::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, RandMax);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, RandMax);
}
