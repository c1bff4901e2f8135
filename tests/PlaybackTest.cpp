// Playback and skinning: ranges, stepping, looping, posing on time changes, skinned entries and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "base/MatrixMath.h"
#include "model/PoseEvaluation.h"
#include "model/Skinning.h"
#include "model/XModel.h"
#include "tests/support/ModelBuilding.h"

using namespace model;
using testing_support::meshOf;
using testing_support::skinSet;
using testing_support::translationMatrix;

namespace {

// A model of one root bone whose position track runs from x 0 at tick 0 to x 60 at tick 60, as set "Walk".
std::unique_ptr<XModel> walkingModel()
{
    auto model = std::make_unique<XModel>();
    model->skeleton = std::make_unique<Skeleton>();
    model->skeleton->addBone(0, "root");
    auto* walk = new AnimationSet;
    // Keys read as {tick, x, y, z}, so the set spans ticks 0 to 60 and the root's x equals the
    // tick anywhere in that range.
    walk->track(0).positionKeys = {{0, 0, 0, 0}, {60, 60, 0, 0}};
    model->addAnimation("Walk", walk);
    return model;
}

float rootX(const XModel& model)
{
    // Element 12 is the x translation of the root's world matrix, the same element the skinning
    // below adds to x; with this track it equals the current tick.
    return model.skeleton->bones[0].world.m[12];
}

// Skinning set by set, as the plain reading of linear blend skinning goes: the reference of the fast pass.
void skinSetBySet(Mesh& destination, const Mesh& source, const Skeleton& skeleton)
{
    const auto stride = static_cast<size_t>(source.stride);
    const float* in = source.vertices->data.get();
    float* out = destination.vertices->data.get();
    for (int32_t v = 0; v < source.vertices->count; ++v) {
        // Only the position is cleared, or the position and normal when the format is not 0; later
        // floats such as texture coordinates keep what the destination already held, so the
        // destination must start as a copy of the source.
        for (int c = 0; c < (source.format != 0 ? 6 : 3); ++c) out[static_cast<size_t>(v) * stride + static_cast<size_t>(c)] = 0.0f;
    }
    for (const auto& set : source.skins->items) {
        base::Mat4 offset;
        std::memcpy(offset.m, set->offset, sizeof offset.m);
        // One combined matrix per set, built from the bone's world matrix and the set's offset, is
        // applied to every vertex the set names.
        const base::Mat4 mm = base::multiply(skeleton.bones[static_cast<size_t>(set->bone)].world, offset);
        const float* m = mm.m;
        // Weighted terms are added set by set and entry by entry, and weights are not normalised:
        // a vertex whose weights sum to 0.5 lands at half its transformed place, and a vertex
        // named by no set stays at zero.
        for (int32_t k = 0; k < set->count(); ++k) {
            const size_t v = set->vertexIndices[static_cast<size_t>(k)];
            const float w = set->weights[static_cast<size_t>(k)];
            const float* p = in + v * stride;
            float* o = out + v * stride;
            o[0] += w * (p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12]);
            o[1] += w * (p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13]);
            o[2] += w * (p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]);
            if (source.format != 0) {
                // Normals use only the 3x3 part, so a translation leaves them unchanged, and they
                // are not renormalised afterwards.
                o[3] += w * (p[3] * m[0] + p[4] * m[4] + p[5] * m[8]);
                o[4] += w * (p[3] * m[1] + p[4] * m[5] + p[5] * m[9]);
                o[5] += w * (p[3] * m[2] + p[4] * m[6] + p[5] * m[10]);
            }
        }
    }
}

const float* vertex(const Mesh& mesh, int32_t v)
{
    // Returns the first float of vertex v; stride counts floats per vertex.
    return mesh.vertices->data.get() + static_cast<size_t>(v) * static_cast<size_t>(mesh.stride);
}

} // namespace

