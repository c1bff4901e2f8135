// Hostile .x texts: every bad count, index, number or nesting is refused with one line saying what and where.
#include <gtest/gtest.h>

#include <string>

#include "model/XLoader.h"
#include "model/XModel.h"
#include "tests/support/XLoading.h"

using namespace model;

namespace {

const std::string Header = "xof 0303txt 0032\n";
const std::string Triangle = "Mesh M {\n3;\n0.0;0.0;0.0;,\n1.0;0.0;0.0;,\n0.0;1.0;0.0;;\n"; // lines 1 to 5
// The sixteen numbers of a 4×4 identity matrix, closed with ";;", used as a skin offset.
const std::string Offset = "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;";
// A complete material record, used wherever a material has to parse.
const std::string Material = "Material A { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n";
// Frame B is nested in A so that animations can refer to {B}.
const std::string Frames = "Frame A {\nFrame B { }\n}\n"; // lines 1 to 3

std::string animation(const std::string& key)
{
    return Header + Frames + "AnimationSet S {\nAnimation {\n{B}\nAnimationKey {\n" + key + "\n}\n}\n}\n"; // key on line 8
}

} // namespace

using XHostile = testing_support::XLoadingFixture;

TEST_F(XHostile, EachRefusalNamesWhatAndWhere)
{
    // Each pair holds a text and the message expected after the "XLoader: " prefix.
    const std::pair<std::string, const char*> cases[] = {
        // Counts: negative, or more records than the rest of the text can hold.
        {Header + "Mesh M {\n-1;\n}\n", "vertex count -1 is negative on line 2"},
        {Header + "Mesh M {\n1000;\n0.0;0.0;0.0;;\n}\n", "vertex count 1000 exceeds the file on line 2"},
        {Header + Triangle + "-1;\n}\n", "face count -1 is negative on line 6"},
        {Header + Triangle + "999;\n3;0,1,2;;\n}\n", "face count 999 exceeds the file on line 6"},
        {Header + Triangle + "1;\n-3;0,1,2;;\n}\n", "face index count -3 is negative on line 7"},
        {Header + Triangle + "1;\n2000000000;0,1,2;;\n}\n", "face index count 2000000000 exceeds the file on line 7"},
        {Header + Triangle + "1;\n3;0,1,2;;\nMeshNormals {\n50; 0.0;0.0;1.0;;\n}\n}\n", "normal count 50 exceeds the file on line 9"},
        {Header + Triangle + "1;\n3;0,1,2;;\nMeshTextureCoords {\n-2;\n}\n}\n", "texture coordinate count -2 is negative on line 9"},
        {Header + Triangle + "1;\n3;0,1,2;;\nMeshMaterialList {\n500;\n1;\n0;\n" + Material + "}\n}\n",
            "material count 500 exceeds the file on line 9"},
        {Header + Triangle + "1;\n3;0,1,2;;\nMeshMaterialList {\n1;\n900;\n0;\n" + Material + "}\n}\n",
            "face material count 900 exceeds the file on line 10"},
        {Header + Triangle + "1;\n3;0,1,2;;\nXSkinMeshHeader {\n1;\n1;\n-2;\n}\n}\n", "skin bone count -2 is negative on line 11"},
        {Header + Triangle + "1;\n3;0,1,2;;\nSkinWeights {\n\"B\";\n700;\n0;\n1.0;\n" + Offset + "\n}\n}\n",
            "weight count 700 exceeds the file on line 10"},
        {animation("2;\n400;\n0;3;0.0,0.0,0.0;;;"), "key count 400 exceeds the file on line 9"},
        {animation("0;\n-1;\n"), "key count -1 is negative on line 9"},

        // Indices.
        {Header + Triangle + "1;\n3;0,1,70000;;\n}\n", "vertex index 70000 out of range on line 7"},
        {Header + Triangle + "1;\n3;0,-1,2;;\n}\n", "vertex index -1 out of range on line 7"},
        {Header + Triangle + "1;\n3;0,1,3;;\n}\n", "vertex index 3 out of range on line 7"},
        // 65536 would be vertex 0 in sixteen bits.
        {Header + Triangle + "1;\n3;0,1,2;;\nSkinWeights {\n\"B\";\n1;\n65536;\n1.0;\n" + Offset + "\n}\n}\n",
            "skin vertex index 65536 out of range on line 11"},

        // Numbers.
        {Header + "Mesh M {\n4294967296;\n}\n", "integer beyond 32 bits on line 2"},
        {Header + "Mesh M {\n1;\n1" + std::string(39, '0') + ".0;0.0;0.0;;\n}\n", "float out of range on line 3"},

        // Values a record needs.
        {Header + "Mesh M {\n2;\n0.0;0.0;;\n}\n// " + std::string(20, '.'), "vertex 0 misses a coordinate on line 3"},
        {Header + Triangle + "1;\n3;0,1;;\n}\n", "face 0 misses a vertex index on line 7"},
        {Header + Triangle + "1;\n3;0,1,2;;\nMeshNormals {\n1;\n0.0;1.0;\n}\n}\n", "normal 0 misses a coordinate on line 11"},
        {Header + Triangle + "1;\n3;0,1,2;;\nMeshMaterialList {\n2;\n1;\n0;\n" + Material + "}\n}\n",
            "material 1 of 2 missing on line 13"},
        {Header + Triangle + "1;\n3;0,1,2;;\nMeshMaterialList {\n1;\n1;\n0;\nMaterial A { 1.0;1.0;1.0;; }\n}\n}\n",
            "material A misses a value on line 12"},
        {Header + Triangle + "1;\n3;0,1,2;;\nSkinWeights {\n\"B\";\n;\n0;\n1.0;\n" + Offset + "\n}\n}\n",
            "skin B misses its weight count on line 10"},
        {Header + Triangle + "1;\n3;0,1,2;;\nSkinWeights {\n\"B\";\n1;\n0;\n;\n" + Offset + "\n}\n}\n",
            "skin B misses a weight on line 12"},

        // Keys.
        {animation("-1;\n1;\n0;3;0.0,0.0,0.0;;;"), "key type -1 out of range on line 9"},
        {animation("2;\n1;\n0;4;0.0,0.0,0.0,0.0;;;"), "key 0 has 4 values on line 10"},
        {animation("0;\n1;\n0;3;0.0,0.0,0.0;;;"), "key 0 has 3 values on line 10"},
        {animation("2;\n1;\n0;;0.0,0.0,0.0;;;"), "key 0 has 0 values on line 10"},
        {animation("2;\n2;\n10;3;0.0,0.0,0.0;;,\n5;3;0.0,0.0,0.0;;;"), "key time 5 goes backwards on line 11"},
        {animation("2;\n1;\n;3;0.0,0.0,0.0;;;"), "key 0 misses its time on line 10"},
        {animation("2;\n1;\n0;3;0.0,0.0;;;"), "key 0 misses a value on line 10"},

        // Structure.
        {Header + "AnimationSet S {\n}\n", "animation set S in a model without frames on line 1"},
        {Header + Frames + "Frame C {\n}\n", "second top-level frame on line 4"},
    };
    // Every refusal must give no model and exactly one output line.
    for (const auto& [text, line] : cases) {
        const auto loaded = load(text);
        EXPECT_FALSE(loaded.model) << line;
        EXPECT_EQ(loaded.output, std::string("XLoader: ") + line + "\n") << text;
    }

    // With verbose on, the refusal comes before the load's own error line.
    XLoader::verbose = true;
    // With verbose on, other lines may come first, so the output is compared from its first
    // "XLoader: " onwards.
    const auto verbose = load(Header + Frames + "Frame C {\n}\n");
    EXPECT_EQ(verbose.output.substr(verbose.output.find("XLoader: ")),
        "XLoader: second top-level frame on line 4\nXModel::Load Error\n");
}

