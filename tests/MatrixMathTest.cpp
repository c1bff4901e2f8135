// Matrix products, inversion, projection matrices and window projection.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/MatrixMath.h"

using namespace base;

namespace {

// Fills a matrix from sixteen values given row by row through at(row, column), so literals read as
// written whatever the storage order; i / 4 picks the row and i % 4 the column, so the sixth value
// (i = 5) lands at row 1, column 1.
Mat4 fromRows(std::initializer_list<float> rowMajor)
{
    Mat4 m;
    int i = 0;
    for (float value : rowMajor) {
        m.at(i / 4, i % 4) = value;
        ++i;
    }
    return m;
}

// Compares all sixteen stored elements and reports the failing storage index; a tolerance of 0
// demands exact equality.
void expectNear(const Mat4& actual, const Mat4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct RandomMatrices {
    // A fixed seed makes every run draw the same matrices, so a failure repeats.
    std::mt19937 engine{20240611u};

    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }

    // Diagonally dominant, hence well conditioned.
    Mat4 wellConditioned()
    {
        // Each entry starts in [-1, 1], and adding 4 or -4 to the diagonal makes its magnitude at
        // least 3, so elimination stays stable; the random sign yields determinants of both signs.
        Mat4 m;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) m.at(row, column) = uniform(-1.0f, 1.0f);
            m.at(row, row) += uniform(0.0f, 1.0f) < 0.5f ? -4.0f : 4.0f;
        }
        return m;
    }

    Mat4 rigid()
    {
        // Builds a rotation about a random unit axis by an angle just under plus or minus pi, then
        // adds a random translation of up to 50 on each axis.
        Vec3 axis(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        axis.normalise();
        const float angle = uniform(-3.1f, 3.1f);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float t = 1.0f - c;
        // x and y are the first two columns of the axis-angle rotation matrix; their cross product
        // supplies the third column, which keeps the basis orthonormal and right-handed.
        const Vec3 x(t * axis.x * axis.x + c, t * axis.x * axis.y + s * axis.z, t * axis.x * axis.z - s * axis.y);
        const Vec3 y(t * axis.x * axis.y - s * axis.z, t * axis.y * axis.y + c, t * axis.y * axis.z + s * axis.x);
        const Vec3 z = x.cross(y);
        return fromBasis(x, y, z, Vec3(uniform(-50, 50), uniform(-50, 50), uniform(-50, 50)));
    }
};

// A default-constructed matrix serves as the identity here and in the Mat4 locals below.
const Mat4 identity;

} // namespace

TEST(MatrixMath, ProductAppliesTheRightOperandFirst)
{
    // translate holds the offset 5 in row 0, column 3, and scale doubles x, y and z.
    const Mat4 translate = fromRows({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const Mat4 scale = fromRows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    const Vec4 p = transform(multiply(translate, scale), Vec4{1, 1, 1, 1});
    EXPECT_EQ(p.x, 7.0f); // scaled to 2, then moved by 5
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.w, 1.0f);

    const Mat4 a = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const Mat4 b = fromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    // Right-multiplying by b swaps columns 0/1 and 2/3.
    expectNear(multiply(a, b), fromRows({2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11, 14, 13, 16, 15}), 0.0f);
    // Multiplying by the identity on either side must return a exactly.
    expectNear(multiply(identity, a), a, 0.0f);
    expectNear(multiply(a, identity), a, 0.0f);
}

TEST(MatrixMath, TransformUsesColumnMajorStorage)
{
    Mat4 m;
    m.m[12] = 3; // translation lives in elements 12 to 14
    m.m[13] = -4;
    m.m[14] = 0.5f;
    const Vec4 point = transform(m, Vec4{1, 2, 3, 1});
    EXPECT_EQ(point.x, 4.0f);
    EXPECT_EQ(point.y, -2.0f);
    EXPECT_EQ(point.z, 3.5f);
    const Vec4 direction = transform(m, Vec4{1, 2, 3, 0});
    EXPECT_EQ(direction.x, 1.0f);
    EXPECT_EQ(direction.z, 3.0f);
}

TEST(MatrixMath, InvertReportsSingularMatrices)
{
    // Column 1 of the first matrix is all zero, and rows 0 and 1 of the second are equal, so both
    // determinants are zero.
    Mat4 zeroColumn = fromRows({1, 0, 2, 3, 4, 0, 5, 6, 7, 0, 8, 9, 1, 0, 2, 1});
    Mat4 repeatedRow = fromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 1});
    Mat4 out;
    EXPECT_FALSE(invert(zeroColumn, out));
    EXPECT_FALSE(invert(repeatedRow, out));
}

