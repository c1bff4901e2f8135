// The scene state's frame drawing: camera matrices, the three stages and the world axes.
#include <GL/gl.h>

#include "base/Material.h"
#include "base/SceneState.h"

namespace base {

namespace {

// The axes draw untextured in their own colours.
const Material axesMaterial;

void drawAxis(const Colour& colour, float x, float y, float z)
{
    glLineWidth(2.0f);
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(x, y, z);
    glEnd();
    glLineWidth(1.0f);
}

} // namespace

void SceneState::drawAxes() const
{
    axesMaterial.apply();
    drawAxis(Colour::blue, 1.0f, 0.0f, 0.0f);
    drawAxis(Colour::green, 0.0f, 1.0f, 0.0f);
    drawAxis(Colour::red, 0.0f, 0.0f, 1.0f);
}

void SceneState::render()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    camera->applyProjection();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    camera->applyRotation();
    renderBackground();
    camera->applyTranslation();
    if (showAxes) drawAxes();
    renderScene();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glClear(GL_DEPTH_BUFFER_BIT);
    renderOverlay();
}

} // namespace base
