// The camera without a window: placement, turning, frustum planes and culling, window projection and free flight.
#include <gtest/gtest.h>

#include <SDL_keysym.h>

#include <cmath>

#include "base/Camera.h"
#include "base/Game.h"
#include "tests/support/ScriptedPlatform.h"

using base::Box;
using base::Camera;
using base::Game;
using base::Vec3;
using testing_support::ScriptedPlatform;

namespace {

constexpr float Tolerance = 1e-5f;

void expectVec(const Vec3& got, const Vec3& want, float tolerance = Tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

void expectSameAxes(const Camera& a, const Camera& b, float tolerance = Tolerance)
{
    expectVec(a.xAxis(), b.xAxis(), tolerance);
    expectVec(a.yAxis(), b.yAxis(), tolerance);
    expectVec(a.zAxis(), b.zAxis(), tolerance);
}

// Bits of the visibility masks, one per plane.
constexpr int LeftBit = 2, NearBit = 32;

struct CameraFixture : ::testing::Test {
    ScriptedPlatform platform;
    Game game{1024, 768, 32, false, platform};

    // At the origin looking down -z; 90 degrees square: at distance d it sees |x| <= d and |y| <= d,
    // from 1 to 100 units away.
    static Camera knownCamera()
    {
        Camera camera(90.0f, 1.0f, 1.0f, 100.0f);
        camera.lookAt(Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0));
        camera.buildProjection();
        camera.updateFrustum();
        return camera;
    }
};

} // namespace

TEST_F(CameraFixture, ConstructorsSetTheirKindAndDefinedDefaults)
{
    const Camera screen;
    EXPECT_EQ(screen.kind, Camera::Orthographic);
    EXPECT_EQ(screen.right, 1024.0f);
    EXPECT_EQ(screen.top, 768.0f);
    EXPECT_EQ(screen.near, -1.0f);
    EXPECT_EQ(screen.far, 1.0f);
    EXPECT_EQ(screen.fov, 90.0f); // unused by this kind, but defined
    for (int i = 0; i < 6; ++i) EXPECT_EQ(screen.plane(i).a + screen.plane(i).b + screen.plane(i).c, 0.0f);

    const Camera frustum(-1, 1, -2, 2, 1, 50);
    EXPECT_EQ(frustum.kind, Camera::Frustum);
    EXPECT_EQ(frustum.bottom, -2.0f);
    EXPECT_EQ(frustum.aspect, 1.0f);
    const Camera perspective(60, 2, 1, 50);
    EXPECT_EQ(perspective.kind, Camera::Perspective);
    EXPECT_EQ(perspective.left, 0.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(perspective.orientation.m[i], i % 5 == 0 ? 1.0f : 0.0f);
}

TEST_F(CameraFixture, LookAtBuildsAxesAndLeavesZeroAxesForAParallelUp)
{
    Camera camera(90, 1, 1, 100);
    camera.lookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0));
    expectVec(camera.xAxis(), Vec3(1, 0, 0));
    expectVec(camera.yAxis(), Vec3(0, 1, 0));
    expectVec(camera.zAxis(), Vec3(0, 0, 1));
    expectVec(camera.position, Vec3(0, 0, 10));

    camera.lookAt(Vec3(0, 5, 0), Vec3(0, 0, 0), Vec3(0, 3, 0));
    expectVec(camera.xAxis(), Vec3(0, 0, 0));
    expectVec(camera.yAxis(), Vec3(0, 0, 0));
    expectVec(camera.zAxis(), Vec3(0, 1, 0));
}

TEST_F(CameraFixture, RotateTurnsAboutOwnAxesAndBack)
{
    Camera camera(90, 1, 1, 100);
    camera.setAngles(0.3f, -0.7f, 0.2f);
    const Camera start = camera;
    for (int axis = 0; axis < 3; ++axis) {
        camera.rotate(axis, 0.4f);
        camera.rotate(axis, -0.4f);
        expectSameAxes(camera, start);
    }
    const Camera before = camera;
    camera.rotate(5, 1.0f);
    camera.rotate(-1, 1.0f);
    expectSameAxes(camera, before, 0.0f);

    // A quarter turn about y from looking down -z looks down -x.
    camera.lookAt(Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0));
    camera.rotate(1, static_cast<float>(M_PI / 2));
    expectVec(camera.zAxis(), Vec3(1, 0, 0));
    expectVec(camera.xAxis(), Vec3(0, 0, -1));
}

