// Products, inversion, projection matrices and window projection of 4x4 float matrices.
#include "base/MatrixMath.h"

#include <cmath>

namespace base {

namespace {

// A Mat4 starts as the identity, so every element must be overwritten to get zero.
Mat4 zeroMatrix()
{
    Mat4 m;
    for (float& element : m.m) element = 0.0f;
    return m;
}

} // namespace

// Applying a * b to a vector applies b first, then a.
Mat4 multiply(const Mat4& a, const Mat4& b)
{
    Mat4 out;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, column);
            out.at(row, column) = sum;
        }
    }
    return out;
}

// Computes the matrix times the column vector, m * v, row by row.
Vec4 transform(const Mat4& m, const Vec4& v)
{
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int row = 0; row < 4; ++row) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += m.at(row, k) * in[k];
        out[row] = sum;
    }
    return Vec4{out[0], out[1], out[2], out[3]};
}

bool invert(const Mat4& m, Mat4& out)
{
    // The augmented array [m | I]; rows stay where they are and pivotRow records the elimination order,
    // so "upper" in the tie rule always means upper in m.
    float rows[4][8];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            rows[row][column] = m.at(row, column);
            rows[row][column + 4] = row == column ? 1.0f : 0.0f;
        }
    }
    int pivotRow[4];
    bool used[4] = {false, false, false, false};

    for (int column = 0; column < 4; ++column) {
        int best = -1;
        for (int row = 0; row < 4; ++row) {
            if (used[row]) continue;
            // Only a strictly larger magnitude replaces best, so on a tie the upper row stays the
            // pivot.
            if (best < 0 || std::fabs(rows[row][column]) > std::fabs(rows[best][column])) best = row;
        }
        const float pivot = rows[best][column];
        // An exact zero pivot means every unused row is zero in this column, so m is singular.
        // Pivots that are merely tiny are still used.
        if (pivot == 0.0f) return false;
        used[best] = true;
        pivotRow[column] = best;
        for (int row = 0; row < 4; ++row) {
            if (used[row]) continue;
            const float factor = rows[row][column] / pivot;
            // Elimination starts at column + 1, so the eliminated entries keep stale values. Those
            // entries are never read again.
            for (int k = column + 1; k < 8; ++k) rows[row][k] -= factor * rows[best][k];
        }
    }

    // Back substitution runs from the last column. Each pivot row is scaled so its pivot acts as
    // 1, then that column is cleared from the earlier pivot rows. Only the right half (k 4 to 7)
    // changes, since the left half is not read later.
    for (int column = 3; column >= 0; --column) {
        float* pivot = rows[pivotRow[column]];
        const float scale = 1.0f / pivot[column];
        for (int k = 4; k < 8; ++k) pivot[k] *= scale;
        for (int above = 0; above < column; ++above) {
            float* row = rows[pivotRow[above]];
            const float factor = row[column];
            for (int k = 4; k < 8; ++k) row[k] -= factor * pivot[k];
        }
    }

    for (int row = 0; row < 4; ++row) {
        // Row i of the inverse is the right half of column i's pivot row, which undoes the row
        // order that pivoting chose.
        for (int column = 0; column < 4; ++column) out.at(row, column) = rows[pivotRow[row]][column + 4];
    }
    return true;
}

Mat4 ortho(float left, float right, float bottom, float top, float near, float far)
{
    Mat4 m = zeroMatrix();
    // Equal left and right, bottom and top, or near and far divide by zero. For example, ortho(0,
    // 800, 0, 600, -1, 1) maps x 800 to 1 and y 0 to -1.
    m.m[0] = 2.0f / (right - left);
    m.m[5] = 2.0f / (top - bottom);
    m.m[10] = -2.0f / (far - near);
    m.m[12] = -(right + left) / (right - left);
    m.m[13] = -(top + bottom) / (top - bottom);
    m.m[14] = -(far + near) / (far - near);
    m.m[15] = 1.0f;
    return m;
}

Mat4 frustum(float left, float right, float bottom, float top, float near, float far)
{
    Mat4 m = zeroMatrix();
    m.m[0] = 2.0f * near / (right - left);
    m.m[5] = 2.0f * near / (top - bottom);
    m.m[8] = (right + left) / (right - left);
    m.m[9] = (top + bottom) / (top - bottom);
    m.m[10] = -(far + near) / (far - near);
    // m[11] = -1 makes the clip w of a point equal to minus its eye z.
    m.m[11] = -1.0f;
    m.m[14] = -2.0f * far * near / (far - near);
    return m;
}

