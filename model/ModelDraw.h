// Drawing a mesh on its own and the skeleton view.
#pragma once

#include <cstdint>

namespace model {

class Mesh;
class Skeleton;

// One mesh as a batch of its own: the client arrays it enables are disabled again.
void drawMesh(const Mesh& mesh);
// A marker per bone in the bone's frame, sized by its marker size, drawn over everything.
void drawSkeleton(const Skeleton& skeleton);
// Turns off the client arrays a batch's state records.
void endBatch(int32_t state);

} // namespace model
