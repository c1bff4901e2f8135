// The reference-counted records that meshes share: vertex array, triangle index list and skin weight sets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

struct SkinList {
    std::vector<std::unique_ptr<SkinWeightSet>> items;
    int32_t refs = 1;

    int32_t count() const { return static_cast<int32_t>(items.size()); }
};

} // namespace model
