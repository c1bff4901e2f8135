// Camera placement, flight, frustum planes and visibility tests, without OpenGL calls.
#include "base/Camera.h"

#include <SDL_keysym.h>

#include <cmath>

#include "base/Game.h"
#include "base/MatrixMath.h"

namespace base {

namespace {

// The pointer position that a right-button drag turns from: one for the whole program.
int savedPointerX = 0;
int savedPointerY = 0;

Vec3 operator+(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vec3 operator*(const Vec3& a, float s)
{
    return Vec3(a.x * s, a.y * s, a.z * s);
}
Vec3 normalised(Vec3 v)
{
    v.normalise();
    return v;
}

Viewport screenViewport()
{
    Viewport viewport;
    Game::screenSize(viewport.width, viewport.height);
    return viewport;
}

} // namespace

// left keeps its default of 0, so an 800 by 600 screen gives a box from 0 to 800 across and 0 to
// 600 up; the screen size is read only here, not followed later.
Camera::Camera() : kind(Orthographic), bottom(0.0f), near(-1.0f), far(1.0f)
{
    int width = 0;
    int height = 0;
    Game::screenSize(width, height);
    right = static_cast<float>(width);
    top = static_cast<float>(height);
}

Camera::Camera(float fovDegrees, float aspectRatio, float nearDistance, float farDistance)
    : kind(Perspective), fov(fovDegrees), aspect(aspectRatio), near(nearDistance), far(farDistance)
{
}

Camera::Camera(float leftSide, float rightSide, float bottomSide, float topSide, float nearDistance, float farDistance)
    : kind(Frustum), left(leftSide), right(rightSide), bottom(bottomSide), top(topSide), near(nearDistance),
      far(farDistance)
{
}

// Only the top three cells of columns 0 to 2 are written; the fourth row and column of orientation
// stay as they were.
void Camera::setAxes(const Vec3& x, const Vec3& y, const Vec3& z)
{
    const Vec3 axes[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        orientation.m[4 * c] = axes[c].x;
        orientation.m[4 * c + 1] = axes[c].y;
        orientation.m[4 * c + 2] = axes[c].z;
    }
}

// z points from target to eye, so the camera looks along -z; y is rebuilt as z × x, so the three
// axes come out unit length and at right angles even when up is tilted. An up parallel to eye -
// target gives a zero cross product for x.
void Camera::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up)
{
    position = eye;
    const Vec3 z = normalised(eye - target);
    const Vec3 u = normalised(up);
    const Vec3 x = normalised(u.cross(z));
    const Vec3 y = normalised(z.cross(x));
    setAxes(x, y, z);
}

// Each case turns two axes in their common plane and rebuilds the third by cross product, keeping
// the frame orthonormal. For axis 0 the new z is y sin + z cos; angle 0 gives s 0 and k 1 and
// leaves every axis unchanged.
void Camera::rotate(int axis, float angle)
{
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    const Vec3 x = xAxis();
    const Vec3 y = yAxis();
    const Vec3 z = zAxis();
    switch (axis) {
    case 0: {
        const Vec3 turnedZ = normalised(y * s + z * k);
        setAxes(x, turnedZ.cross(x), turnedZ);
        break;
    }
    case 1: {
        const Vec3 turnedZ = normalised(x * s + z * k);
        setAxes(y.cross(turnedZ), y, turnedZ);
        break;
    }
    case 2: {
        const Vec3 turnedX = normalised(x * k + y * s);
        setAxes(turnedX, z.cross(turnedX), z);
        break;
    }
    default: break;
    }
}

// The angles give an absolute direction, not an added turn; lookAt keeps position and levels
// against world up, which a pitch of ±90 degrees makes parallel to the view. Roll turns last,
// about the new z.
void Camera::setAngles(float pitch, float yaw, float roll)
{
    const Vec3 direction(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    lookAt(position, position + direction, Vec3(0, 1, 0));
    if (roll != 0.0f) rotate(2, roll);
}

void Camera::fly(float dt, float moveSpeed, float lookSpeed, const Vec3* up)
{
    // Later key tests overwrite earlier ones, so up with down moves backwards and left with right
    // moves right; movement follows the camera's own axes, so forward also follows the pitch.
    float forward = 0.0f;
    float sideways = 0.0f;
    if (Game::keyHeld(SDLK_UP) || Game::keyHeld(SDLK_w)) forward = -moveSpeed * dt;
    if (Game::keyHeld(SDLK_DOWN) || Game::keyHeld(SDLK_s)) forward = moveSpeed * dt;
    if (Game::keyHeld(SDLK_LEFT) || Game::keyHeld(SDLK_a)) sideways = -moveSpeed * dt;
    if (Game::keyHeld(SDLK_RIGHT) || Game::keyHeld(SDLK_d)) sideways = moveSpeed * dt;
    position = position + zAxis() * forward + xAxis() * sideways;

    int pointerX = 0;
    int pointerY = 0;
    const uint8_t buttons = Game::mouseState(pointerX, pointerY);
    constexpr uint8_t MiddleButton = 2;
    constexpr uint8_t RightButton = 4;
    // While dragging, the pointer is warped back to the saved point each frame, so every offset is
    // measured from that point; the point follows the pointer only while the button is up. A 10
    // pixel move right at lookSpeed 0.01 turns -0.1 radians about y.
    if (buttons & RightButton) {
        if (pointerX != savedPointerX) rotate(1, static_cast<float>(savedPointerX - pointerX) * lookSpeed);
        if (pointerY != savedPointerY) rotate(0, static_cast<float>(savedPointerY - pointerY) * lookSpeed);
        if (up) lookAt(position, position - zAxis(), *up);
        Game::warpMouse(savedPointerX, savedPointerY);
    } else {
        savedPointerX = pointerX;
        savedPointerY = pointerY;
    }

    constexpr float ZoomSpeed = 40.0f; // degrees a second
    constexpr float NarrowestFov = 20.0f;
    constexpr float WidestFov = 90.0f;
    // With dt 0.5 at fov 30 and the middle button held, fov would drop to 10 and is clamped to 20.
    if (buttons & MiddleButton) {
        if (fov > NarrowestFov) fov -= ZoomSpeed * dt;
        if (fov < NarrowestFov) fov = NarrowestFov;
    } else {
        if (fov < WidestFov) fov += ZoomSpeed * dt;
        if (fov > WidestFov) fov = WidestFov;
    }
}

void Camera::buildProjection()
{
    switch (kind) {
    case Orthographic: projection = ortho(left, right, bottom, top, near, far); break;
    case Perspective: projection = perspective(fov, aspect, near, far); break;
    case Frustum: projection = frustum(left, right, bottom, top, near, far); break;
    default: break;
    }
}

Mat4 Camera::rotationMatrix() const
{
    Mat4 rotation;
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) rotation.at(row, c) = orientation.at(c, row);
    }
    return rotation;
}