TEST(Playback, AdvanceStepsLoopsAndClamps)
{
    auto model = walkingModel();
    // Passing true loops; the range is taken from the set's keys, ticks 0 to 60.
    model->playAnimation("Walk", true);
    EXPECT_EQ(model->start, 0.0f);
    EXPECT_EQ(model->end, 60.0f);
    for (int step = 1; step <= 10; ++step) {
        // Each 0.1 second step moves the time by 3 ticks, so time runs at 30 ticks a second, and
        // each step also poses the skeleton.
        model->advance(0.1f);
        EXPECT_NEAR(model->time, 3.0f * static_cast<float>(step), 1e-4) << "step " << step;
        EXPECT_NEAR(rootX(*model), model->time, 1e-4) << "posed at each step";
    }
    for (bool looped : {true, false}) {
        model->loop = looped;
        // From 50, a 1.5 second step adds 45 ticks to reach 95: looping subtracts the 60 tick
        // range to give 35, otherwise the time clamps at the end, 60.
        model->setTime(50);
        model->advance(1.5f);
        EXPECT_FLOAT_EQ(model->time, looped ? 35.0f : 60.0f);
        EXPECT_FLOAT_EQ(rootX(*model), model->time);
    }
    // A step longer than the range wraps by one range length only.
    model->loop = true;
    model->setTime(10);
    // 5 seconds from 10 is 160 ticks; one subtraction of 60 leaves 100, which is still outside the
    // range.
    model->advance(5);
    EXPECT_FLOAT_EQ(model->time, 100.0f);
}

TEST(Playback, BackwardRangeRunsDown)
{
    auto model = walkingModel();
    // Start 60 and end 0 make the time begin at 60 and run down.
    model->playAnimation("Walk", 60, 0, true);
    EXPECT_EQ(model->time, 60.0f);
    model->advance(0.5f);
    EXPECT_FLOAT_EQ(model->time, 45.0f);
    // From 1, a 0.1 second step reaches -2; looping adds the 60 tick range to give 58, and without
    // looping the time stops at 0.
    model->setTime(1);
    model->advance(0.1f);
    EXPECT_FLOAT_EQ(model->time, 58.0f);
    model->loop = false;
    model->setTime(1);
    model->advance(0.1f);
    EXPECT_FLOAT_EQ(model->time, 0.0f);
    EXPECT_FLOAT_EQ(rootX(*model), 0.0f);
}

TEST(Playback, PlayDoesNotRestartARangeAlreadySet)
{
    auto model = walkingModel();
    model->playAnimation("Walk", false);
    model->setTime(20);
    // The range equals the one already set, so the time stays at 20 and only the loop flag
    // changes.
    model->play(0, 60, true);
    EXPECT_EQ(model->time, 20.0f);
    EXPECT_TRUE(model->loop);
    // A different range restarts at its start, 30, and poses the root there.
    model->play(30, 40, false);
    EXPECT_EQ(model->time, 30.0f);
    EXPECT_FLOAT_EQ(rootX(*model), 30.0f);
    // An unknown set: no current set, and the range of none is (0, 0), which holds the time at 0.
    model->playAnimation("Run", false);
    EXPECT_EQ(model->current, nullptr);
    EXPECT_EQ(model->time, 0.0f);
    model->advance(1);
    EXPECT_EQ(model->time, 0.0f);
    // A new model starts still.
    XModel fresh;
    fresh.advance(3);
    EXPECT_EQ(fresh.time, 0.0f);
}

