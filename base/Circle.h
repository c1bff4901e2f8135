// Outline circles in any plane, drawn from a cached unit circle.
#pragma once

#include "base/Colour.h"
#include "base/Vec3.h"

namespace base {

// Draws the outline of the circle of the given centre and radius, in the plane whose normal is given, as
// a loop of segments points in the colour. With normal (0, 0, 1) it starts at centre + (radius, 0) and
// runs counter-clockwise.
void drawCircle(const Vec3& centre, float radius, int segments, const Vec3& normal, const Colour& colour);

} // namespace base
