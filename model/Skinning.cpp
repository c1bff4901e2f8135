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

using SkinPass = void (*)(const SkinList&, const float*, float*, size_t, size_t);

// Four floats that the compiler keeps in one vector register: x, y, z and a fourth lane nobody reads.
using Lanes = float __attribute__((vector_size(16)));

Lanes load(const float* p)
{
    Lanes lanes;
    std::memcpy(&lanes, p, sizeof lanes);
    return lanes;
}

Lanes splat(float f)
{
    return Lanes{f, f, f, f};
}

// One vertex at a time from its influences: x, y and z of a product in the lanes of one register, each
// lane summed in the same order as the plain expression x m0 + y m4 + z m8 + m12, and the influences summed
// in set order from zero as a pass set by set sums them, so that the results are the same bits. Compiled
// once per case so that the vertex loop tests neither the layout nor, when there are none, sets to skip.
template <bool Normals, bool AllActive>
void skinVertices(const SkinList& skins, const float* in, float* out, size_t stride, size_t vertexCount)
{
    const uint32_t* start = skins.influenceStart.data();
    const SkinInfluence* influences = skins.influences.data();
    const base::Mat4* matrices = skins.matrices.data();
    const uint8_t* active = skins.setActive.data();
    for (size_t v = 0; v < vertexCount; ++v, in += stride, out += stride) {
        Lanes position = splat(0.0f);
        Lanes normal = splat(0.0f);
        const Lanes x = splat(in[0]), y = splat(in[1]), z = splat(in[2]);
        const Lanes nx = splat(Normals ? in[3] : 0.0f), ny = splat(Normals ? in[4] : 0.0f), nz = splat(Normals ? in[5] : 0.0f);
        const uint32_t end = start[v + 1];
        for (uint32_t k = start[v]; k < end; ++k) {
            const SkinInfluence influence = influences[k];
            if (!AllActive && !active[influence.set]) continue;
            const float* m = matrices[influence.set].m;
            const Lanes c0 = load(m), c1 = load(m + 4), c2 = load(m + 8), c3 = load(m + 12);
            const Lanes w = splat(influence.weight);
            position += w * (x * c0 + y * c1 + z * c2 + c3);
            if (Normals) normal += w * (nx * c0 + ny * c1 + nz * c2);
        }
        out[0] = position[0];
        out[1] = position[1];
        out[2] = position[2];
        if (Normals) {
            out[3] = normal[0];
            out[4] = normal[1];
            out[5] = normal[2];
        }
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

    const bool normals = destination->format != PositionOnly;
    const bool allActive = std::all_of(skins.setActive.begin(), skins.setActive.end(), [](uint8_t on) { return on != 0; });
    const SkinPass pass = normals ? (allActive ? skinVertices<true, true> : skinVertices<true, false>)
                                  : (allActive ? skinVertices<false, true> : skinVertices<false, false>);
    pass(skins, source->vertices->data.get(), destination->vertices->data.get(), static_cast<size_t>(source->stride),
        static_cast<size_t>(vertexCount));
    return destination;
}

} // namespace model
