// Loading a camera's matrices into OpenGL.
#include <GL/gl.h>

#include "base/Camera.h"

namespace base {

void Camera::applyProjection()
{
    buildProjection();
    glLoadMatrixf(projection.data());
}

void Camera::applyRotation() const
{
    glLoadMatrixf(rotationMatrix().data());
}

void Camera::applyTranslation() const
{
    glTranslatef(-position.x, -position.y, -position.z);
}

} // namespace base
