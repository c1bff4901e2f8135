// 4x4 float matrix stored column-major, as glLoadMatrixf and glMultMatrixf take it.
#pragma once

namespace base {

struct Mat4 {
    // Element (row r, column c) is m[c * 4 + r].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
    const float* data() const { return m; }
};

static_assert(sizeof(Mat4) == 64, "Mat4 is sixteen packed floats");

} // namespace base