TEST_F(XHostile, DeepNestingIsRefusedNotRecursedInto)
{
    std::string nested = Header;
    for (int i = 0; i < 100000; ++i) nested += "Frame{";
    const auto frames = load(nested);
    EXPECT_FALSE(frames.model);
    EXPECT_EQ(frames.output, "XLoader: frames nested too deep on line 1\n");

    std::string fine = Header;
    // 256 nested frames, all closed, still load and give one bone per frame.
    for (int i = 0; i < 256; ++i) fine += "Frame{";
    for (int i = 0; i < 256; ++i) fine += "}";
    const auto deepest = load(fine);
    ASSERT_TRUE(deepest.model);
    EXPECT_EQ(deepest.model->skeleton->count(), 256);
}

TEST_F(XHostile, SubMeshOfMoreThan65536VerticesIsRefused)
{
    // 65536 is the largest count that loads. 65537 is one over and is refused.
    for (const int vertices : {65536, 65537}) {
        std::string text = Header + "Mesh Big {\n" + std::to_string(vertices) + ";\n";
        for (int v = 0; v < vertices; ++v) text += "0.0;0.0;0.0;,";
        // The trailing comma becomes ";" to close the vertex list. A single face listing every
        // vertex follows.
        text.back() = ';';
        text += "\n1;\n" + std::to_string(vertices) + ";";
        for (int v = 0; v < vertices; ++v) text += std::to_string(v) + ",";
        text.back() = ';';
        text += ";\n}\n";
        const auto loaded = load(text);
        if (vertices == 65536) {
            ASSERT_TRUE(loaded.model);
            EXPECT_EQ(loaded.model->mesh(0)->vertices->count, 65536);
            // The face becomes 65536 - 2 = 65534 triangles. The last one starts at index 3 ·
            // 65533, so its third corner is at 3 · 65533 + 2 and holds vertex 65535.
            EXPECT_EQ(loaded.model->mesh(0)->indices->data[3 * 65533 + 2], 65535); // the last triangle's last corner
        } else {
            EXPECT_FALSE(loaded.model);
            EXPECT_EQ(loaded.output, "XLoader: sub-mesh 0 needs over 65536 vertices on line 1\n");
        }
    }
}

