// The bordered panel behind frames and widgets, with an optional title on a tab in its top-left corner.
#pragma once

#include "gui/Geometry.h"
#include "gui/Style.h"

namespace GUI {

// Fills the rectangle in the style's background colour and outlines it in its border colour; a title
// (drawn only when the style has a font) sits on a tab in the top-left corner. A null style is the default.
void drawPanel(Point position, Size size, const char* title, const Style* style);

} // namespace GUI