TEST_F(CameraFixture, SetAnglesLooksAlongPlusZAtZeroAndRolls)
{
    Camera camera(90, 1, 1, 100);
    camera.position = Vec3(1, 2, 3);
    camera.setAngles(0, 0, 0);
    expectVec(camera.zAxis(), Vec3(0, 0, -1)); // z points backwards, away from +z
    expectVec(camera.position, Vec3(1, 2, 3));
    camera.setAngles(0, static_cast<float>(M_PI / 2), static_cast<float>(M_PI / 2));
    expectVec(camera.zAxis(), Vec3(-1, 0, 0)); // looking along +x
    expectVec(camera.xAxis(), Vec3(0, 1, 0));  // rolled a quarter turn
}

TEST_F(CameraFixture, PointsSpheresAndBoxesAgainstAKnownFrustum)
{
    const Camera camera = knownCamera();
    const int all = Camera::AllPlanes;

    struct PointCase {
        Vec3 p;
        int mask;
        int expected;
    };
    const PointCase points[] = {
        {{0, 0, -5}, all, 1},
        {{-6, 0, -5}, all, 0},   // left of the left plane
        {{6, 0, -5}, all, 0},    // right
        {{0, -6, -5}, all, 0},   // below
        {{0, 6, -5}, all, 0},    // above
        {{0, 0, -0.5f}, all, 0}, // nearer than near
        {{0, 0, -150}, all, 0},  // beyond far
        {{0, 0, 5}, all, 0},     // behind the eye
        {{-6, 0, -5}, all & ~LeftBit, 1}, // the plane it fails is not tested
        {{0, 0, 5}, 1, 1},       // masks 0 and 1 come back untested
        {{0, 0, -5}, 0, 0},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(camera.pointVisible(c.p, c.mask), c.expected) << c.p.x << "," << c.p.y << "," << c.p.z;
    }

    struct SphereCase {
        Vec3 centre;
        float radius;
        int mask;
        int expected;
    };
    const SphereCase spheres[] = {
        {{0, 0, -50}, 1, all, 1},
        {{-6, 0, -5}, 0.5f, all, 0},  // wholly left
        {{-5, 0, -5}, 1, all, LeftBit}, // centred on the left plane
        {{-5, 0, -5}, 1, all & ~LeftBit, 1},
        {{0, 0, -99.5f}, 1, all, 64}, // through the far plane
        // Around the eye and past the near plane: straddles every plane but the far one.
        {{0, 0, 0}, 2, all, all & ~64},
        {{0, 0, 500}, 1, 1, 1},
        {{0, 0, -50}, 1, 0, 0},
    };
    for (const SphereCase& c : spheres) {
        EXPECT_EQ(camera.sphereVisible(c.centre, c.radius, c.mask), c.expected)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
    }

    struct BoxCase {
        Box box;
        int mask;
        int expected;
    };
    const BoxCase boxes[] = {
        {{-1, -1, -11, 1, 1, -9}, all, 1},
        {{-1, -1, 1, 1, 1, 3}, all, 0},              // wholly behind the camera
        {{-20, -1, -11, -12, 1, -9}, all, 0},         // wholly left
        {{-0.2f, -0.2f, -2, 0.2f, 0.2f, -0.5f}, all, NearBit}, // through the near plane
        {{-20, -1, -11, 0, 1, -9}, all, LeftBit},     // through the left plane
        {{-20, -1, -11, 0, 1, -9}, all & ~LeftBit, 1},
        {{-1, -1, 1, 1, 1, 3}, 1, 1},
    };
    for (const BoxCase& c : boxes) {
        EXPECT_EQ(camera.boxVisible(c.box, c.mask), c.expected)
            << c.box.minX << "," << c.box.minY << "," << c.box.minZ << " to " << c.box.maxX << "," << c.box.maxY << "," << c.box.maxZ;
    }
}

TEST_F(CameraFixture, FrustumPlanesAreUnitNormalsAndDegenerateOnesStayFinite)
{
    Camera camera = knownCamera();
    for (int i = 0; i < 6; ++i) {
        const base::Plane& p = camera.plane(i);
        EXPECT_NEAR(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c), 1.0f, Tolerance) << i;
    }
    EXPECT_EQ(camera.planes(), &camera.plane(0));

    // A projection that collapses everything gives planes without a normal: they stay as they came.
    for (float& element : camera.projection.m) element = 0.0f;
    camera.updateFrustum();
    for (int i = 0; i < 6; ++i) {
        const base::Plane& p = camera.plane(i);
        EXPECT_EQ(p.a, 0.0f);
        EXPECT_EQ(p.b, 0.0f);
        EXPECT_EQ(p.c, 0.0f);
        EXPECT_EQ(p.d, 0.0f);
    }
}

