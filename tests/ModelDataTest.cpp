// The model's data: name table, shared mesh records, skeleton, animation sets and model instancing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/AnimationSet.h"
#include "model/Mesh.h"
#include "model/NameTable.h"
#include "model/Skeleton.h"
#include "model/XModel.h"

using namespace model;

namespace {

// Copies the list into a heap array owned by a unique_ptr, the form setVertices takes; each list
// here holds the vertex count times the layout's float count.
std::unique_ptr<float[]> floats(std::vector<float> values)
{
    std::unique_ptr<float[]> data(new float[values.size()]);
    std::copy(values.begin(), values.end(), data.get());
    return data;
}

std::unique_ptr<uint16_t[]> indices(std::vector<uint16_t> values)
{
    std::unique_ptr<uint16_t[]> data(new uint16_t[values.size()]);
    std::copy(values.begin(), values.end(), data.get());
    return data;
}

// Writes only elements 12 to 14 of a default Mat4, the translation column in column-major order,
// which the bone tests read back as translation and local.m[13].
base::Mat4 translation(float x, float y, float z)
{
    base::Mat4 m;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

} // namespace

// Each step of the expected values shifts the running hash left by 7 and adds the byte as a signed
// char, so "AB" is 65 × 128 + 66 = 8386 and "A\xff" is 8320 − 1 = 8319.
TEST(NameTable, HashTakesBytesAsSigned)
{
    EXPECT_EQ(NameTable::hash(""), 0u);
    EXPECT_EQ(NameTable::hash("A"), 65u);
    EXPECT_EQ(NameTable::hash("AB"), (65u << 7) + 66u);
    // 0x80 is -128 and 0xFF is -1, so the sums wrap below zero.
    EXPECT_EQ(NameTable::hash("\x80"), static_cast<uint32_t>(-128));
    EXPECT_EQ(NameTable::hash("A\xff"), (65u << 7) - 1u);
    // A full rotation: the top bits come back at the bottom.
    const uint32_t h5 = NameTable::hash("abcde");
    EXPECT_EQ(NameTable::hash("abcdef"), ((h5 << 7) | (h5 >> 25)) + 'f');

    NameTable table;
    // These names differ only in a byte at or above 0x80, so both must be stored as separate keys.
    table.set("bone\x80", 1);
    table.set("bone\x81", 2);
    EXPECT_EQ(table.find("bone\x80"), 1u);
    EXPECT_EQ(table.find("bone\x81"), 2u);
}

// The expected capacities match growing to cap + cap / 2 (6, 9, 13, 19, 28) whenever the check
// before an insert finds used × 3 > cap × 2: 5 used of 6 grows on the sixth set, while 6 used of 9
// does not.
TEST(NameTable, GrowsAtTheSixthInsertionAndKeepsValues)
{
    NameTable table;
    EXPECT_EQ(table.capacity(), 6u);
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"};
    std::vector<uint32_t> capacities;
    for (uint32_t i = 0; i < 14; ++i) {
        table.set(names[i], 100 + i);
        capacities.push_back(table.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{6, 6, 6, 6, 6, 9, 9, 13, 13, 19, 19, 19, 19, 28}));
    for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(table.find(names[i]), 100 + i) << names[i];
    EXPECT_EQ(table.used(), 14u);

    // Setting a present name also runs the growth check first.
    NameTable full;
    for (int i = 0; i < 5; ++i) full.set(names[i], 1);
    // "a" is already present, yet 5 used of 6 passes the growth test, so capacity rises to 9 while
    // used stays 5 and only the value changes.
    full.set("a", 7);
    EXPECT_EQ(full.capacity(), 9u);
    EXPECT_EQ(full.used(), 5u);
    EXPECT_EQ(full.find("a"), 7u);
}

TEST(NameTable, FindLookupContainsAndFirst)
{
    NameTable table;
    // find on an absent name returns 0 without inserting, which used() then confirms.
    EXPECT_EQ(table.find("missing"), 0u);
    EXPECT_FALSE(table.contains("missing"));
    EXPECT_EQ(table.used(), 0u);

    // lookupOrInsert adds the name with value 0 and returns a reference to the stored value, so
    // the write through it is what find later sees.
    uint32_t& value = table.lookupOrInsert("new");
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(table.contains("new"));
    value = 42;
    EXPECT_EQ(table.find("new"), 42u);

    // "first" is in slot order: hash("x") % 6 = 0 comes before hash("new") % 6.
    ASSERT_LT(NameTable::hash("x") % 6, NameTable::hash("new") % 6);
    table.set("x", 9);
    EXPECT_EQ(table.first(), 9u);
}

TEST(NameTable, CopyAnswersAlikeAndOwnsItsNames)
{
    auto source = std::make_unique<NameTable>();
    // Thirty names force several growths, so the copy must reproduce the grown capacity and the
    // slot layout that first() depends on.
    for (uint32_t i = 0; i < 30; ++i) source->set("frame" + std::to_string(i), i);
    const NameTable copy(*source);
    EXPECT_EQ(copy.capacity(), source->capacity());
    EXPECT_EQ(copy.used(), source->used());
    EXPECT_EQ(copy.first(), source->first());
    source.reset(); // the copy must not point into the freed names
    for (uint32_t i = 0; i < 30; ++i) EXPECT_EQ(copy.find("frame" + std::to_string(i)), i);
    EXPECT_FALSE(copy.contains("frame30"));
}

TEST(Mesh, DeepCopyOwnsItsVerticesAndSharesIndices)
{
    // A new Mesh starts at refs 0; the retain below gives the source one holder.
    Mesh* source = new Mesh;
    // One vertex of the PositionNormalUv layout: position, normal and UV, eight floats or 32
    // bytes.
    source->setVertices(1, floats({1, 2, 3, 0, 0, 1, 0.5f, 0.5f}), PositionNormalUv);
    source->setIndices(3, indices({0, 0, 0}));
    source->material.shininess = 7.0f;
    source->material.textures[0].id = 12;
    source->material.textures[0].loaded = true;
    source->material.flags = 0x05;
    source->addSkinWeights(std::make_unique<SkinWeightSet>());
    source->retain();

    // The second flag deep-copies the vertex buffer and the third decides whether skin weights are
    // shared; indices are shared either way, giving the buffer two holders.
    Mesh* copy = new Mesh(*source, true, false);
    EXPECT_EQ(copy->refs, 0);
    EXPECT_NE(copy->vertices, source->vertices);
    EXPECT_EQ(copy->vertices->refs, 1);
    EXPECT_EQ(copy->vertices->strideBytes, 32);
    EXPECT_EQ(copy->indices, source->indices);
    EXPECT_EQ(source->indices->refs, 2);
    EXPECT_EQ(copy->skins, nullptr);
    EXPECT_EQ(copy->material.shininess, 7.0f);
    EXPECT_EQ(copy->material.textures[0].id, 12u);
    EXPECT_TRUE(copy->material.textures[0].loaded);
    EXPECT_EQ(copy->material.flags, 0x05);

    // Writing the copy's vertices leaves the source's alone, showing the buffer was duplicated.
    copy->vertices->data[0] = 99.0f;
    EXPECT_EQ(source->vertices->data[0], 1.0f);

    // Sharing vertices and skins adds one reference to each, and the indices gain a third holder.
    Mesh* shared = new Mesh(*source, false, true);
    EXPECT_EQ(shared->vertices, source->vertices);
    EXPECT_EQ(source->vertices->refs, 2);
    EXPECT_EQ(shared->skins, source->skins);
    EXPECT_EQ(source->skins->refs, 2);
    EXPECT_EQ(source->indices->refs, 3);

    // Both copies are at refs 0, so each release frees its mesh and returns every shared buffer
    // count to 1.
    copy->release();
    shared->release();
    EXPECT_EQ(source->indices->refs, 1);
    EXPECT_EQ(source->vertices->refs, 1);
    EXPECT_EQ(source->skins->refs, 1);
    source->release();
}

TEST(Mesh, ReleaseFreesWithTheLastHolderOnly)
{
    Mesh* held = new Mesh;
    held->setIndices(3, indices({0, 1, 2}));
    held->retain();
    held->retain();
    Mesh* other = new Mesh;
    // shareIndices takes a reference, so the buffer now has two holders.
    other->shareIndices(held->indices);
    IndexBuffer* sharedIndices = held->indices;
    EXPECT_EQ(sharedIndices->refs, 2);

    // held was retained twice, so the first release only lowers its count.
    held->release();
    EXPECT_EQ(held->refs, 1); // still alive
    held->release();
    EXPECT_EQ(sharedIndices->refs, 1); // the other mesh still holds it
    EXPECT_EQ(sharedIndices->data[2], 2);
    other->release(); // never held: freed by this release, with the last reference to the indices

    // Copying and re-laying a mesh without buffers is safe.
    Mesh* empty = new Mesh;
    // Copying a mesh whose buffers are null keeps them null, even with both flags on.
    Mesh* emptyCopy = new Mesh(*empty, true, true);
    // With no vertex buffer, setFormat changes only the stride: 11 floats for the tangent layout.
    emptyCopy->setFormat(PositionNormalUvTangent);
    EXPECT_EQ(emptyCopy->stride, 11);
    EXPECT_EQ(emptyCopy->vertices, nullptr);
    empty->release();
    emptyCopy->release();
}

TEST(Mesh, ReplacingBuffersReleasesTheOldOnes)
{
    Mesh* a = new Mesh;
    a->setVertices(1, floats({1, 2, 3}), PositionOnly);
    Mesh* b = new Mesh;
    b->shareVertices(a->vertices, PositionOnly);
    VertexBuffer* first = a->vertices;
    EXPECT_EQ(first->refs, 2);
    // setVertices drops a's reference to the old buffer, which b keeps alive at one reference.
    a->setVertices(1, floats({4, 5, 6}), PositionOnly);
    EXPECT_EQ(first->refs, 1);
    EXPECT_NE(a->vertices, first);
    b->shareVertices(b->vertices, PositionOnly); // taking the buffer it holds keeps it
    EXPECT_EQ(b->vertices, first);
    EXPECT_EQ(first->refs, 1);
    // Sharing null leaves b with no index buffer.
    b->shareIndices(nullptr);
    a->setIndices(3, indices({0, 0, 0}));
    b->shareIndices(a->indices);
    // Replacing a's indices releases its share, so the buffer b took falls to one holder.
    a->setIndices(3, indices({0, 0, 0}));
    EXPECT_EQ(b->indices->refs, 1);
    a->release();
    b->release();
}

TEST(Mesh, SetFormatKeepsSharedFloatsAndZeroesNewOnes)
{
    Mesh* mesh = new Mesh;
    // Two vertices of eight floats each, the second offset by 10 so that copied values stay
    // traceable.
    mesh->setVertices(2, floats({1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18}), PositionNormalUv);
    // Widening to eleven floats (format 2, 44 bytes) keeps each vertex's first eight floats and
    // zeroes the three added tangent floats.
    mesh->setFormat(PositionNormalUvTangent);
    EXPECT_EQ(mesh->format, 2);
    EXPECT_EQ(mesh->stride, 11);
    EXPECT_EQ(mesh->vertices->strideBytes, 44);
    const std::vector<float> wide(mesh->vertices->data.get(), mesh->vertices->data.get() + 22);
    EXPECT_EQ(wide, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}));

    // Narrowing keeps only the first three floats of each vertex, here the two positions.
    mesh->setFormat(PositionOnly);
    EXPECT_EQ(mesh->stride, 3);
    const std::vector<float> narrow(mesh->vertices->data.get(), mesh->vertices->data.get() + 6);
    EXPECT_EQ(narrow, (std::vector<float>{1, 2, 3, 11, 12, 13}));
    mesh->setFormat(17); // unknown layouts have three floats
    EXPECT_EQ(mesh->stride, 3);
    mesh->release();
}

