// Two-component float vector used for screen and world positions; its layout lies inside wire records.
#pragma once

#include <cmath>

namespace base {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}

    // Unit direction of angle theta, measured from +y towards +x.
    static Vec2 fromAngle(float theta) { return Vec2(std::sin(theta), std::cos(theta)); }

    void set(float x_, float y_) { x = x_; y = y_; }
    void zero() { x = 0.0f; y = 0.0f; }

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }

    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    float length() const { return std::sqrt(x * x + y * y); }

    // A zero vector stays zero instead of turning into NaNs.
    void normalise()
    {
        if (x == 0.0f && y == 0.0f) return;
        const float len = length();
        x /= len;
        y /= len;
    }
};

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

inline float distanceSquared(const Vec2& a, const Vec2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

static_assert(sizeof(Vec2) == 8, "Vec2 is part of wire records");

} // namespace base
