// Mesh tools: tangents for normal mapping and blending between two meshes.
#pragma once

#include <cstdint>

namespace model {

class Mesh;

// What blend moves.
enum BlendParts : int32_t {
    BlendPositions = 1,      // positions, with normals
    BlendTextureCoords = 2,
};

// Blends the destination's vertices between A's and B's by the fraction x; without a destination a copy
// of A with its own vertices is made (and returned at once when x is 0). Normals and texture coordinates
// are blended only where A, B and the destination all have them, and only vertices all three hold.
Mesh* blend(Mesh* destination, Mesh* a, Mesh* b, float x, int32_t parts);

// Gives the mesh per-vertex tangents (layout 2), one per triangle from its first vertex, copied to the
// other two; a vertex shared by several triangles keeps the last one's.
void computeTangents(Mesh& mesh);

} // namespace model
