// The reference-counted records that meshes share: vertex array, triangle index list and skin weight sets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Mat4.h"

namespace model {

// count vertices of a fixed number of interleaved floats each.
struct VertexBuffer {
    std::unique_ptr<float[]> data;
    int32_t count = 0;
    int32_t strideBytes = 0;
    int32_t refs = 1;
};

// Unsigned 16-bit vertex indices, three per triangle.
struct IndexBuffer {
    std::unique_ptr<uint16_t[]> data;
    int32_t count = 0;
    int32_t refs = 1;
};

// The vertices one bone moves, with their weights and the bone's offset matrix.
struct SkinWeightSet {
    int32_t bone = -1; // -1 while only the name is known
    std::string name;  // the bone's frame name
    std::vector<uint16_t> vertexIndices;
    std::vector<float> weights; // one per vertex index
    float offset[16] = {};      // in the element order of the file

    int32_t count() const { return static_cast<int32_t>(vertexIndices.size()); }
};

// One bone's pull on one vertex, in the vertex-major table skinning walks.
struct SkinInfluence {
    int32_t set = 0; // position of the set in the list
    float weight = 0.0f;
};

struct SkinList {
    std::vector<std::unique_ptr<SkinWeightSet>> items;
    int32_t refs = 1;

    // Built by skinning on first use, for the vertex count its indices were checked against: the
    // influences of vertex v, in set order, are influences[influenceStart[v]] up to influenceStart[v + 1].
    // Sets holding an index past that count are left out.
    std::vector<uint32_t> influenceStart;
    std::vector<SkinInfluence> influences;
    int32_t tableVertexCount = -1;
    int32_t tableSetCount = -1;
    // Scratch of one skinning pass: each set's skinning matrix, and whether its bone is in the skeleton.
    std::vector<base::Mat4> matrices;
    std::vector<uint8_t> setActive;

    int32_t count() const { return static_cast<int32_t>(items.size()); }
};

} // namespace model
