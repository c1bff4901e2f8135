// Mesh buffers: sharing, replacing and re-laying the records, and freeing them with their last holder.
#include "model/Mesh.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace model {

namespace {

// Lets go of one holder's reference and deletes the record once its count falls to zero or below.
// A null record is ignored. The field is nulled in every case, so dropping the same field again
// does nothing.
template <typename Record>
void dropReference(Record*& record)
{
    if (record && --record->refs <= 0) delete record;
    record = nullptr;
}

// Counts one more holder and returns the record, so a field can take the reference in one
// assignment. A null record passes through unchanged.
template <typename Record>
Record* addReference(Record* record)
{
    if (record) ++record->refs;
    return record;
}

} // namespace

int32_t strideOf(int32_t format)
{
    switch (format) {
    case PositionNormalUv:
        return 8;
    case PositionNormalUvTangent:
        return 11;
    default:
        return 3;
    }
}

Mesh::Mesh(const Mesh& source, bool deepVertices, bool shareSkins)
    : format(source.format), stride(source.stride), material(source.material)
{
    // The float count is the vertex count times the source stride; for example, 100 vertices of
    // layout 1 copy 800 floats. The new buffer starts with one reference, so this mesh alone holds
    // it.
    if (deepVertices && source.vertices) {
        vertices = new VertexBuffer;
        const size_t floats = static_cast<size_t>(source.vertices->count) * static_cast<size_t>(source.stride);
        vertices->data.reset(new float[floats]);
        std::copy_n(source.vertices->data.get(), floats, vertices->data.get());
        vertices->count = source.vertices->count;
        vertices->strideBytes = source.vertices->strideBytes;
    } else {
        vertices = addReference(source.vertices);
    }
    indices = addReference(source.indices);
    // Without shareSkins the skin list stays null, so the copy carries no skin weights.
    if (shareSkins) skins = addReference(source.skins);
}

Mesh::~Mesh()
{
    dropReference(vertices);
    dropReference(indices);
    dropReference(skins);
}

void Mesh::setVertices(int32_t count, std::unique_ptr<float[]> data, int32_t newFormat)
{
    // The data must hold count times the layout's floats. strideBytes counts 4 bytes per float;
    // for example, the tangent layout gives 11 × 4 = 44.
    dropReference(vertices);
    format = newFormat;
    stride = strideOf(newFormat);
    vertices = new VertexBuffer;
    vertices->data = std::move(data);
    vertices->count = count;
    vertices->strideBytes = stride * 4;
}

void Mesh::shareVertices(VertexBuffer* buffer, int32_t newFormat)
{
    VertexBuffer* taken = addReference(buffer); // before dropping: the buffer may be the one held now
    dropReference(vertices);
    vertices = taken;
    format = newFormat;
    stride = strideOf(newFormat);
}

void Mesh::setIndices(int32_t count, std::unique_ptr<uint16_t[]> data)
{
    dropReference(indices);
    indices = new IndexBuffer;
    indices->data = std::move(data);
    indices->count = count;
}

void Mesh::shareIndices(IndexBuffer* buffer)
{
    IndexBuffer* taken = addReference(buffer);
    dropReference(indices);
    indices = taken;
}

void Mesh::addSkinWeights(std::unique_ptr<SkinWeightSet> set)
{
    // The list is made on the first set. If the list is shared, the new set lands in the list
    // every holder sees.
    if (!skins) skins = new SkinList;
    skins->items.push_back(std::move(set));
}

void Mesh::setFormat(int32_t newFormat)
{
    // The same layout returns at once, leaving the data untouched.
    if (newFormat == format) return;
    const int32_t newStride = strideOf(newFormat);
    if (vertices) {
        const auto count = static_cast<size_t>(vertices->count);
        const auto oldStep = static_cast<size_t>(stride);
        const auto newStep = static_cast<size_t>(newStride);
        // The value-initialising () zeroes every float, so floats past the old stride start at 0.
        // kept is the smaller stride: going from 8 to 11 copies 8 floats per vertex and leaves the
        // tangent at 0, while going from 11 to 3 keeps only the position.
        std::unique_ptr<float[]> relaid(new float[count * newStep]());
        const size_t kept = std::min(oldStep, newStep);
        for (size_t v = 0; v < count; ++v) {
            std::copy_n(vertices->data.get() + v * oldStep, kept, relaid.get() + v * newStep);
        }
        vertices->data = std::move(relaid);
        vertices->strideBytes = newStride * 4;
    }
    format = newFormat;
    stride = newStride;
}

void Mesh::release()
{
    // refs starts at 0, so a mesh never retained is freed by its first release.
    if (--refs <= 0) delete this;
}

} // namespace model
