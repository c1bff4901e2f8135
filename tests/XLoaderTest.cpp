// Reading .x texts: header, frames and matrices, meshes split per material, skins, animation keys, log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ResourceLocation.h"
#include "model/XLoader.h"
#include "model/XModel.h"
#include "tests/support/TempDirFixture.h"
#include "tests/support/XLoading.h"

using namespace model;
using testing_support::requestedTextures;

namespace {

// The only header the reader accepts here: text format, version 0303, float size 0032. HeaderRules
// shows that anything else at the very start of the text is refused.
const std::string Header = "xof 0303txt 0032\n";

// Copies the index buffer into a vector so a whole submesh's indices compare in one EXPECT_EQ.
std::vector<uint16_t> indicesOf(const Mesh& mesh)
{
    return std::vector<uint16_t>(mesh.indices->data.get(), mesh.indices->data.get() + mesh.indices->count);
}

// The x coordinate of every vertex.
std::vector<float> positionsX(const Mesh& mesh)
{
    std::vector<float> xs;
    // Each vertex occupies eight floats: position, normal, then texture coordinate, as
    // NormalsAndTextureCoordinatesGoToTheirVertices checks. So x of vertex v is at v * 8, and the
    // size_t cast keeps that product out of int32_t arithmetic.
    for (int32_t v = 0; v < mesh.vertices->count; ++v) xs.push_back(mesh.vertices->data[static_cast<size_t>(v) * 8]);
    return xs;
}

// Copies count floats starting at data, so matrix members, colours and quaternions compare as
// vectors.
std::vector<float> floatsOf(const float* data, size_t count)
{
    return std::vector<float>(data, data + count);
}

// A mesh of n vertices at x = 0, 1, 2, ... followed by the given text (faces and data objects).
std::string lineMesh(const char* name, int n, const std::string& rest)
{
    // Builds the count line and then one "v.0;0.0;0.0;" per vertex. Every vertex but the last ends
    // in ",\n", and the last ends in ";\n", which closes the list with ";;". For n = 2 this gives
    // "2;\n0.0;0.0;0.0;,\n1.0;0.0;0.0;;\n". The caller's rest must supply the face count and
    // faces; the closing brace is added here.
    std::string text = std::string("Mesh ") + name + " {\n" + std::to_string(n) + ";\n";
    for (int v = 0; v < n; ++v) text += std::to_string(v) + ".0;0.0;0.0;" + (v + 1 < n ? ",\n" : ";\n");
    return text + rest + "}\n";
}

// Three triangles with per-face material indices 2,0,2. Faces 0 (5,1,3) and 2 (3,4,5) use Blue,
// face 1 (0,2,4) uses Red, and Green is used by no face. Six vertices with x = 0..5 come from
// lineMesh.
const char* const MaterialsText = R"(
3;
3;5,1,3;,
3;0,2,4;,
3;3,4,5;;
MeshMaterialList {
  3;
  3;
  2,0,2;
  Material Red {
    1.0;0.5;0.25;1.0;;
    20.0;
    0.3;0.3;0.3;;
    0.0;0.0;0.0;;
    TextureFilename { "red.png"; }
  }
  Material Green { 0.0;1.0;0.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
  Material Blue { 0.0;0.0;1.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
}
)";

// Frame B nested in A. Walk has one Animation for B with two keys: a type 0 (rotation) key at time
// 0 and a type 2 (position) key at time 100.
const char* const AnimatedText = R"(Frame A {
  Frame B {
  }
}
AnimationSet Walk {
  Animation {
    {B}
    AnimationKey {
      0;
      1;
      0;4;1.0,0.0,0.0,0.0;;;
    }
    AnimationKey {
      2;
      1;
      100;3;0.0,2.0,0.0;;;
    }
  }
}
)";

} // namespace

using XReader = testing_support::XLoadingFixture;