TEST(Skeleton, BonesParentsAndLookups)
{
    Skeleton skeleton;
    EXPECT_EQ(skeleton.findBone("any"), nullptr);
    // addBone returns the new bone's index, and the root names itself as its parent.
    EXPECT_EQ(skeleton.addBone(0, "root"), 0);
    EXPECT_EQ(skeleton.addBone(0, "left"), 1);
    const base::Mat4 moved = translation(1, 2, 3);
    EXPECT_EQ(skeleton.addBone(0, "right", &moved), 2);
    // A parent must already exist (or be the bone itself).
    EXPECT_EQ(skeleton.addBone(4, "orphan"), -1);
    EXPECT_EQ(skeleton.addBone(-1, "orphan"), -1);
    EXPECT_EQ(skeleton.count(), 3);

    // The root is its own parent, and parentOf answers null for such a bone.
    EXPECT_EQ(skeleton.bone(0)->parent, 0);
    EXPECT_EQ(skeleton.parentOf(*skeleton.bone(0)), nullptr);
    EXPECT_EQ(skeleton.parentOf(*skeleton.bone(2)), skeleton.bone(0));
    EXPECT_EQ(skeleton.bone(3), nullptr);
    EXPECT_EQ(skeleton.bone(-1), nullptr);

    EXPECT_EQ(skeleton.findBone("right")->index, 2);
    // Once bones exist, an unknown name finds bone 0 instead of null, without adding the name.
    EXPECT_EQ(skeleton.findBone("nobody")->index, 0);
    EXPECT_FALSE(skeleton.boneIndex.contains("nobody"));
    // boneByName also answers bone 0, but it records the name, mapped to 0, in boneIndex.
    EXPECT_EQ(skeleton.boneByName("ghost")->index, 0);
    EXPECT_TRUE(skeleton.boneIndex.contains("ghost"));

    const Bone& right = *skeleton.bone(2);
    // A bone given a matrix takes its translation from it, and local holds that matrix.
    EXPECT_EQ(right.translation[0], 1.0f);
    EXPECT_EQ(right.translation[2], 3.0f);
    EXPECT_EQ(right.local.m[13], 2.0f);
    const Bone& left = *skeleton.bone(1);
    // A bone without a matrix gets an identity local, unit scale and marker size 1.
    EXPECT_EQ(left.local.m[0], 1.0f);
    EXPECT_EQ(left.rotation[3], 0.0f); // not decomposed: all four 0
    EXPECT_EQ(left.scale[1], 1.0f);
    EXPECT_EQ(left.markerSize, 1.0f);
}

