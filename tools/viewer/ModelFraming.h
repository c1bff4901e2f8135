// Where a model lies in its bind pose, and the camera placement that shows all of it.
#pragma once

#include "base/Vec3.h"

namespace model {
class XModel;
}

namespace viewer {

// A sphere around everything the model draws: its visible meshes placed on their bones, or its bones when
// it draws no mesh. A model with neither gets the unit sphere at the origin.
struct Bounds {
    base::Vec3 centre;
    float radius = 1.0f;
    bool hasMeshes = false;
};

// Reads the model as it stands: the bones' world matrices must have been evaluated.
Bounds modelBounds(const model::XModel& model);

// Whether lighting can show the model: every mesh drawn has normals, and not all of them zero.
bool drawsNormals(const model::XModel& model);

// A camera looking at the sphere from the front (+z), slightly from above and the right, far enough to see
// it whole through a 90-degree view.
struct Framing {
    base::Vec3 eye;
    float near = 0.0f;
    float far = 0.0f;
    float moveSpeed = 0.0f; // units a second of free flight
};

Framing frameSphere(const Bounds& bounds);

} // namespace viewer