TEST_F(XReader, HeaderRules)
{
    // A header with no trailing newline and nothing after it still loads, giving a model with no
    // entries and no skeleton.
    const auto empty = load("xof 0303txt 0032");
    ASSERT_TRUE(empty.model);
    EXPECT_EQ(empty.model->count(), 0);
    EXPECT_EQ(empty.model->skeleton, nullptr);

    XLoader::verbose = true; // a refused header is silent even so
    // The refusals cover a binary format, float size 0064, a leading blank, a leading comment and
    // a cut-off header. Each yields no model and prints nothing, even with verbose on.
    for (const char* text : {"xof 0302bin 0032", "xof 0303txt 0064", " xof 0303txt 0032", "/**/xof 0303txt 0032", "xof 03"}) {
        const auto refused = load(text);
        EXPECT_FALSE(refused.model) << text;
        EXPECT_EQ(refused.output, "") << text;
    }
}

// The template is skipped and logged, and "Frame {" inside a // comment is not read as a frame.
// The quoted name "C c" keeps its blank. Bones are numbered in file order: A is 0 and is its own
// parent, while B and C sit under A.
TEST_F(XReader, FramesBecomeBonesInFileOrder)
{
    XLoader::verbose = true;
    const auto loaded = load(Header + "template Frame {\n <3D82AB46-62DA-11cf-AB39-0020AF71E433>\n [...]\n}\n"
                                      "// Frame { inside a comment\nFrame A {\n Frame B { }\n Frame \"C c\" { }\n}\n");
    ASSERT_TRUE(loaded.model);
    EXPECT_EQ(loaded.output, "XLoader::template Frame\nXLoader::readFrame A [0]\nXLoader::readFrame B [1]\n"
                             "XLoader::readFrame C c [2]\n");
    const Skeleton& skeleton = *loaded.model->skeleton;
    ASSERT_EQ(skeleton.count(), 3);
    EXPECT_EQ(skeleton.bones[0].parent, 0);
    EXPECT_EQ(skeleton.bones[1].parent, 0);
    EXPECT_EQ(skeleton.bones[2].parent, 0);
    EXPECT_EQ(skeleton.boneIndex.find("C c"), 2u);
    // A frame without a FrameTransformMatrix keeps a local matrix equal to a default-constructed
    // base::Mat4.
    EXPECT_EQ(floatsOf(skeleton.bones[1].local.m, 16), floatsOf(base::Mat4().m, 16));

    // A template whose brace ends the text.
    EXPECT_TRUE(load(Header + "template T { <01> DWORD x; }").model);
    // A template whose closing brace is the last character still loads. One that never closes
    // fails.
    EXPECT_FALSE(load(Header + "template T { DWORD x;").model);
}