Mat4 Camera::viewMatrix() const
{
    Mat4 placement = orientation;
    placement.m[12] = position.x;
    placement.m[13] = position.y;
    placement.m[14] = position.z;
    return invertRigid(placement);
}

// Each clip inequality -w ≤ x ≤ w gives two planes, row 3 plus or minus row 0, and rows 1 and 2
// give the other four likewise. projection must already be built, and this must run again after
// the camera moves. Normalising makes distance a true length, which sphereVisible compares with
// the radius.
void Camera::updateFrustum()
{
    viewProjection = multiply(projection, viewMatrix());
    const Mat4& m = viewProjection;
    const auto row = [&m](int i) { return Plane{m.at(i, 0), m.at(i, 1), m.at(i, 2), m.at(i, 3)}; };
    const Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const auto sum = [](const Plane& p, const Plane& q, float sign) {
        return Plane{p.a + sign * q.a, p.b + sign * q.b, p.c + sign * q.c, p.d + sign * q.d};
    };
    planes_[Left] = sum(r3, r0, 1.0f);
    planes_[Right] = sum(r3, r0, -1.0f);
    planes_[Bottom] = sum(r3, r1, 1.0f);
    planes_[Top] = sum(r3, r1, -1.0f);
    planes_[Near] = sum(r3, r2, 1.0f);
    planes_[Far] = sum(r3, r2, -1.0f);
    for (Plane& p : planes_) {
        const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        // A degenerate projection gives planes without a normal; dividing them would only make NaNs.
        if (length == 0.0f) continue;
        p.a /= length;
        p.b /= length;
        p.c /= length;
        p.d /= length;
    }
}

// Plane i owns bit 2 << i, so AllPlanes (126) is bits 1 to 6. A point cannot straddle, so only
// Outside or Inside comes back; a point exactly on a plane counts as inside.
int Camera::pointVisible(const Vec3& p, int mask) const
{
    if (mask == Outside || mask == Inside) return mask;
    for (int i = 0; i < PlaneCount; ++i) {
        if ((mask & (2 << i)) && planes_[i].distance(p) < 0.0f) return Outside;
    }
    return Inside;
}

// A plane with d ≥ radius has the whole sphere in front of it, so its bit is dropped and a child
// given the returned mask skips that test. With radius 2, distance 1 to the left plane and 5 to
// the rest leave mask 2, the left plane's bit.
int Camera::sphereVisible(const Vec3& centre, float radius, int mask) const
{
    if (mask == Outside || mask == Inside) return mask;
    for (int i = 0; i < PlaneCount; ++i) {
        const int bit = 2 << i;
        if (!(mask & bit)) continue;
        const float d = planes_[i].distance(centre);
        if (d <= -radius) return Outside;
        if (d >= radius) mask &= ~bit;
    }
    return mask == 0 ? Inside : mask;
}

// farthest and nearest are the corners of greatest and least distance along the plane's normal.
// For the plane x ≥ 0 and a box from x -3 to -1, farthest has x -1 and distance -1, so Outside. A
// box only touching a plane from behind is outside too.
int Camera::boxVisible(const Box& box, int mask) const
{
    if (mask == Outside || mask == Inside) return mask;
    for (int i = 0; i < PlaneCount; ++i) {
        const int bit = 2 << i;
        if (!(mask & bit)) continue;
        const Plane& p = planes_[i];
        const Vec3 farthest(p.a > 0 ? box.maxX : box.minX, p.b > 0 ? box.maxY : box.minY, p.c > 0 ? box.maxZ : box.minZ);
        const Vec3 nearest(p.a > 0 ? box.minX : box.maxX, p.b > 0 ? box.minY : box.maxY, p.c > 0 ? box.minZ : box.maxZ);
        if (p.distance(farthest) <= 0.0f) return Outside;
        if (p.distance(nearest) > 0.0f) mask &= ~bit;
    }
    return mask == 0 ? Inside : mask;
}

// Uses the stored projection, so buildProjection or applyProjection must have run first; a failed
// projection and a real window point at (0, 0, 0) give the same result.
Vec3 Camera::project(const Vec3& point) const
{
    Vec3 window;
    return base::project(point, viewMatrix(), projection, screenViewport(), window) ? window : Vec3();
}

Vec3 Camera::unproject(const Vec3& window) const
{
    Vec3 point;
    return base::unproject(window, viewMatrix(), projection, screenViewport(), point) ? point : Vec3();
}

} // namespace base
