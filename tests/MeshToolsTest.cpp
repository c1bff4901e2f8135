// Mesh tools: tangents from positions, normals and texture coordinates; blending meshes and morph entries.
#include <gtest/gtest.h>

#include <vector>

#include "model/MeshBlend.h"
#include "model/XModel.h"
#include "tests/support/ModelBuilding.h"

using namespace model;
using testing_support::meshOf;

namespace {

// The flat quad (0, 0), (1, 0), (0, 1), (1, 1) in z = 0 facing +z, u taken as x times uScale and v as y.
Mesh* flatQuad(float uScale, bool indexed)
{
    // Each vertex has eight floats: position, the normal (0, 0, 1) and the two texture
    // coordinates.
    std::vector<float> floats;
    const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& c : corners) floats.insert(floats.end(), {c[0], c[1], 0, 0, 0, 1, c[0] * uScale, c[1]});
    if (!indexed) {
        // Two triangles spelled out vertex by vertex: 0 1 2 and 2 1 3.
        std::vector<float> spelled;
        // Copies the eight floats of vertex v for each index, giving six vertices and no index
        // list.
        for (int v : {0, 1, 2, 2, 1, 3}) spelled.insert(spelled.end(), floats.begin() + v * 8, floats.begin() + v * 8 + 8);
        floats = spelled;
    }
    // An empty index vector makes the mesh non-indexed.
    return meshOf(PositionNormalUv, floats, indexed ? std::vector<uint16_t>{0, 1, 2, 2, 1, 3} : std::vector<uint16_t>{});
}

} // namespace

TEST(Tangents, FollowUWhetherMirroredOrNotWithAndWithoutIndices)
{
    // Runs four cases: indexed or spelled out, with u growing along +x or mirrored along -x.
    for (bool indexed : {true, false}) {
        for (float uScale : {1.0f, -1.0f}) {
            Mesh* quad = flatQuad(uScale, indexed);
            quad->retain();
            // computeTangents widens each vertex to eleven floats, with the tangent at offsets 8
            // to 10; the tangent must point where u grows, so its x equals uScale.
            computeTangents(*quad);
            ASSERT_EQ(quad->format, PositionNormalUvTangent);
            for (int32_t v = 0; v < quad->vertices->count; ++v) {
                const float* p = quad->vertices->data.get() + v * 11;
                EXPECT_FLOAT_EQ(p[8], uScale) << "vertex " << v << (indexed ? " indexed" : " spelled out");
                EXPECT_EQ(p[9], 0.0f);
                EXPECT_EQ(p[10], 0.0f);
            }
            // Positions, normals and texture coordinates are kept.
            const float* last = quad->vertices->data.get() + (quad->vertices->count - 1) * 11;
            EXPECT_EQ(last[0], 1.0f);
            EXPECT_EQ(last[5], 1.0f);
            EXPECT_EQ(last[6], uScale);
            quad->release();
        }
    }
}

TEST(Tangents, DegenerateTexturesGiveZeroAndBadIndicesAreSkipped)
{
    // All three vertices are zero, so the texture coordinates span no area and the tangent stays
    // 0; the second triangle names vertex 9 of three and must be skipped, not read.
    Mesh* mesh = meshOf(PositionNormalUv, std::vector<float>(3 * 8, 0.0f), {0, 1, 2, 0, 1, 9});
    mesh->retain();
    computeTangents(*mesh);
    for (int32_t v = 0; v < 3; ++v) EXPECT_EQ(mesh->vertices->data[static_cast<size_t>(v) * 11 + 8], 0.0f);
    mesh->release();
}

TEST(Blend, QuarterWayAndPartsAndSmallerMeshes)
{
    // a has two vertices, (0, 0, 0) and (5, 5, 5), with normal +z and coordinates 0; b has one
    // vertex, (4, 0, 0), with normal +y and coordinates (1, 1); flat holds positions only.
    Mesh* a = meshOf(PositionNormalUv, {0, 0, 0, 0, 0, 1, 0, 0, 5, 5, 5, 0, 0, 1, 0, 0}, {0, 1, 1});
    Mesh* b = meshOf(PositionNormalUv, {4, 0, 0, 0, 1, 0, 1, 1}, {0, 0, 0});
    Mesh* flat = meshOf(PositionOnly, {8, 0, 0, 9, 9, 9}, {0, 1, 1});
    for (Mesh* m : {a, b, flat}) m->retain();

    // A null destination makes blend create a new mesh; x = 0 + 0.25 × (4 − 0) = 1, and the
    // normal's y moves the same quarter of the way.
    Mesh* quarter = blend(nullptr, a, b, 0.25f, BlendPositions);
    quarter->retain();
    const float* v0 = quarter->vertices->data.get();
    EXPECT_FLOAT_EQ(v0[0], 1.0f);
    EXPECT_FLOAT_EQ(v0[4], 0.25f) << "normals go with positions";
    EXPECT_EQ(v0[6], 0.0f) << "texture coordinates only when asked";
    EXPECT_EQ(v0[8], 5.0f) << "vertex 1 is past B's count";
    // Passing quarter as the destination writes into it, so v0 sees the new coordinate u = 0 + 0.5
    // × 1.
    blend(quarter, a, b, 0.5f, BlendTextureCoords);
    EXPECT_FLOAT_EQ(v0[6], 0.5f);

    // B without normals: positions only, normals and texture coordinates left alone.
    Mesh* toFlat = blend(nullptr, a, flat, 0.5f, BlendPositions | BlendTextureCoords);
    toFlat->retain();
    EXPECT_FLOAT_EQ(toFlat->vertices->data[0], 4.0f);
    EXPECT_EQ(toFlat->vertices->data[5], 1.0f);
    EXPECT_FLOAT_EQ(toFlat->vertices->data[8], 7.0f);

    // Fraction 0 without a destination: the plain copy of A.
    Mesh* copy = blend(nullptr, a, b, 0.0f, BlendPositions);
    copy->retain();
    // The copy owns a vertex buffer of its own.
    EXPECT_NE(copy->vertices, a->vertices);
    EXPECT_EQ(copy->vertices->data[0], 0.0f);
    for (Mesh* m : {copy, toFlat, quarter, a, b, flat}) m->release();
}

TEST(Blend, MorphEntryHidesBothSources)
{
    XModel model;
    Mesh* a = meshOf(PositionOnly, {0, 0, 0}, {0, 0, 0});
    Mesh* b = meshOf(PositionOnly, {4, 0, 0}, {0, 0, 0});
    model.addMesh(a, "a", 0);
    model.addMesh(b, "b", 0);
    // The morph entry holds a new mesh blended a quarter of the way (x = 0 + 0.25 × 4 = 1), tied
    // to bone 3 with no source; the model holds its only reference.
    model.addMorph(a, b, 0.25f, 3);
    ASSERT_EQ(model.count(), 3);
    EXPECT_TRUE(model.isHidden(a));
    EXPECT_TRUE(model.isHidden(b));
    const ModelEntry& morph = model.entries[2];
    EXPECT_FALSE(morph.hidden);
    EXPECT_EQ(morph.bone, 3);
    EXPECT_EQ(morph.source, nullptr);
    EXPECT_EQ(morph.mesh->refs, 1);
    EXPECT_FLOAT_EQ(morph.mesh->vertices->data[0], 1.0f);
}