TEST(MatrixMath, InvertNeedsPivoting)
{
    // A zero in the first diagonal place: only row exchanges make it invertible by elimination.
    const Mat4 m = fromRows({0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 4, 0, 0, 1, 0});
    Mat4 inverse;
    ASSERT_TRUE(invert(m, inverse));
    // Every entry is a power of two, so the inverse is exact and a tolerance of 0 holds; m sends
    // the second basis vector to 2 on x, so the inverse holds 0.5 at row 1, column 0.
    expectNear(inverse, fromRows({0, 1, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0.25f, 0}), 0.0f);
}

TEST(MatrixMath, InverseRoundTripsOverRandomMatrices)
{
    RandomMatrices random;
    for (int i = 0; i < 1000; ++i) {
        const Mat4 m = random.wellConditioned();
        Mat4 inverse;
        ASSERT_TRUE(invert(m, inverse));
        // Checking both orders confirms a two-sided inverse, not only a right inverse.
        expectNear(multiply(m, inverse), identity, 1e-5f);
        expectNear(multiply(inverse, m), identity, 1e-5f);
    }
}

TEST(MatrixMath, RigidInverseAgreesWithTheGeneralOne)
{
    RandomMatrices random;
    for (int i = 0; i < 1000; ++i) {
        Mat4 m = random.rigid();
        Mat4 general;
        ASSERT_TRUE(invert(m, general));
        // The general inverse is taken first, so its bottom row is 0, 0, 0, 1; writing other
        // values into row 3 afterwards shows that invertRigid builds that row itself instead of
        // reading it.
        m.at(3, 0) = 9; // the fourth row is not read
        m.at(3, 3) = 7;
        // The looser 1e-4 allows for translations of up to 50 in magnitude.
        expectNear(invertRigid(m), general, 1e-4f);
    }
}

TEST(MatrixMath, FromBasisPlacesColumnsAndOrigin)
{
    const Mat4 m = fromBasis(Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9), Vec3(10, 11, 12));
    // The three vectors become columns 0 to 2 and the origin becomes column 3, with 0, 0, 0, 1
    // beneath them.
    expectNear(m, fromRows({1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, 0, 0, 0, 1}), 0.0f);
}

TEST(MatrixMath, OrthoMapsTheScreenToTheUnitCube)
{
    // The corners (0, 0) and (1024, 768) go to -1 and 1 on x and y; z = 0 lies midway between -1
    // and 1 and so maps to 0.
    const Mat4 m = ortho(0, 1024, 0, 768, -1, 1);
    const Vec4 low = transform(m, Vec4{0, 0, 0, 1});
    const Vec4 high = transform(m, Vec4{1024, 768, 0, 1});
    EXPECT_FLOAT_EQ(low.x, -1);
    EXPECT_FLOAT_EQ(low.y, -1);
    EXPECT_FLOAT_EQ(low.z, 0);
    EXPECT_FLOAT_EQ(high.x, 1);
    EXPECT_FLOAT_EQ(high.y, 1);
    EXPECT_FLOAT_EQ(high.z, 0);
    EXPECT_EQ(low.w, 1.0f);
}

