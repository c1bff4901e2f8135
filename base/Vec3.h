// Three-component float vector of the 3D support.
#pragma once

#include <cmath>

namespace base {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
    void zero() { x = y = z = 0.0f; }

    Vec3 cross(const Vec3& b) const
    {
        return Vec3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    }
    float length() const { return std::sqrt(x * x + y * y + z * z); }

    // A zero vector stays zero instead of turning into NaNs.
    void normalise()
    {
        if (x == 0.0f && y == 0.0f && z == 0.0f) return;
        const float len = length();
        x /= len;
        y /= len;
        z /= len;
    }
};

static_assert(sizeof(Vec3) == 12, "Vec3 is three packed floats");

} // namespace base