TEST(Skinning, TwoVerticesFollowTheirBones)
{
    Skeleton skeleton;
    const base::Mat4 right = translationMatrix(1, 0, 0);
    const base::Mat4 up = translationMatrix(0, 4, 0);
    skeleton.addBone(0, "root", &right);
    skeleton.addBone(0, "hand", &up);
    // With no set the pass only chains local matrices into world matrices: root at (1, 0, 0) and
    // hand, its child, at (1, 4, 0).
    evaluate(skeleton, nullptr, 0, 0, 1);
    // Each vertex is position, normal, texture coordinate: vertex 0 at the origin with normal (0,
    // 0, 1), vertex 1 at (2, 2, 2) with normal (1, 0, 0).
    Mesh* source = meshOf(PositionNormalUv, {0, 0, 0, 0, 0, 1, 0.25f, 0.5f, 2, 2, 2, 1, 0, 0, 0, 0}, {0, 1, 1});
    // Bone -1 with a name stands for a set resolved by bone name; vertex 0 takes full weight and
    // vertex 1 half weight from root.
    source->addSkinWeights(skinSet(-1, {0, 1}, {1.0f, 0.5f}, base::Mat4(), "root"));
    source->addSkinWeights(skinSet(1, {1}, {0.5f}));
    source->retain();
    // A null destination makes skin return a new mesh rather than writing into the source.
    Mesh* skinned = skin(nullptr, source, &skeleton);
    skinned->retain();
    ASSERT_NE(skinned, source);
    EXPECT_EQ(source->skins->items[0]->bone, 0) << "resolved by name";
    const float* first = vertex(*skinned, 0);
    const float* second = vertex(*skinned, 1);
    EXPECT_FLOAT_EQ(first[0], 1.0f);
    EXPECT_FLOAT_EQ(first[1], 0.0f);
    // Root moves by (1, 0, 0) and the hand by (1, 4, 0): half of each.
    EXPECT_FLOAT_EQ(second[0], 3.0f);
    EXPECT_FLOAT_EQ(second[1], 4.0f);
    EXPECT_FLOAT_EQ(second[2], 2.0f);
    // Normals turn with the bones but do not move; texture coordinates stay.
    EXPECT_FLOAT_EQ(first[5], 1.0f);
    EXPECT_FLOAT_EQ(first[6], 0.25f);
    EXPECT_FLOAT_EQ(second[3], 1.0f);
    skinned->release();
    source->release();
}

TEST(Skinning, MismatchedDestinationsAndSkippedSets)
{
    Skeleton skeleton;
    skeleton.addBone(0, "root");
    Mesh* source = meshOf(PositionOnly, {1, 1, 1, 2, 2, 2, 3, 3, 3}, {0, 1, 2});
    source->addSkinWeights(skinSet(0, {0, 1}, {1, 1}));
    source->retain();

    // Its own index list, another vertex count, another layout: the source is drawn, the copy untouched.
    Mesh* ownIndices = new Mesh(*source, true, false);
    ownIndices->setIndices(3, testing_support::arrayOf<uint16_t>({2, 1, 0}));
    Mesh* wider = new Mesh(*source, true, false);
    wider->setFormat(PositionNormalUv);
    for (Mesh* destination : {ownIndices, wider}) {
        destination->retain();
        // Snapshots the first three vertices so any write by skin shows up.
        const std::vector<float> before(destination->vertices->data.get(), destination->vertices->data.get() + 3 * destination->stride);
        // A destination whose indices or layout differ from the source is not written; skin hands
        // back the source to draw instead.
        EXPECT_EQ(skin(destination, source, &skeleton), source);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), destination->vertices->data.get()));
        destination->release();
    }

    // A set whose bone is outside the skeleton counts for nothing; the vertex it alone names goes to 0.
    source->addSkinWeights(skinSet(7, {0, 2}, {5, 5}));
    Mesh* skinned = skin(nullptr, source, &skeleton);
    skinned->retain();
    // Vertex 0 is also in the bone 0 set with weight 1 and an identity world, so it stays at x 1.
    EXPECT_EQ(vertex(*skinned, 0)[0], 1.0f);
    EXPECT_EQ(vertex(*skinned, 2)[0], 0.0f);
    // Without a skeleton, or from a source without sets, the destination stays as it was.
    EXPECT_EQ(skin(skinned, source, nullptr), skinned);
    Mesh* bare = meshOf(PositionOnly, {4, 4, 4}, {});
    bare->retain();
    // With no sets the new mesh keeps the source's vertex data, x 4.
    Mesh* bareCopy = skin(nullptr, bare, &skeleton);
    EXPECT_EQ(vertex(*bareCopy, 0)[0], 4.0f);
    bareCopy->release();
    bare->release();
    skinned->release();
    source->release();
}