TEST(MatrixMath, PerspectiveMatchesTheSymmetricFrustum)
{
    // A 90-degree field of view gives cot(45°) = 1 on both axes at aspect 1, and m[11] = -1 with
    // m[15] = 0 puts -z into w; a symmetric frustum of half-width 1 at near 1 has the same angle,
    // and the large far distance calls for a 1e-3 tolerance.
    const Mat4 p = perspective(90, 1, 1, 10000);
    EXPECT_NEAR(p.m[0], 1.0f, 1e-6f);
    EXPECT_NEAR(p.m[5], 1.0f, 1e-6f);
    EXPECT_EQ(p.m[11], -1.0f);
    EXPECT_EQ(p.m[15], 0.0f);
    expectNear(p, frustum(-1, 1, -1, 1, 1, 10000), 1e-3f);

    // The near and far planes land on depths -1 and 1.
    const Mat4 q = perspective(60, 4.0f / 3.0f, 2, 50);
    // The eye looks down -z, so z = -2 is the near plane and z = -50 the far one.
    for (const auto& [z, depth] : {std::pair<float, float>{-2, -1}, {-50, 1}}) {
        const Vec4 clip = transform(q, Vec4{0, 0, z, 1});
        EXPECT_NEAR(clip.z / clip.w, depth, 1e-5f);
    }
    // An off-centre frustum: at distance 1 the near plane spans x from -2 to 1 and y from -1 to 3.
    const Mat4 f = frustum(-2, 1, -1, 3, 1, 10);
    const Vec4 corner = transform(f, Vec4{1, 3, -1, 1}); // top right of the near plane
    EXPECT_NEAR(corner.x / corner.w, 1, 1e-6f);
    EXPECT_NEAR(corner.y / corner.w, 1, 1e-6f);
    EXPECT_NEAR(corner.z / corner.w, -1, 1e-6f);
}

TEST(MatrixMath, ProjectToTheWindow)
{
    const Mat4 proj = perspective(90, 800.0f / 600.0f, 1, 100);
    // Viewport origin (10, 20), size 800 by 600.
    const Viewport viewport{10, 20, 800, 600};
    Vec3 window;
    ASSERT_TRUE(project(Vec3(0, 0, -10), identity, proj, viewport, window));
    // A point on the axis lands at the viewport centre, 10 + 400 and 20 + 300; w is 10 because it
    // takes -z, and depth maps z / w from [-1, 1] to [0, 1].
    expectNear(window, Vec3(410, 320, (proj.m[10] * -10 + proj.m[14]) / 10 * 0.5f + 0.5f), 1e-4f);
    ASSERT_TRUE(project(Vec3(0, 1, -1), identity, proj, viewport, window));
    // At 90 degrees, y equals -z on the top edge, which gives a normalised y of 1 and a window y
    // of 20 + 600.
    EXPECT_NEAR(window.y, 620, 1e-3f); // the top edge at 45 degrees

    EXPECT_FALSE(project(Vec3(3, 4, 0), identity, proj, viewport, window)); // in the eye's plane
    Mat4 moved;
    moved.m[14] = -5; // the model matrix moves the point into the eye's plane
    EXPECT_FALSE(project(Vec3(1, 1, 5), moved, proj, viewport, window));
}

TEST(MatrixMath, UnprojectReversesProject)
{
    RandomMatrices random;
    const Mat4 proj = perspective(70, 1024.0f / 768.0f, 0.5f, 500);
    const Viewport viewport{0, 0, 1024, 768};
    for (int i = 0; i < 500; ++i) {
        // view is the inverse of a random rigid pose; the point is picked in eye space with z
        // between -2 and -30, inside the near 0.5 and far 500, so w stays at least 2, and is then
        // carried back to world space.
        const Mat4 view = invertRigid(random.rigid());
        // A point in front of the eye: from eye space back to the world.
        const Vec3 eye(random.uniform(-5, 5), random.uniform(-5, 5), random.uniform(-30, -2));
        const Vec4 world = transform(invertRigid(view), Vec4{eye.x, eye.y, eye.z, 1});
        const Vec3 start(world.x, world.y, world.z);

        Vec3 window;
        ASSERT_TRUE(project(start, view, proj, viewport, window));
        Vec3 back;
        ASSERT_TRUE(unproject(window, view, proj, viewport, back));
        // 0.01 allows for the loss of depth precision at these distances.
        expectNear(back, start, 0.01f);
    }
}

TEST(MatrixMath, UnprojectFailsOnASingularProduct)
{
    Mat4 flat;
    // A zero in row 2, column 2 drops z, making the product with the projection singular, so
    // unproject has nothing to invert.
    flat.at(2, 2) = 0; // squashes z
    Vec3 point;
    EXPECT_FALSE(unproject(Vec3(1, 1, 0.5f), flat, perspective(60, 1, 1, 10), Viewport{0, 0, 100, 100}, point));
}
