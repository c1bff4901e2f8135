// Drawable geometry: a vertex array in one of three layouts, 16-bit triangles, skin weights and a material.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Material.h"
#include "model/MeshBuffers.h"

namespace model {

// Vertex layouts and their floats per vertex.
enum VertexFormat : int32_t {
    PositionOnly = 0,        // 3: position
    PositionNormalUv = 1,    // 8: position, normal, texture u, v
    PositionNormalUvTangent = 2, // 11: as 1, then tangent
};

// Floats per vertex of a layout; any unknown layout has 3.
int32_t strideOf(int32_t format);

class Mesh {
public:
    // Layout 1, no buffers, the initial material, no holders yet.
    Mesh() = default;
    // A copy of the source's layout and material. With deepVertices the vertex data is copied, otherwise
    // shared; the index list is always shared; the skin list is shared with shareSkins, else left out.
    Mesh(const Mesh& source, bool deepVertices, bool shareSkins);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Takes over count vertices of the given layout, dropping any previous vertex buffer.
    void setVertices(int32_t count, std::unique_ptr<float[]> data, int32_t newFormat);
    void shareVertices(VertexBuffer* buffer, int32_t newFormat);
    // Takes over count indices, dropping any previous index buffer.
    void setIndices(int32_t count, std::unique_ptr<uint16_t[]> data);
    void shareIndices(IndexBuffer* buffer);
    void addSkinWeights(std::unique_ptr<SkinWeightSet> set);
    // Re-lays the vertices: shared floats kept, new ones zero, trailing ones dropped.
    void setFormat(int32_t newFormat);

    // Client-array bits of a draw batch: which arrays it has enabled.
    enum ClientArrays : int32_t { VertexArray = 1, NormalArray = 2, TexCoordArray = 4 };
    // Draws the triangles within a batch whose enabled arrays the state records; a mesh without normals
    // turns the normal and texture-coordinate arrays off again so that nothing reads past its vertices.
    void draw(int32_t& state) const;

    void retain() { ++refs; }
    // Frees the mesh when its last holder lets go (also one never held).
    void release();

    int32_t format = PositionNormalUv;
    int32_t stride = 8;
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    SkinList* skins = nullptr;
    base::Material material;
    int32_t refs = 0;

private:
    ~Mesh();
};

} // namespace model
