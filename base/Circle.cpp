// The outline circle: a unit circle rebuilt only when its number of points changes, placed by one matrix.
#include "base/Circle.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>

namespace base {

namespace {

constexpr float FullTurn = 6.283185f;

// The unit circle of the last call, in the plane whose y axis is the normal.
struct UnitCircle {
    std::unique_ptr<float[]> points; // x, y, z of each point
    int count = 0;
};

const float* unitCircle(int segments)
{
    static UnitCircle cache;
    if (segments != cache.count) {
        cache.points.reset(new float[static_cast<size_t>(segments) * 3]);
        cache.count = segments;
        for (int i = 0; i < segments; ++i) {
            const float angle = static_cast<float>(i) * FullTurn / static_cast<float>(segments);
            cache.points[static_cast<size_t>(i) * 3 + 0] = std::sin(angle);
            cache.points[static_cast<size_t>(i) * 3 + 1] = 0.0f;
            cache.points[static_cast<size_t>(i) * 3 + 2] = std::cos(angle);
        }
    }
    return cache.points.get();
}

} // namespace

void drawCircle(const Vec3& centre, float radius, int segments, const Vec3& normal, const Colour& colour)
{
    if (segments <= 0) return;
    const float* points = unitCircle(segments);
    const Vec3 reference = normal.z > normal.x ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    Vec3 a = normal.cross(reference);
    a.normalise();
    Vec3 b = a.cross(normal);
    b.normalise();
    // Columns a, normal, b and the centre: the unit circle's plane turned onto the circle's.
    const GLfloat placement[16] = {a.x,      a.y,      a.z,      0.0f, normal.x, normal.y, normal.z, 0.0f,
                                   b.x,      b.y,      b.z,      0.0f, centre.x, centre.y, centre.z, 1.0f};
    glPushMatrix();
    glMultMatrixf(placement);
    glScalef(radius, radius, radius);
    glColor4fv(&colour.r);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, points);
    glDrawArrays(GL_LINE_LOOP, 0, segments);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}

} // namespace base
