// Four-component float vector: a homogeneous point or direction of the 3D support.
#pragma once

namespace base {

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

static_assert(sizeof(Vec4) == 16, "Vec4 is four packed floats");

} // namespace base
