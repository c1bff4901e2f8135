// Linear blend skinning of a mesh's vertices from its bind pose by a posed skeleton.
#pragma once

namespace model {

class Mesh;
class Skeleton;

// Deforms the destination's positions (and normals when it has them) from the source's bind pose and
// skin weight sets, and returns the mesh to draw. Without a destination a copy of the source with its own
// vertices is made. The source comes back unchanged when the destination does not share its index list,
// or differs in vertex count or layout; the destination comes back unchanged without a skeleton or when
// the source has no skin weight sets. Sets whose bone is outside the skeleton are skipped.
Mesh* skin(Mesh* destination, Mesh* source, Skeleton* skeleton);

} // namespace model