TEST(Skinning, FastPassMatchesSetBySetBitForBit)
{
    // A fixed seed keeps the bones, vertices and weights the same on every run.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Skeleton skeleton;
    constexpr int32_t bones = 12;
    for (int32_t b = 0; b < bones; ++b) {
        const base::Mat4 m = translationMatrix(coordinate(random), coordinate(random), coordinate(random));
        // Each parent is drawn from the bones already added, so parents always come before their
        // children.
        skeleton.addBone(b == 0 ? 0 : static_cast<int32_t>(random() % static_cast<unsigned>(b)), "b" + std::to_string(b), &m);
        // Components are drawn in [0, 1) and not normalised; the Posed mode makes the pass build
        // each local matrix from these fields.
        const float q[4] = {unit(random), unit(random), unit(random), unit(random)};
        skeleton.bones[static_cast<size_t>(b)].setRotation(q[0], q[1], q[2], q[3]);
        skeleton.bones[static_cast<size_t>(b)].mode = BoneMode::Posed;
    }
    evaluate(skeleton, nullptr, 0, 0, 1);

    for (int32_t format : {PositionOnly, PositionNormalUv, PositionNormalUvTangent}) {
        constexpr int32_t vertices = 500;
        std::vector<float> data(static_cast<size_t>(vertices * strideOf(format)));
        for (float& f : data) f = coordinate(random);
        Mesh* source = meshOf(format, data, {0, 1, 2});
        // Sets in random bone order, each naming vertices in random order, some vertices in many sets.
        for (int32_t s = 0; s < 20; ++s) {
            std::vector<uint16_t> indices;
            std::vector<float> weights;
            for (int32_t k = 0; k < 120; ++k) {
                // Indices are drawn with repetition, so one vertex can appear several times in one
                // set and in many sets.
                indices.push_back(static_cast<uint16_t>(random() % vertices));
                weights.push_back(unit(random));
            }
            base::Mat4 offset;
            for (float& f : offset.m) f = coordinate(random) / 10;
            source->addSkinWeights(skinSet(static_cast<int32_t>(random() % bones), indices, weights, offset));
        }
        source->retain();
        Mesh* fast = skin(nullptr, source, &skeleton);
        fast->retain();
        Mesh* plain = new Mesh(*source, true, false);
        plain->retain();
        skinSetBySet(*plain, *source, skeleton);
        // memcmp demands identical bits; floating-point addition is not associative, so this holds
        // only if the fast pass adds the same terms in the same order as the reference, and leaves
        // floats past the normal, such as tangents, as copied from the source.
        EXPECT_EQ(std::memcmp(fast->vertices->data.get(), plain->vertices->data.get(), data.size() * sizeof(float)), 0)
            << "format " << format;
        plain->release();
        fast->release();
        source->release();
    }
}

TEST(SkinnedEntries, BindEntryHiddenAndCopiesSkinTheirOwnVertices)
{
    auto model = walkingModel();
    // Three vertices at (0, 0, 0), (0, 1, 0) and (1, 0, 0), all fully weighted to the root.
    Mesh* bind = meshOf(PositionOnly, {0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 1, 2});
    bind->addSkinWeights(skinSet(0, {0, 1, 2}, {1, 1, 1}));
    model->addMesh(bind, "body", 0);
    // Adding the skinned copy hides the bind entry and adds an entry that shares the bind mesh's
    // index list but has its own vertices.
    model->addSkinnedMesh(bind);
    ASSERT_EQ(model->count(), 2);
    EXPECT_TRUE(model->entries[0].hidden);
    const ModelEntry& skinnedEntry = model->entries[1];
    EXPECT_FALSE(skinnedEntry.hidden);
    EXPECT_EQ(skinnedEntry.source, bind);
    EXPECT_EQ(skinnedEntry.bone, 0);
    EXPECT_EQ(skinnedEntry.mesh->indices, bind->indices);
    EXPECT_NE(skinnedEntry.mesh->vertices, bind->vertices);
    // Both entries hold a reference to the bind mesh.
    EXPECT_EQ(bind->refs, 2);

    model->playAnimation("Walk", false);
    XModel copy(*model); // shares the current set
    // setTime on each model skins into that model's own vertices: vertex 1 moves by the root's x,
    // 30 here and 10 in the copy.
    model->setTime(30);
    copy.setTime(10);
    EXPECT_FLOAT_EQ(vertex(*model->entries[1].mesh, 1)[0], 30.0f);
    EXPECT_FLOAT_EQ(vertex(*copy.entries[1].mesh, 1)[0], 10.0f);
    EXPECT_FLOAT_EQ(vertex(*bind, 1)[0], 0.0f) << "the bind pose is never written";
}
