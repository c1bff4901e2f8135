// OpenGL immediate-mode implementation of the toolkit's drawing primitives.
#include "gui/Painter.h"

#include <GL/gl.h>

namespace GUI {

void setColour(const base::Colour& colour)
{
    // The colour holds for every vertex drawn afterwards until it is set again.
    glColor4f(colour.r, colour.g, colour.b, colour.a);
}

void setTexturing(bool on)
{
    if (on) {
        glEnable(GL_TEXTURE_2D);
    } else {
        // drawPanel turns texturing off for its untextured quad and lines, then back on for the
        // text drawn afterwards.
        glDisable(GL_TEXTURE_2D);
    }
}

void fillQuad(const Point (&corners)[4])
{
    glBegin(GL_QUADS);
    for (const Point& corner : corners) glVertex2i(corner.x, corner.y);
    glEnd();
}

void drawLineStrip(const Point* points, int count)
{
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < count; ++i) glVertex2i(points[i].x, points[i].y);
    glEnd();
}

void beginClip(Point position, Size size)
{
    glEnable(GL_SCISSOR_TEST);
    // glScissor takes window pixels from the bottom-left corner, the same origin the controls use.
    glScissor(position.x, position.y, size.width, size.height);
}

void endClip()
{
    // Scissoring is switched off entirely, so clips do not nest.
    glDisable(GL_SCISSOR_TEST);
}

} // namespace GUI