TEST_F(CameraFixture, ProjectThenUnprojectReturnsThePoint)
{
    Camera camera(60.0f, 1024.0f / 768.0f, 1.0f, 1000.0f);
    camera.lookAt(Vec3(3, 4, 20), Vec3(1, -1, 0), Vec3(0, 1, 0));
    camera.buildProjection();

    const Vec3 target = camera.project(Vec3(1, -1, 0));
    EXPECT_NEAR(target.x, 512.0f, 1e-3f); // what the camera looks at lies at the window centre
    EXPECT_NEAR(target.y, 384.0f, 1e-3f);
    for (const Vec3& point : {Vec3(1, -1, 0), Vec3(-5, 2, 3), Vec3(10, 10, -40)}) {
        const Vec3 window = camera.project(point);
        expectVec(camera.unproject(window), point, 2e-3f);
    }
    // A point in the eye's plane has no window position.
    expectVec(camera.project(camera.position), Vec3(0, 0, 0), 0.0f);
}

TEST_F(CameraFixture, FlyMovesWithKeysDownWinning)
{
    struct MoveCase {
        int keys[2];
        Vec3 expected;
    };
    // Looking down -z from (0, 0, 10); 10 units a second for half a second.
    const MoveCase moves[] = {
        {{SDLK_UP, 0}, {0, 0, 5}},
        {{SDLK_w, 0}, {0, 0, 5}},
        {{SDLK_UP, SDLK_DOWN}, {0, 0, 15}}, // Down wins: backwards
        {{SDLK_s, 0}, {0, 0, 15}},
        {{SDLK_RIGHT, 0}, {5, 0, 10}},
        {{SDLK_a, SDLK_d}, {5, 0, 10}},
        {{SDLK_LEFT, SDLK_UP}, {-5, 0, 5}},
    };
    for (const MoveCase& c : moves) {
        Camera camera(90, 1, 1, 100);
        camera.lookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0));
        for (int key : c.keys) {
            if (key) platform.keyDown(key);
        }
        camera.fly(0.5f, 10.0f, 0.01f, nullptr);
        for (int key : c.keys) {
            if (key) platform.keyUp(key);
        }
        expectVec(camera.position, c.expected);
    }
}

TEST_F(CameraFixture, RightDragTurnsByThePointerDeltaAndWarpsBack)
{
    Camera camera(90, 1, 1, 100);
    camera.lookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0));
    platform.movePointer(100, 100); // 100 pixels below the top row: screen y 668
    camera.fly(0.1f, 1.0f, 0.01f, nullptr); // no button: the pointer position is saved
    EXPECT_EQ(platform.warpX, -1);

    platform.buttonDown(3);
    platform.movePointer(110, 90); // right by 10, up by 10
    Camera expected = camera;
    camera.fly(0.1f, 1.0f, 0.01f, nullptr);
    expected.rotate(1, -0.1f);
    expected.rotate(0, -0.1f);
    expectSameAxes(camera, expected);
    EXPECT_EQ(platform.warpX, 100);
    EXPECT_EQ(platform.warpY, 100);

    // With an up vector the turn is levelled: the x axis stays horizontal.
    const Vec3 up(0, 1, 0);
    camera.fly(0.1f, 1.0f, 0.01f, &up);
    EXPECT_NEAR(camera.xAxis().y, 0.0f, Tolerance);
    EXPECT_NEAR(camera.xAxis().length(), 1.0f, Tolerance);
}

TEST_F(CameraFixture, MiddleButtonZoomsInToTwentyAndReleaseWidensToNinety)
{
    Camera camera; // the zoom changes fov whatever the kind
    platform.buttonDown(2);
    camera.fly(0.5f, 1.0f, 0.01f, nullptr);
    EXPECT_FLOAT_EQ(camera.fov, 70.0f);
    camera.fly(1.0f, 1.0f, 0.01f, nullptr);
    EXPECT_FLOAT_EQ(camera.fov, 30.0f);
    camera.fly(1.0f, 1.0f, 0.01f, nullptr);
    EXPECT_FLOAT_EQ(camera.fov, 20.0f);

    platform.buttonUp(2);
    camera.fly(0.25f, 1.0f, 0.01f, nullptr);
    EXPECT_FLOAT_EQ(camera.fov, 30.0f);
    camera.fly(1.5f, 1.0f, 0.01f, nullptr);
    EXPECT_FLOAT_EQ(camera.fov, 90.0f);
    camera.fov = 120.0f; // set wider by hand: narrowed to 90 at once
    camera.fly(0.01f, 1.0f, 0.01f, nullptr);
    EXPECT_FLOAT_EQ(camera.fov, 90.0f);
}