Mat4 perspective(float fovY, float aspect, float near, float far)
{
    // fovY is in degrees, and 0.017453292 is pi/180. With fovY 90, f = 1/tan(45°) = 1.
    const float f = 1.0f / std::tan(fovY * 0.017453292f * 0.5f);
    Mat4 m = zeroMatrix();
    m.m[0] = f / aspect;
    m.m[5] = f;
    // (far + near)/(near - far) equals frustum's -(far + near)/(far - near) for a symmetric
    // volume.
    m.m[10] = (far + near) / (near - far);
    m.m[11] = -1.0f;
    m.m[14] = 2.0f * far * near / (near - far);
    return m;
}

// The axes and the origin become the columns, with bottom row 0 0 0 1. The result maps local
// coordinates in that basis into the space the vectors are given in.
Mat4 fromBasis(const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& origin)
{
    Mat4 m;
    const Vec3* columns[4] = {&x, &y, &z, &origin};
    for (int column = 0; column < 4; ++column) {
        m.at(0, column) = columns[column]->x;
        m.at(1, column) = columns[column]->y;
        m.at(2, column) = columns[column]->z;
        m.at(3, column) = column == 3 ? 1.0f : 0.0f;
    }
    return m;
}

// The upper 3x3 is assumed to be a rotation: its transpose is used as its inverse, and the
// translation t becomes -Rᵀt.
Mat4 invertRigid(const Mat4& m)
{
    Mat4 out;
    const float t[3] = {m.m[12], m.m[13], m.m[14]};
    for (int row = 0; row < 3; ++row) {
        const float* c = &m.m[row * 4]; // column `row` of m becomes row `row` of the result
        out.at(row, 0) = c[0];
        out.at(row, 1) = c[1];
        out.at(row, 2) = c[2];
        out.at(row, 3) = -(c[0] * t[0] + c[1] * t[1] + c[2] * t[2]);
    }
    out.at(3, 0) = 0.0f;
    out.at(3, 1) = 0.0f;
    out.at(3, 2) = 0.0f;
    out.at(3, 3) = 1.0f;
    return out;
}

bool project(const Vec3& point, const Mat4& model, const Mat4& proj, const Viewport& viewport, Vec3& window)
{
    const Vec4 eye = transform(model, Vec4{point.x, point.y, point.z, 1.0f});
    const Vec4 clip = transform(proj, eye);
    // w is -eye.z, which is the clip w of frustum and perspective matrices. A point in the eye's z
    // = 0 plane returns false.
    const float w = -eye.z;
    if (w == 0.0f) return false;
    const float nx = clip.x / w;
    const float ny = clip.y / w;
    const float nz = clip.z / w;
    // Normalised -1 to 1 maps across the viewport. With viewport x 0 and width 800, nx 0 gives
    // window x 400.
    window.x = static_cast<float>(viewport.width) * (nx * 0.5f + 0.5f) + static_cast<float>(viewport.x);
    window.y = static_cast<float>(viewport.height) * (ny * 0.5f + 0.5f) + static_cast<float>(viewport.y);
    window.z = (nz + 1.0f) * 0.5f;
    return true;
}

bool unproject(const Vec3& window, const Mat4& model, const Mat4& proj, const Viewport& viewport, Vec3& point)
{
    Mat4 inverse;
    // proj * model is inverted so that one transform goes from normalised coordinates straight
    // back to object space. The result is false when that product is singular.
    if (!invert(multiply(proj, model), inverse)) return false;
    const Vec4 v{
        (window.x - static_cast<float>(viewport.x)) / static_cast<float>(viewport.width) * 2.0f - 1.0f,
        (window.y - static_cast<float>(viewport.y)) / static_cast<float>(viewport.height) * 2.0f - 1.0f,
        window.z * 2.0f - 1.0f,
        1.0f,
    };
    const Vec4 o = transform(inverse, v);
    // w 0 means the window point maps to infinity, so no object point exists and the result is
    // false.
    if (o.w == 0.0f) return false;
    point.x = o.x / o.w;
    point.y = o.y / o.w;
    point.z = o.z / o.w;
    return true;
}

} // namespace base
