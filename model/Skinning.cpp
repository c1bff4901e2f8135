// Skinning: bone names resolved once, set indices checked once into a vertex-major table, one pass per frame.
#include "model/Skinning.h"

#include <algorithm>
#include <cstring>

#include "base/MatrixMath.h"
#include "model/Mesh.h"
#include "model/Skeleton.h"

namespace model {

namespace {

// Inverts the set-major lists into one list per vertex, keeping set order, so that a pass writes each
// vertex once instead of scattering over the array once per bone.
void buildInfluenceTable(SkinList& skins, int32_t vertexCount)
{
    const auto vertices = static_cast<size_t>(vertexCount);
    std::vector<uint32_t> start(vertices + 1, 0);
    std::vector<uint8_t> fits(skins.items.size(), 0);
    for (size_t s = 0; s < skins.items.size(); ++s) {
        const SkinWeightSet& set = *skins.items[s];
        if (set.weights.size() != set.vertexIndices.size()) continue;
        const bool inside = std::all_of(set.vertexIndices.begin(), set.vertexIndices.end(),
            [vertexCount](uint16_t v) { return v < vertexCount; });
        if (!inside) continue;
        fits[s] = 1;
        for (uint16_t v : set.vertexIndices) ++start[v + 1u];
    }
    for (size_t v = 0; v < vertices; ++v) start[v + 1] += start[v];

    std::vector<SkinInfluence> influences(start[vertices]);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t s = 0; s < skins.items.size(); ++s) {
        if (!fits[s]) continue;
        const SkinWeightSet& set = *skins.items[s];
        for (size_t k = 0; k < set.vertexIndices.size(); ++k) {
            influences[fill[set.vertexIndices[k]]++] = SkinInfluence{static_cast<int32_t>(s), set.weights[k]};
        }
    }
    skins.influenceStart = std::move(start);
    skins.influences = std::move(influences);
    skins.tableVertexCount = vertexCount;
    skins.tableSetCount = skins.count();
    skins.matrices.assign(skins.items.size(), base::Mat4());
    skins.setActive.assign(skins.items.size(), 0);
}

// Each set's skinning matrix, world of its bone times its offset; a bone is looked up by name once.
void prepareSets(SkinList& skins, Skeleton& skeleton)
{
    for (size_t s = 0; s < skins.items.size(); ++s) {
        SkinWeightSet& set = *skins.items[s];
        if (set.bone < 0 && !set.name.empty()) set.bone = static_cast<int32_t>(skeleton.boneIndex.find(set.name));
        const Bone* bone = skeleton.bone(set.bone);
        skins.setActive[s] = bone ? 1 : 0;
        if (!bone) continue;
        base::Mat4 offset;
        std::memcpy(offset.m, set.offset, sizeof offset.m);
        skins.matrices[s] = base::multiply(bone->world, offset);
    }
}

} // namespace

Mesh* skin(Mesh* destination, Mesh* source, Skeleton* skeleton)
{
    if (!source) return destination;
    if (!destination) destination = new Mesh(*source, true, false);
    if (destination->indices != source->indices || !destination->vertices || !source->vertices ||
        destination->vertices->count != source->vertices->count || destination->format != source->format ||
        destination->stride != source->stride) {
        return source;
    }
    if (!skeleton || !source->skins || source->skins->count() == 0) return destination;

    SkinList& skins = *source->skins;
    const int32_t vertexCount = source->vertices->count;
    if (skins.tableVertexCount != vertexCount || skins.tableSetCount != skins.count()) buildInfluenceTable(skins, vertexCount);
    prepareSets(skins, *skeleton);

    const auto stride = static_cast<size_t>(source->stride);
    const bool normals = destination->format != PositionOnly;
    const float* in = source->vertices->data.get();
    float* out = destination->vertices->data.get();
    const uint32_t* start = skins.influenceStart.data();
    const SkinInfluence* influences = skins.influences.data();
    const base::Mat4* matrices = skins.matrices.data();
    const uint8_t* active = skins.setActive.data();
    for (size_t v = 0; v < static_cast<size_t>(vertexCount); ++v, in += stride, out += stride) {
        // Summed in set order from zero, as a pass set by set sums them, so the results are the same bits.
        float px = 0, py = 0, pz = 0, nx = 0, ny = 0, nz = 0;
        const float x = in[0], y = in[1], z = in[2];
        for (uint32_t k = start[v]; k < start[v + 1]; ++k) {
            const SkinInfluence influence = influences[k];
            if (!active[influence.set]) continue;
            const float* m = matrices[influence.set].m;
            const float w = influence.weight;
            px += w * (x * m[0] + y * m[4] + z * m[8] + m[12]);
            py += w * (x * m[1] + y * m[5] + z * m[9] + m[13]);
            pz += w * (x * m[2] + y * m[6] + z * m[10] + m[14]);
            if (normals) {
                nx += w * (in[3] * m[0] + in[4] * m[4] + in[5] * m[8]);
                ny += w * (in[3] * m[1] + in[4] * m[5] + in[5] * m[9]);
                nz += w * (in[3] * m[2] + in[4] * m[6] + in[5] * m[10]);
            }
        }
        out[0] = px;
        out[1] = py;
        out[2] = pz;
        if (normals) {
            out[3] = nx;
            out[4] = ny;
            out[5] = nz;
        }
    }
    return destination;
}

} // namespace model