TEST(Skeleton, DecomposeRotationTranslationAndScale)
{
    Skeleton skeleton;
    skeleton.addBone(0, "root");
    // decomposeAll stores rotation as x, y, z, w; an identity gives the unit quaternion and unit
    // scale.
    skeleton.decomposeAll();
    const Bone& root = *skeleton.bone(0);
    EXPECT_EQ(std::vector<float>(root.rotation, root.rotation + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(root.scale, root.scale + 3), (std::vector<float>{1, 1, 1}));

    // Half a turn about z: trace -1, the z branch.
    base::Mat4 m;
    m.m[0] = -1;
    m.m[5] = -1;
    // The trace is −1 and m10 is the largest diagonal, so z = sqrt(1 − m0 − m5 + m10) / 2 =
    // sqrt(4) / 2 = 1 and w comes out 0.
    skeleton.setLocalMatrix(0, m);
    EXPECT_FLOAT_EQ(root.rotation[2], 1.0f);
    EXPECT_FLOAT_EQ(root.rotation[3], 0.0f);
    // The scale is measured per column and is not divided out of the rotation.
    m.m[0] = -2;
    // With m0 = −2 the column lengths give scale (2, 1), and the z branch gives sqrt(1 + 2 + 1 +
    // 1) / 2 = sqrt(5) / 2.
    skeleton.setLocalMatrix(0, m);
    EXPECT_FLOAT_EQ(root.scale[0], 2.0f);
    EXPECT_FLOAT_EQ(root.scale[1], 1.0f);
    EXPECT_FLOAT_EQ(root.rotation[2], std::sqrt(5.0f) / 2);
    // A quarter turn about x: m5 = cos, m6 = sin, m9 = -sin, m10 = cos.
    base::Mat4 q;
    q.m[5] = 0;
    q.m[6] = 1;
    q.m[9] = -1;
    q.m[10] = 0;
    // The trace is 1, so w = sqrt(2) / 2 = sqrt(0.5), and the expected x equals (m9 − m6) / (4w) =
    // −2 / (4 sqrt(0.5)) = −sqrt(0.5).
    skeleton.setLocalMatrix(0, q);
    EXPECT_NEAR(root.rotation[0], -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(root.rotation[3], std::sqrt(0.5f), 1e-6f);
}

TEST(AnimationSet, TracksGrowAndTimeRangeComesFromLastKeys)
{
    auto* set = new AnimationSet;
    int32_t start = -1, end = -1;
    // On a set with no tracks, both outputs are written as 0.
    set->timeRange(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);

    // track(i) grows the set to i + 1 tracks, so index 2 creates three.
    set->track(2).rotationKeys = {RotationKey{0, 0, 0, 0, 1}, RotationKey{4800, 0, 0, 0, 1}};
    EXPECT_EQ(set->count(), 3);
    set->track(0).positionKeys = {VectorKey{3200, 0, 0, 0}};
    set->track(1).scaleKeys = {VectorKey{4000, 1, 1, 1}};
    // end is the latest last-key time over the position, rotation and scale keys: 4800 beats 3200
    // and 4000.
    set->timeRange(start, end);
    EXPECT_EQ(end, 4800);
    set->track(0).positionKeys.push_back(VectorKey{9000, 0, 0, 0});
    set->timeRange(start, end);
    EXPECT_EQ(end, 4800); // computed once
    set->release();
}

TEST(XModel, EntriesHiddenFlagsAndAnimationTable)
{
    XModel model;
    Mesh* body = new Mesh;
    Mesh* hat = new Mesh;
    // addMesh retains each mesh it stores, so body added twice reaches refs 2; the last argument
    // is the entry's bone.
    model.addMesh(body, "body", 0);
    model.addMesh(hat, "hat", 3);
    model.addMesh(body, "body again", 1);
    EXPECT_EQ(body->refs, 2);
    // mesh(i) indexes entries in insertion order and returns null past the end.
    EXPECT_EQ(model.mesh(1), hat);
    EXPECT_EQ(model.mesh(3), nullptr);
    EXPECT_EQ(model.findMesh("hat"), hat);
    EXPECT_EQ(model.findMesh("coat"), nullptr);
    // setHidden marks every entry that holds the mesh, here entries 0 and 2.
    model.setHidden(body, true);
    EXPECT_TRUE(model.entries[0].hidden);
    EXPECT_TRUE(model.entries[2].hidden);
    EXPECT_TRUE(model.isHidden(body));
    EXPECT_FALSE(model.isHidden(hat));

    // With no sets, animation() without a name returns null; once sets exist it returns one of
    // them.
    EXPECT_EQ(model.animation(), nullptr);
    auto* walk = new AnimationSet;
    auto* run = new AnimationSet;
    model.addAnimation("walk", walk);
    model.addAnimation("run", run);
    EXPECT_EQ(model.animation("run"), run);
    EXPECT_EQ(model.animation("swim"), nullptr);
    EXPECT_NE(model.animation(), nullptr);
    auto* newer = new AnimationSet;
    model.addAnimation("walk", newer); // the replaced set is let go, not leaked
    EXPECT_EQ(model.animation("walk"), newer);
}

TEST(XModel, CopyIsAnIndependentInstance)
{
    auto source = std::make_unique<XModel>();
    source->skeleton = std::make_unique<Skeleton>();
    source->skeleton->addBone(0, "root");
    source->skeleton->addBone(0, "arm");
    Mesh* bindPose = new Mesh;
    bindPose->setVertices(1, floats({1, 2, 3, 0, 0, 1, 0, 0}), PositionNormalUv);
    bindPose->setIndices(3, indices({0, 0, 0}));
    bindPose->addSkinWeights(std::make_unique<SkinWeightSet>());
    Mesh* deformed = new Mesh(*bindPose, true, false);
    source->addMesh(deformed, "skin", 1);
    // source is assigned directly, so the retain after it gives bindPose the holder that the entry
    // counts on.
    source->entries[0].source = bindPose;
    bindPose->retain();
    Mesh* plain = new Mesh;
    source->addMesh(plain, "prop", 0);
    source->entries[1].hidden = 1;
    auto* walk = new AnimationSet;
    source->addAnimation("walk", walk);
    source->setCurrent(walk);
    source->speed = 12.0f;
    source->loop = true;

    // The copy builds its own skeleton, gives the entry with a source a new mesh with its own
    // vertices, and shares the plain mesh.
    auto copy = std::make_unique<XModel>(*source);
    ASSERT_EQ(copy->count(), 2);
    EXPECT_NE(copy->entries[0].mesh, deformed);
    // The new mesh drops skins but shares the bind pose's indices, and the copy retains the source
    // again, bringing bindPose to 2.
    EXPECT_EQ(copy->entries[0].mesh->skins, nullptr);
    EXPECT_EQ(copy->entries[0].mesh->indices, bindPose->indices);
    EXPECT_EQ(copy->entries[0].source, bindPose);
    EXPECT_EQ(bindPose->refs, 2);
    EXPECT_EQ(copy->entries[1].mesh, plain);
    EXPECT_EQ(plain->refs, 2);
    EXPECT_EQ(copy->entries[1].hidden, 1);
    EXPECT_EQ(copy->entries[0].name, "skin");
    EXPECT_EQ(copy->entries[0].bone, 1);
    // The animation name table is not copied, yet current still points at walk and holds it.
    EXPECT_EQ(copy->animation("walk"), nullptr);
    EXPECT_EQ(copy->current, walk);
    EXPECT_EQ(copy->speed, 12.0f);
    EXPECT_TRUE(copy->loop);

    copy->skeleton->bone(1)->setTranslation(5, 5, 5);
    copy->entries[0].mesh->vertices->data[0] = 50.0f;
    EXPECT_EQ(source->skeleton->bone(1)->translation[0], 0.0f);
    EXPECT_EQ(deformed->vertices->data[0], 1.0f);

    // The copy keeps playing the shared set after its source is gone.
    source.reset();
    // Destroying the source drops its references, leaving the copy as the only holder of plain and
    // walk.
    EXPECT_EQ(plain->refs, 1);
    EXPECT_EQ(walk->refs, 1);
    EXPECT_EQ(copy->current->count(), 0);
}