TEST_F(XHostile, ExtraRecordsAreReadAndDropped)
{
    // Four normals and four coordinates for three vertices; three face materials for one face; a second skin
    // set beyond the header's count of one.
    const std::string rest = "1;\n3;0,1,2;;\n"
                             "MeshNormals { 4; 0.0;0.0;1.0;, 0.0;0.0;1.0;, 0.0;0.0;1.0;, 9.0;9.0;9.0;; 0; }\n"
                             "MeshTextureCoords { 4; 0.0;0.0;, 0.0;0.0;, 0.0;0.0;, 9.0;9.0;; }\n"
                             "MeshMaterialList { 1; 3; 0, 0, 0; " + Material + "}\n"
                             "XSkinMeshHeader { 1; 1; 1; }\n"
                             "SkinWeights { \"B\"; 1; 0; 1.0; " + Offset + " }\n"
                             "SkinWeights { \"C\"; 1; 1; 1.0; " + Offset + " }\n"
                             "}\n";
    const auto loaded = load(Header + Triangle + rest);
    ASSERT_TRUE(loaded.model) << loaded.output;
    // Both skin sets are kept even though the header's count says one.
    EXPECT_EQ(loaded.model->mesh(0)->skins->count(), 2);
    EXPECT_EQ(loaded.model->mesh(0)->vertices->data[5], 1.0f);
}

TEST_F(XHostile, SkinSplitWorkIsBounded)
{
    // Every face has its own material, so each sub-mesh would scan all 65 536 weights: 4097 sub-meshes make
    // just over 2^28 steps, which is refused before any is taken.
    constexpr int Faces = 4097;
    // 4097 faces that all reuse the same triangle. With one material per face, each face becomes
    // its own sub-mesh.
    std::string rest = std::to_string(Faces) + ";\n";
    for (int f = 0; f < Faces; ++f) rest += std::string("3;0,1,2;") + (f + 1 < Faces ? "," : ";");
    rest += "\nMeshMaterialList { " + std::to_string(Faces) + "; " + std::to_string(Faces) + ";\n";
    for (int f = 0; f < Faces; ++f) rest += std::to_string(f) + (f + 1 < Faces ? "," : ";");
    rest += "\n";
    for (int f = 0; f < Faces; ++f) rest += Material;
    rest += "}\nSkinWeights { \"B\"; 65536;\n";
    // 65536 weights, all on vertex 0 and all 1.0. The work is 4097 × 65536 = 268500992 steps, just
    // over 2^28 = 268435456.
    for (int w = 0; w < 65536; ++w) rest += w + 1 < 65536 ? "0," : "0;";
    for (int w = 0; w < 65536; ++w) rest += w + 1 < 65536 ? "1.0," : "1.0;";
    rest += Offset + " }\n}\n";
    const auto loaded = load(Header + Triangle + rest);
    EXPECT_FALSE(loaded.model);
    EXPECT_EQ(loaded.output, "XLoader: skin weights too many for 4097 sub-meshes on line 1\n");
}
