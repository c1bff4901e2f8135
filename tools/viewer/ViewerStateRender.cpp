// OpenGL edge of the viewer: a head light, opaque two-sided drawing of the model, and the skeleton on top.
#include <GL/gl.h>

#include "model/ModelDraw.h"
#include "tools/viewer/ViewerState.h"

namespace viewer {

void ViewerState::renderScene()
{
    // Exporters wind faces either way and give alphas of their own: the model is shown whole and opaque.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (lit) {
        // A light from above the viewer's shoulder that turns with the camera. Its highlight is dim: the
        // reader gives every material a white specular colour, which would wash the colours out.
        const GLfloat fromAboveViewer[4] = {0.0f, 0.5f, 1.0f, 0.0f};
        const GLfloat dimHighlight[4] = {0.25f, 0.25f, 0.25f, 1.0f};
        glPushMatrix();
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, fromAboveViewer);
        glPopMatrix();
        glLightfv(GL_LIGHT0, GL_SPECULAR, dimHighlight);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        // Skinning leaves normals unnormalised.
        glEnable(GL_NORMALIZE);
    }
    model().draw();
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    if (showSkeleton && model().skeleton) model::drawSkeleton(*model().skeleton);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

} // namespace viewer
