// The few OpenGL calls the toolkit draws with, kept here so that controls hold no GL state of their own.
#pragma once

#include "base/Colour.h"
#include "gui/Geometry.h"

namespace GUI {

void setColour(const base::Colour& colour);
void setTexturing(bool on);
// One filled quad through four corners in counter-clockwise order.
void fillQuad(const Point (&corners)[4]);
// A connected line through count points.
void drawLineStrip(const Point* points, int count);
// Cuts all drawing to the rectangle until endClip.
void beginClip(Point position, Size size);
void endClip();

} // namespace GUI
