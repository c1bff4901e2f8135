// Products, inversion, projection matrices and window projection of 4x4 float matrices.
#pragma once

#include <cstdint>

#include "base/Mat4.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

namespace base {

// A window rectangle in pixels, origin at the bottom left, as glGetIntegerv(GL_VIEWPORT) gives it.
struct Viewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// a x b: b is applied first to a column vector.
Mat4 multiply(const Mat4& a, const Mat4& b);
// m x v.
Vec4 transform(const Mat4& m, const Vec4& v);
// false when m is singular; out is then unspecified.
bool invert(const Mat4& m, Mat4& out);

Mat4 ortho(float left, float right, float bottom, float top, float near, float far);
Mat4 frustum(float left, float right, float bottom, float top, float near, float far);
// fovY in degrees.
Mat4 perspective(float fovY, float aspect, float near, float far);
// Columns x, y, z as directions and origin as the translation.
Mat4 fromBasis(const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& origin);
// Inverse of a rotation plus translation; m's fourth row is not read.
Mat4 invertRigid(const Mat4& m);

// World point to window coordinates; takes the clip w as -eye z, as a perspective projection gives it.
// false for a point in the eye's plane.
bool project(const Vec3& point, const Mat4& model, const Mat4& proj, const Viewport& viewport, Vec3& window);
// Window coordinates (depth 0 to 1) back to a world point; false when proj x model is singular or the
// point lies at infinity.
bool unproject(const Vec3& window, const Mat4& model, const Mat4& proj, const Viewport& viewport, Vec3& point);

} // namespace base
