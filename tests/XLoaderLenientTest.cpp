// Lenient reading: the objects exporters write around the reader's subset, and several root frames.
#include <gtest/gtest.h>

#include <string>

#include "model/XLoader.h"
#include "model/XModel.h"
#include "tests/support/XLoading.h"

using namespace model;

namespace {

// The shape of an exporter's file: a Header, the tick rate, a top-level material used by reference,
// two root frames, the mesh's vertex declaration and animation options.
const char* const ExporterText = R"(xof 0303txt 0032
Header {
 1;
 0;
 1;
}
AnimTicksPerSecond {
 4800;
}
Material Skin {
 0.8;0.6;0.4;1.0;;
 12.0;
 0.0;0.0;0.0;;
 0.0;0.0;0.0;;
 TextureFilename { "skin.png"; }
}
Frame Body {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
 Frame Arm {
  Mesh ArmMesh {
   3;
   0.0;0.0;0.0;,
   1.0;0.0;0.0;,
   0.0;1.0;0.0;;
   1;
   3;0,1,2;;
   MeshMaterialList { 1; 1; 0;; { Skin } }
   DeclData { 1; 2; 0; 3; 0; 3; 0.0, 0.0, 0.0; }
  }
 }
}
Frame Light {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 5.0,6.0,7.0,1.0;; }
 Camera { 1.0; }
}
AnimationSet Wave {
 Animation {
  { Arm }
  AnimationOptions { 1; 0; }
  AnimationKey { 2; 1; 10;3;1.0,2.0,3.0;;; }
 }
 Animation {
  { Light }
  AnimationKey { 1; 1; 10;3;2.0,2.0,2.0;;; }
 }
}
)";

} // namespace

using XLenient = testing_support::XLoadingFixture;

// The same text is loaded twice. With XLoader::lenient off, the Header, AnimTicksPerSecond,
// top-level Material, second root frame, DeclData, Camera and AnimationOptions objects make the
// load fail. With it on, the load succeeds and logs nothing. The flag is a static setting, so once
// set it holds for every later load in this test.
TEST_F(XLenient, ExporterFileLoadsOnlyWhenLenient)
{
    const auto strict = load(ExporterText);
    EXPECT_FALSE(strict.model);

    XLoader::lenient = true;
    const auto loaded = load(ExporterText);
    ASSERT_TRUE(loaded.model) << loaded.output;
    EXPECT_EQ(loaded.output, "");

    // An added root holds both root frames.
    const Skeleton& skeleton = *loaded.model->skeleton;
    // Four bones come back. Index 0 is the added root, whose parent is itself (0) and whose
    // translation entry stays 0. Body is bone 1 and Light is bone 3, both parented to 0. Arm is
    // bone 2 under Body. Light's matrix row 5,6,7 reaches bone 3, so translation[1] is 6.
    ASSERT_EQ(skeleton.count(), 4);
    EXPECT_EQ(skeleton.bones[0].parent, 0);
    EXPECT_EQ(skeleton.bones[0].local.m[12], 0.0f);
    EXPECT_EQ(skeleton.boneIndex.find("Body"), 1u);
    EXPECT_EQ(skeleton.bones[1].parent, 0);
    EXPECT_EQ(skeleton.boneIndex.find("Arm"), 2u);
    EXPECT_EQ(skeleton.bones[2].parent, 1);
    EXPECT_EQ(skeleton.boneIndex.find("Light"), 3u);
    EXPECT_EQ(skeleton.bones[3].parent, 0);
    EXPECT_EQ(skeleton.bones[3].translation[1], 6.0f);

    // The only entry is ArmMesh on bone 2. Its material comes from the top-level Skin through the
    // { Skin } reference: diffuse green 0.6, shininess 12, and a single texture request for
    // skin.png.
    ASSERT_EQ(loaded.model->count(), 1);
    EXPECT_EQ(loaded.model->entries[0].bone, 2);
    const base::Material& material = loaded.model->mesh(0)->material;
    EXPECT_EQ(material.diffuse.g, 0.6f);
    EXPECT_EQ(material.shininess, 12.0f);
    EXPECT_EQ(testing_support::requestedTextures(), (std::vector<std::string>{"skin.png"}));

    AnimationSet* wave = loaded.model->animation("Wave");
    ASSERT_NE(wave, nullptr);
    // Wave holds one track per bone, four in all. Arm's type 2 key 1.0,2.0,3.0 gives track 2 a
    // position key with y = 2. Light's type 1 key gives track 3 one scale key.
    ASSERT_EQ(wave->count(), 4);
    EXPECT_EQ(wave->tracks[2].positionKeys.at(0).y, 2.0f);
    EXPECT_EQ(wave->tracks[3].scaleKeys.size(), 1u);
}

// While A, B, the mesh and S are read, A is bone 0 and B is bone 1. The second root C then forces
// an added root, so every earlier index moves up by one.
TEST_F(XLenient, BonesReadBeforeTheSecondRootAreRenumbered)
{
    XLoader::lenient = true;
    // The mesh and the animation come before the second root frame.
    const std::string text = "xof 0303txt 0032\n"
                             "Frame A { Frame B { Mesh M { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; } } }\n"
                             "AnimationSet S { Animation { {B} AnimationKey { 2; 1; 0;3;1.0,1.0,1.0;;; } } }\n"
                             "Frame C { }\nFrame D { }\n";
    const auto loaded = load(text);
    ASSERT_TRUE(loaded.model) << loaded.output;
    const Skeleton& skeleton = *loaded.model->skeleton;
    // After the shift there are five bones: root 0, A 1, B 2, C 3 and D 4. B keeps A (now 1) as
    // its parent, and D hangs from the added root. The mesh entry follows B to bone 2. S's keys
    // for B move from track 1 to track 2, so the set has three tracks even though the skeleton has
    // five bones.
    ASSERT_EQ(skeleton.count(), 5);
    EXPECT_EQ(skeleton.boneIndex.find("B"), 2u);
    EXPECT_EQ(skeleton.bones[2].parent, 1);
    EXPECT_EQ(skeleton.boneIndex.find("D"), 4u);
    EXPECT_EQ(skeleton.bones[4].parent, 0);
    EXPECT_EQ(loaded.model->entries[0].bone, 2);
    const AnimationSet& set = *loaded.model->animation("S");
    ASSERT_EQ(set.count(), 3);
    EXPECT_EQ(set.tracks[2].positionKeys.size(), 1u);
}

TEST_F(XLenient, SkippingStaysBounded)
{
    XLoader::lenient = true;
    const std::string header = "xof 0303txt 0032\n";
    std::string deep = header + "Extra {";
    for (int i = 0; i < 300; ++i) deep += "{";
    const auto nested = load(deep);
    EXPECT_FALSE(nested.model);
    EXPECT_EQ(nested.output, "XLoader: objects nested too deep on line 1\n");

    EXPECT_FALSE(load(header + "Extra { { }").model);         // unbalanced
    EXPECT_FALSE(load(header + "Extra Name ;").model);        // no body
    EXPECT_TRUE(load(header + "Extra { \"}\" { } }").model);  // a brace in a string does not count
    // Leniency does not cover a material reference that names no known material. The load fails
    // and the message names the missing reference.
    const auto unknown = load(header + "Frame A { Mesh M { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;;"
                                       " MeshMaterialList { 1; 1; 0;; { Nowhere } } } }");
    EXPECT_FALSE(unknown.model);
    EXPECT_EQ(unknown.output, "XLoader: unknown material Nowhere on line 1\n");
}