TEST_F(XReader, MatrixBlockAndItsPoints)
{
    const std::string block = "FrameTransformMatrix {\n 1.0,0.0,0.0,0.0,\n 0.0,1.0,0.0,0.0,\n 0.0,0.0,1.0,0.0,\n 1.0,2.0,3.0,1.0;;\n}\n";
    const auto loaded = load(Header + "Frame Root {\n" + block + "}\n");
    ASSERT_TRUE(loaded.model);
    const Bone& root = loaded.model->skeleton->bones[0];
    // The matrix's last row 1,2,3 becomes the bone's translation, and storedLocal keeps that row,
    // so entry 13 is 2. An unrotated matrix gives the quaternion x, y, z, w = 0, 0, 0, 1.
    EXPECT_EQ(floatsOf(root.translation, 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(loaded.model->skeleton->storedLocal[0].m[13], 2.0f);
    EXPECT_EQ(floatsOf(root.rotation, 4), (std::vector<float>{0, 0, 0, 1}));

    std::string integerFirst = block;
    // Matrix values must be written with a point. Replacing the first "1.0" with "1" fails the
    // load, and so does a blank where a comma belongs.
    integerFirst.replace(integerFirst.find("1.0"), 3, "1");
    EXPECT_FALSE(load(Header + "Frame Root {\n" + integerFirst + "}\n").model);
    std::string missingSeparator = block;
    missingSeparator.replace(missingSeparator.find("0.0,"), 4, "0.0 ");
    EXPECT_FALSE(load(Header + "Frame Root {\n" + missingSeparator + "}\n").model);
}

TEST_F(XReader, UnacceptedTopLevelObjectsFail)
{
    XLoader::verbose = true;
    const auto header = load(Header + "\nHeader {\n 1; 0; 1;\n}\n");
    EXPECT_FALSE(header.model);
    EXPECT_EQ(header.output, "XLoader::Header on line 2\nXModel::Load Error\n");

    // '#' does not start a comment, so the load stops at it. Only the generic error is printed,
    // because no object name was read.
    const auto hash = load(Header + "# comment\nFrame A { }\n");
    EXPECT_FALSE(hash.model);
    EXPECT_EQ(hash.output, "XModel::Load Error\n"); // a stray character names nothing

    XLoader::verbose = false;
    // With verbose off, the same kind of refusal prints nothing.
    const auto quiet = load(Header + "Material M { }\n");
    EXPECT_FALSE(quiet.model);
    EXPECT_EQ(quiet.output, "");
}

TEST_F(XReader, CubeInAFrameIsOneSubMeshOnItsBone)
{
    const std::string cube = "Mesh Cube {\n 8;\n"
                             " 0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;,\n"
                             " 0.0;0.0;1.0;, 1.0;0.0;1.0;, 1.0;1.0;1.0;, 0.0;1.0;1.0;;\n"
                             " 6;\n 4;0,1,2,3;, 4;4,5,6,7;, 4;0,1,5,4;, 4;1,2,6,5;, 4;2,3,7,6;, 4;3,0,4,7;;\n}\n";
    // Cube lies in Box, bone 1. Its six quads become twelve triangles, so 36 indices over the 8
    // vertices. There is one submesh and no skin.
    const auto loaded = load(Header + "Frame Root {\n Frame Box {\n" + cube + " }\n}\n");
    ASSERT_TRUE(loaded.model);
    ASSERT_EQ(loaded.model->count(), 1);
    const ModelEntry& entry = loaded.model->entries[0];
    EXPECT_EQ(entry.name, "Cube");
    EXPECT_EQ(entry.bone, 1);
    EXPECT_EQ(entry.mesh->refs, 1);
    EXPECT_EQ(entry.mesh->format, 1);
    EXPECT_EQ(entry.mesh->vertices->count, 8);
    EXPECT_EQ(entry.mesh->indices->count, 36);
    EXPECT_EQ(entry.mesh->skins, nullptr);
    // With no MeshMaterialList, the mesh keeps base::Material's default diffuse and ambient
    // colours and a shininess of 50.
    const base::Material initial;
    EXPECT_EQ(entry.mesh->material.diffuse.r, initial.diffuse.r);
    EXPECT_EQ(entry.mesh->material.ambient.g, initial.ambient.g);
    EXPECT_EQ(entry.mesh->material.shininess, 50.0f);
}

TEST_F(XReader, FiveIndexFaceIsAFanInFirstUseNumbering)
{
    XLoader::verbose = true;
    // The face 4,3,2,1,0 is renumbered by first use, so old vertex 4 becomes 0, old 3 becomes 1,
    // and so on, which puts x in the order 4,3,2,1,0. It is then fanned from its first index into
    // (0,1,2), (0,2,3), (0,3,4). The log shows 1 polygon read and 3 added.
    const auto loaded = load(Header + lineMesh("Pentagon", 5, "1;\n5;4,3,2,1,0;;\n"));
    ASSERT_TRUE(loaded.model);
    ASSERT_EQ(loaded.model->count(), 1);
    const Mesh& mesh = *loaded.model->mesh(0);
    EXPECT_EQ(indicesOf(mesh), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    EXPECT_EQ(positionsX(mesh), (std::vector<float>{4, 3, 2, 1, 0}));
    EXPECT_EQ(loaded.output, "XLoader::readMesh Pentagon\n5 vertices\n1 polygons\n"
                             "XLoader: Mesh added with 5 vertices and 3 polygons\n");
}

TEST_F(XReader, SubMeshPerUsedMaterialWithItsOwnVertices)
{
    XLoader::verbose = true;
    // Only the two materials that some face uses make a submesh, Red then Blue; Green has none.
    // Each submesh gets its own vertex buffer.
    const auto loaded = load(Header + lineMesh("Strip", 6, MaterialsText));
    ASSERT_TRUE(loaded.model);
    ASSERT_EQ(loaded.model->count(), 2);

    const Mesh& red = *loaded.model->mesh(0);
    // Red holds face 1 only: old vertices 0,2,4 become 0,1,2.
    EXPECT_EQ(positionsX(red), (std::vector<float>{0, 2, 4}));
    EXPECT_EQ(indicesOf(red), (std::vector<uint16_t>{0, 1, 2}));
    const base::Material& material = red.material;
    EXPECT_EQ(floatsOf(&material.diffuse.r, 4), (std::vector<float>{1.0f, 0.5f, 0.25f, 1.0f}));
    // Ambient is 0.1 times the diffuse red, green and blue: 0.1, 0.05, 0.025, with alpha 1.
    EXPECT_EQ(floatsOf(&material.ambient.r, 4), (std::vector<float>{0.1f, 0.1f * 0.5f, 0.1f * 0.25f, 1.0f}));
    EXPECT_EQ(material.shininess, 20.0f);
    EXPECT_EQ(floatsOf(&material.specular.r, 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(requestedTextures(), (std::vector<std::string>{"red.png"}));
    // red.png is requested once, and the texture comes back loaded with id 1.
    EXPECT_EQ(material.textures[0].id, 1u);
    EXPECT_TRUE(material.textures[0].loaded);

    const Mesh& blue = *loaded.model->mesh(1);
    // Blue holds faces 0 and 2. First use numbers old 5,1,3 as 0,1,2 and then old 4 as 3, so face
    // 2 (3,4,5) becomes 2,3,0. Blue names no texture, so slot 0 is not loaded. Both entries carry
    // the mesh name Strip.
    EXPECT_EQ(positionsX(blue), (std::vector<float>{5, 1, 3, 4}));
    EXPECT_EQ(indicesOf(blue), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(blue.material.diffuse.b, 1.0f);
    EXPECT_FALSE(blue.material.textures[0].loaded);
    EXPECT_EQ(loaded.model->entries[1].name, "Strip");

    EXPECT_NE(loaded.output.find("XLoader::readMaterialList\nXLoader::readMaterial Red\nXLoader::readTexture red.png\n"
                                 "XLoader::readMaterial Green\nXLoader::readMaterial Blue\n"
                                 "XLoader: Mesh added with 3 vertices and 1 polygons\n"
                                 "XLoader: Mesh added with 4 vertices and 2 polygons\n"),
        std::string::npos)
        << loaded.output;
}

TEST_F(XReader, MaterialIndicesAreNotTakenModulo256)
{
    // Face 1's material index is 257 with only two materials. Reading it as 257 rather than 257
    // mod 256 = 1 leaves face 1 with no material, so it is not drawn. Only face 0's material makes
    // a submesh, with 3 indices.
    const std::string list = "2;\n3;0,1,2;,\n3;2,3,0;;\nMeshMaterialList {\n 2;\n 2;\n 0,257;\n"
                             " Material A { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
                             " Material B { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n}\n";
    const auto loaded = load(Header + lineMesh("M", 4, list));
    ASSERT_TRUE(loaded.model);
    ASSERT_EQ(loaded.model->count(), 1); // face 1 has no material of its own, so it is not drawn
    EXPECT_EQ(loaded.model->mesh(0)->indices->count, 3);

    // One material and one face index: every face keeps material 0.
    const std::string one = "3;\n3;0,1,2;,\n3;1,2,3;,\n3;2,3,0;;\nMeshMaterialList {\n 1;\n 1;\n 0;\n"
                            " Material A { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n}\n";
    const auto single = load(Header + lineMesh("M", 4, one));
    ASSERT_TRUE(single.model);
    ASSERT_EQ(single.model->count(), 1);
    EXPECT_EQ(single.model->mesh(0)->indices->count, 9);
}

TEST_F(XReader, SkinWeightsFollowTheirVerticesIntoSubMeshes)
{
    XLoader::verbose = true;
    const std::string offsetMatrix = "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,7.0,8.0,9.0,1.0;;";
    // Ten vertices. Face 0 (5,9,6) uses material 1 and face 1 (0,1,2) uses material 0. Arm weights
    // old vertices 0,5,9 at 0.1,0.5,0.9, and Leg weights old vertex 1.
    const std::string rest = "2;\n3;5,9,6;,\n3;0,1,2;;\n"
                             "MeshMaterialList { 2; 2; 1,0;\n"
                             " Material A { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
                             " Material B { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n}\n"
                             "XSkinMeshHeader { 2; 2; 2; }\n"
                             "SkinWeights { \"Arm\"; 3; 0,5,9; 0.1,0.5,0.9; " + offsetMatrix + " }\n"
                             "SkinWeights { \"Leg\"; 1; 1; 1.0; " + offsetMatrix + " }\n";
    const auto loaded = load(Header + "Frame Root {\n" + lineMesh("Body", 10, rest) + "}\n");
    ASSERT_TRUE(loaded.model) << loaded.output;
    ASSERT_EQ(loaded.model->count(), 2);

    // The material-0 submesh holds old vertices 0,1,2. From Arm only old 0 falls inside, as index
    // 0. Leg's old 1 becomes index 1.
    const Mesh& first = *loaded.model->mesh(0); // material 0: vertices 0, 1, 2
    ASSERT_NE(first.skins, nullptr);
    ASSERT_EQ(first.skins->count(), 2);
    EXPECT_EQ(first.skins->items[0]->name, "Arm");
    EXPECT_EQ(first.skins->items[0]->vertexIndices, (std::vector<uint16_t>{0}));
    EXPECT_EQ(first.skins->items[1]->name, "Leg");
    EXPECT_EQ(first.skins->items[1]->vertexIndices, (std::vector<uint16_t>{1}));

    // In the material-1 submesh, old 5 and 9 become 0 and 1 and keep their weights 0.5 and 0.9.
    // Leg has no vertex here, so it is left out, leaving one set. No frame is named Arm, so its
    // bone is -1. The offset matrix's last row 7,8,9 starts at entry 12.
    const Mesh& second = *loaded.model->mesh(1); // material 1: vertices 5, 9, 6 as 0, 1, 2
    ASSERT_NE(second.skins, nullptr);
    ASSERT_EQ(second.skins->count(), 1);
    const SkinWeightSet& arm = *second.skins->items[0];
    EXPECT_EQ(arm.bone, -1);
    EXPECT_EQ(arm.vertexIndices, (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(arm.weights, (std::vector<float>{0.5f, 0.9f}));
    EXPECT_EQ(floatsOf(arm.offset + 12, 3), (std::vector<float>{7, 8, 9}));

    EXPECT_NE(loaded.output.find("XLoader::readSkinHeader\nXLoader::readSkin Arm\nXLoader::readSkin Leg\n"
                                 "Adding skin Arm with 1 weights\nAdding skin Leg with 1 weights\n"
                                 "XLoader: Mesh added with 3 vertices and 1 polygons\n"
                                 "Adding skin Arm with 2 weights\n"
                                 "XLoader: Mesh added with 3 vertices and 1 polygons\n"),
        std::string::npos)
        << loaded.output;

    // A set of no weights fails the load.
    const std::string empty = "1;\n3;0,1,2;;\nSkinWeights { \"Arm\"; 0; " + offsetMatrix + " }\n";
    // A SkinWeights object with zero weights fails the whole load.
    EXPECT_FALSE(load(Header + "Frame Root {\n" + lineMesh("Body", 3, empty) + "}\n").model);
}

TEST_F(XReader, NormalsAndTextureCoordinatesGoToTheirVertices)
{
    // The face 2,1,0 renumbers old 2 as new 0 and old 0 as new 2. Normals and texture coordinates
    // are matched to vertices by vertex index. The normals' own face list is not used, and the
    // fourth normal is left over. VertexDuplicationIndices is accepted without changing the
    // result.
    const std::string rest = "1;\n3;2,1,0;;\n"
                             "MeshNormals {\n 4;\n 0.0;0.0;1.0;,\n 0.0;1.0;0.0;,\n 1.0;0.0;0.0;,\n 1.0;1.0;1.0;;\n"
                             " 1;\n 3;0,1,2;;\n}\n" // the face normal lists are passed over
                             "VertexDuplicationIndices { 3; 3; 0, 1, 2; }\n"
                             "MeshTextureCoords { 3; 0.0;1.0;, 0.5;0.5;, 1.0;0.0;; }\n";
    const auto loaded = load(Header + lineMesh("Tri", 3, rest));
    ASSERT_TRUE(loaded.model);
    const Mesh& mesh = *loaded.model->mesh(0);
    // New vertex 0 is old vertex 2.
    EXPECT_EQ(floatsOf(mesh.vertices->data.get(), 8), (std::vector<float>{2, 0, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(floatsOf(mesh.vertices->data.get() + 16, 8), (std::vector<float>{0, 0, 0, 0, 0, 1, 0, 1}));
}

TEST_F(XReader, TextureNamesWithAPointMustBeQuoted)
{
    const std::string material = "1;\n3;0,1,2;;\nMeshMaterialList { 1; 1; 0;\n"
                                 " Material A { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { %s; } }\n}\n";
    std::string unquoted = material;
    unquoted.replace(unquoted.find("%s"), 2, "skin.png");
    // An unquoted name stops at the point, so "skin.png" reads as "skin" and ".png" cannot be
    // parsed, which fails the load. A bare name with no point loads and requests "skin".
    EXPECT_FALSE(load(Header + lineMesh("M", 3, unquoted)).model);
    std::string bare = material;
    bare.replace(bare.find("%s"), 2, "skin");
    EXPECT_TRUE(load(Header + lineMesh("M", 3, bare)).model);
    EXPECT_EQ(requestedTextures(), (std::vector<std::string>{"skin"}));
}

TEST_F(XReader, AnimationKeysGoToTheirBoneTrack)
{
    XLoader::verbose = true;
    const auto loaded = load(Header + AnimatedText);
    ASSERT_TRUE(loaded.model);
    AnimationSet* walk = loaded.model->animation("Walk");
    ASSERT_NE(walk, nullptr);
    // Called with no name, animation() returns Walk, the only set.
    EXPECT_EQ(loaded.model->animation(), walk);
    // There is one track per bone, and B's keys go to track 1.
    ASSERT_EQ(walk->count(), 2);
    const AnimationTrack& b = walk->tracks[1];
    ASSERT_EQ(b.rotationKeys.size(), 1u);
    const RotationKey& r = b.rotationKeys[0];
    EXPECT_EQ(r.time, 0);
    // The written values 1.0,0.0,0.0,0.0 come back as x, y, z, w = 0, 0, 0, -1.
    EXPECT_EQ(floatsOf(&r.x, 4), (std::vector<float>{0, 0, 0, -1}));
    ASSERT_EQ(b.positionKeys.size(), 1u);
    EXPECT_EQ(b.positionKeys[0].time, 100);
    EXPECT_EQ(floatsOf(&b.positionKeys[0].x, 3), (std::vector<float>{0, 2, 0}));
    EXPECT_TRUE(b.scaleKeys.empty());
    int32_t start = -1, end = -1;
    // The range runs from the earliest key time (the rotation at 0) to the latest (the position at
    // 100).
    walk->timeRange(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 100);
    EXPECT_NE(loaded.output.find("XLoader::readAnimationSet Walk\nXLoader::readAnimation B [1]\n"
                                 "XLoader::readAnimationKey 0 - 1 keyframes\nXLoader::readAnimationKey 2 - 1 keyframes\n"),
        std::string::npos)
        << loaded.output;

    // Blanks after every ";" and "," read the same.
    std::string spaced = AnimatedText;
    // 22 is the length of "0;4;1.0,0.0,0.0,0.0;;;". The replacement adds a blank after every
    // separator, and the load still reads w = -1.
    spaced.replace(spaced.find("0;4;1.0,0.0,0.0,0.0;;;"), 22, "0; 4; 1.0, 0.0, 0.0, 0.0; ;;");
    const auto spacedLoad = load(Header + spaced);
    ASSERT_TRUE(spacedLoad.model) << spacedLoad.output;
    EXPECT_EQ(spacedLoad.model->animation("Walk")->tracks[1].rotationKeys[0].w, -1.0f);
}

TEST_F(XReader, AnimationEdgeCases)
{
    // Matrix keys are not read.
    std::string matrixKeys = AnimatedText;
    // This replaces the '2' of the position key's type with '4'. A matrix key fails the load, and
    // with verbose off nothing is printed.
    matrixKeys.replace(matrixKeys.find("2;\n      1;\n      100"), 1, "4");
    const auto typeFour = load(Header + matrixKeys);
    EXPECT_FALSE(typeFour.model);
    EXPECT_EQ(typeFour.output, "");

    // An unknown frame animates bone 0.
    std::string unknown = AnimatedText;
    // A frame name that matches no bone sends its keys to track 0 and adds the name to boneIndex.
    unknown.replace(unknown.find("{B}"), 3, "{Nobody}");
    const auto ghost = load(Header + unknown);
    ASSERT_TRUE(ghost.model);
    EXPECT_EQ(ghost.model->animation("Walk")->tracks[0].positionKeys.size(), 1u);
    EXPECT_TRUE(ghost.model->skeleton->boneIndex.contains("Nobody"));

    // A second set of the same name replaces the first.
    const std::string second = "AnimationSet Walk {\n Animation {\n {A}\n AnimationKey { 1; 2; 0;3;1.0,1.0,1.0;;, 5;3;2.0,2.0,2.0;;; }\n }\n}\n";
    // The second Walk has two type 1 keys for A and replaces the first set whole. It has one
    // track, holding two scale keys.
    const auto twice = load(Header + AnimatedText + second);
    ASSERT_TRUE(twice.model);
    AnimationSet* walk = twice.model->animation("Walk");
    EXPECT_EQ(walk->tracks[0].scaleKeys.size(), 2u);
    EXPECT_EQ(walk->count(), 1);

    // Another object inside an animation fails the load.
    std::string options = AnimatedText;
    // The strict reader refuses AnimationOptions inside an Animation, which the lenient test
    // accepts.
    options.replace(options.find("{B}"), 3, "{B}\n AnimationOptions { 1; 0; }");
    EXPECT_FALSE(load(Header + options).model);
}

using XLoadFile = testing_support::TempDirFixture;

TEST_F(XLoadFile, FindsTheFileThroughResourceLocations)
{
    // The relative name box.x is found through the resource location added for root. Its two
    // frames become two bones.
    write(root / "box.x", Header + AnimatedText);
    base::ResourceLocation location;
    location.path = root.string();
    base::addLocation(location);
    const auto found = XModel::LoadFile("box.x");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->skeleton->count(), 2);

    // Stdout is captured to check that a missing file and a directory named like a model both
    // return null and print nothing.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(XModel::LoadFile("missing.x"));
    // A directory opens, but is no model.
    std::filesystem::create_directory(root / "folder.x");
    EXPECT_FALSE(XModel::LoadFile((root / "folder.x").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(XReader, FuzzSeedsLoadOrFailAsTheirNamesSay)
{
    size_t seeds = 0;
    for (const auto& file : std::filesystem::directory_iterator(ARVEX_X_CORPUS_DIR)) {
        const std::string name = file.path().filename().string();
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // rfind(prefix, 0) == 0 tests for a prefix. Seeds named broken_ or binary_ must fail in
        // both modes. Names containing "lenient" must fail strict and load lenient. All others
        // must load in both.
        const bool broken = name.rfind("broken_", 0) == 0 || name.rfind("binary_", 0) == 0;
        const bool lenientOnly = name.find("lenient") != std::string::npos;
        XLoader::lenient = false;
        EXPECT_EQ(load(text).model != nullptr, !broken && !lenientOnly) << name;
        XLoader::lenient = true;
        EXPECT_EQ(load(text).model != nullptr, !broken) << name;
        ++seeds;
    }
    // Requiring at least ten seeds keeps an empty or wrongly set corpus directory from passing
    // silently.
    EXPECT_GE(seeds, 10u);
}
