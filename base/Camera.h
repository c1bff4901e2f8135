// The 3D camera: placement, projection, free flight, frustum culling and window projection.
#pragma once

#include <cstdint>

#include "base/Mat4.h"
#include "base/Vec3.h"

namespace base {

// a x + b y + c z + d >= 0 on the inner side; (a, b, c) is the unit normal pointing inwards.
struct Plane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    float distance(const Vec3& p) const { return a * p.x + b * p.y + c * p.z + d; }
};

// An axis-aligned box: min x, min y, min z, max x, max y, max z.
struct Box {
    float minX, minY, minZ;
    float maxX, maxY, maxZ;
};

class Camera {
public:
    enum Kind : int32_t { Orthographic = 0, Perspective = 1, Frustum = 2 };
    enum PlaneIndex { Left, Right, Bottom, Top, Near, Far, PlaneCount };
    // Visibility masks: bit i + 1 stands for plane i.
    static constexpr int AllPlanes = 126;
    static constexpr int Outside = 0;
    static constexpr int Inside = 1;

    // Orthographic over the whole screen: 0 to width, 0 to height, near -1, far 1.
    Camera();
    Camera(float fovDegrees, float aspectRatio, float nearDistance, float farDistance);
    // A perspective frustum from its sides at the near distance.
    Camera(float leftSide, float rightSide, float bottomSide, float topSide, float nearDistance, float farDistance);
    virtual ~Camera() = default;

    void lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);
    // Turns about the camera's own x (0), y (1) or z (2) axis by angle radians; other axes do nothing.
    void rotate(int axis, float angle);
    // Looks along (sin yaw cos pitch, sin pitch, cos yaw cos pitch), then rolls; pitch 0 and yaw 0 look along +z.
    void setAngles(float pitch, float yaw, float roll);
    // One frame of free flight from the keyboard (arrows or W, A, S, D), a right-button drag to turn,
    // and the middle button to zoom in (fov down to 20, back up to 90 when released, 40 degrees a
    // second). With up given, the camera is levelled against it after turning.
    void fly(float dt, float moveSpeed, float lookSpeed, const Vec3* up);

    // Builds projection for the kind and loads it; the caller has selected the projection mode.
    void applyProjection();
    // Loads the view rotation without translation; the caller has selected the model-view mode.
    void applyRotation() const;
    // Moves the world by -position.
    void applyTranslation() const;

    // Builds projection for the kind; any other kind keeps it as it was.
    void buildProjection();
    // The matrix applyRotation loads: rows 0 to 2 are the x, y and z axes.
    Mat4 rotationMatrix() const;
    // World to eye space.
    Mat4 viewMatrix() const;
    // Rebuilds viewProjection and the planes from projection and the placement.
    void updateFrustum();
    const Plane& plane(int i) const { return planes_[i]; }
    const Plane* planes() const { return planes_; }

    // 0 outside, 1 wholly inside, otherwise the mask of the planes still straddled. Only the planes
    // in mask are tested; a mask of 0 or 1 comes back unchanged.
    int pointVisible(const Vec3& p, int mask) const;
    int sphereVisible(const Vec3& centre, float radius, int mask) const;
    int boxVisible(const Box& box, int mask) const;

    // World point to window coordinates over the whole screen, and back; (0, 0, 0) when that fails.
    Vec3 project(const Vec3& point) const;
    Vec3 unproject(const Vec3& window) const;

    Vec3 xAxis() const { return column(0); }
    Vec3 yAxis() const { return column(1); }
    Vec3 zAxis() const { return column(2); }

    int32_t kind;
    // Fields a kind does not use keep these values.
    float fov = 90.0f; // vertical, degrees
    float aspect = 1.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float near = 0.0f;
    float far = 0.0f;
    Vec3 position;
    Mat4 orientation;    // columns 0 to 2: right, up and backwards, in world coordinates
    Mat4 projection;     // last built by buildProjection
    Mat4 viewProjection; // projection x view, built by updateFrustum

private:
    Vec3 column(int c) const { return Vec3(orientation.m[4 * c], orientation.m[4 * c + 1], orientation.m[4 * c + 2]); }
    void setAxes(const Vec3& x, const Vec3& y, const Vec3& z);

    Plane planes_[PlaneCount]; // left, right, bottom, top, near, far
};

} // namespace base
