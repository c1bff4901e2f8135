// Model drawing on the real driver: client-array state, bone placement, tangents to a shader, the skeleton view.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Program.h"
#include "model/MeshBlend.h"
#include "model/ModelDraw.h"
#include "model/PoseEvaluation.h"
#include "model/XModel.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ModelBuilding.h"

using namespace model;
using testing_support::GlWindow;
using testing_support::meshOf;
using testing_support::Pixel;
using testing_support::translationMatrix;

namespace {

// A square of side 50 with its lower left corner at (x, y), in screen space, counter-clockwise.
Mesh* square(float x, float y, int32_t format, const base::Colour& colour)
{
    // Each vertex holds 3 position floats; the wider layouts add normal (0, 0, 1) and a UV running
    // 0 to 1 across the square, and the tangent layout adds three zeroed floats; triangles 0-1-2
    // and 0-2-3 cover it.
    std::vector<float> floats;
    const float corners[4][2] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
    for (const auto& c : corners) {
        floats.insert(floats.end(), {x + c[0], y + c[1], 0});
        if (format != PositionOnly) floats.insert(floats.end(), {0, 0, 1, c[0] / 50, c[1] / 50});
        if (format == PositionNormalUvTangent) floats.insert(floats.end(), {0, 0, 0});
    }
    Mesh* mesh = meshOf(format, floats, {0, 1, 2, 0, 2, 3});
    mesh->material.diffuse = colour;
    return mesh;
}

bool isColour(const Pixel& p, int r, int g, int b)
{
    // Allows 2 per channel for the driver's rounding.
    return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2;
}

bool noClientArray()
{
    // Every draw path must leave these three fixed-function client arrays off for whatever draws
    // next.
    return !glIsEnabled(GL_VERTEX_ARRAY) && !glIsEnabled(GL_NORMAL_ARRAY) && !glIsEnabled(GL_TEXTURE_COORD_ARRAY);
}

struct ModelDrawWindow : ::testing::Test {
    GlWindow window;

    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        window.clear();
    }
    void TearDown() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Saves a screenshot named after the test, whether it passed or failed.
        window.savePng("model_draw_" + name + ".png");
    }
};

} // namespace

TEST_F(ModelDrawWindow, HiddenEntryDrawsNothingAndLeavesNoArrayOn)
{
    XModel model;
    Mesh* mesh = square(487, 359, PositionNormalUv, base::Colour::red);
    model.addMesh(mesh, "only", 0);
    model.setHidden(mesh, true);
    model.draw();
    // The sampled pixel (512, 384) lies inside the square's span of 487 to 537 by 359 to 409.
    EXPECT_TRUE(isColour(window.pixel(512, 384), 0, 0, 0));
    EXPECT_TRUE(noClientArray());

    model.setHidden(mesh, false);
    model.draw();
    EXPECT_TRUE(isColour(window.pixel(512, 384), 255, 0, 0));
    EXPECT_TRUE(noClientArray());
}

TEST_F(ModelDrawWindow, MeshesLandWhereTheirBonesPutThem)
{
    XModel model;
    model.skeleton = std::make_unique<Skeleton>();
    const base::Mat4 moves[3] = {translationMatrix(100, 0, 0), translationMatrix(0, 100, 0), translationMatrix(300, 200, 0)};
    model.skeleton->addBone(0, "root", &moves[0]);
    model.skeleton->addBone(0, "spine", &moves[1]);
    model.skeleton->addBone(1, "hand", &moves[2]);
    // Bone worlds chain: spine at (100, 100), hand at (400, 300).
    evaluate(*model.skeleton, nullptr, 0, 0, 1);
    // Bone 2's world is (400, 300); bone 0 places nothing.
    model.addMesh(square(0, 0, PositionNormalUv, base::Colour::green), "on hand", 2);
    model.addMesh(square(600, 100, PositionOnly, base::Colour::blue), "on root", 0);
    model.draw();
    // The hand's square covers 400 to 450 by 300 to 350, and nothing is left at its local origin.
    EXPECT_TRUE(isColour(window.pixel(425, 325), 0, 255, 0));
    EXPECT_TRUE(isColour(window.pixel(25, 25), 0, 0, 0));
    EXPECT_TRUE(isColour(window.pixel(625, 125), 0, 0, 255));
    // The root's square stays at 600 to 650; had it moved by the root's 100, it would cover 725.
    EXPECT_TRUE(isColour(window.pixel(725, 125), 0, 0, 0));
    EXPECT_TRUE(noClientArray());
}

TEST_F(ModelDrawWindow, MeshWithoutNormalsAfterOneWithThemTurnsTheirArraysOff)
{
    Mesh* withNormals = square(300, 300, PositionNormalUv, base::Colour::red);
    Mesh* positionsOnly = square(600, 300, PositionOnly, base::Colour::yellow);
    withNormals->retain();
    positionsOnly->retain();
    // state is a bit set of the arrays turned on, carried from draw to draw so that each mesh
    // changes only what differs.
    int32_t state = 0;
    withNormals->draw(state);
    EXPECT_EQ(state, Mesh::VertexArray | Mesh::NormalArray | Mesh::TexCoordArray);
    positionsOnly->draw(state);
    EXPECT_EQ(state, Mesh::VertexArray);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    withNormals->draw(state);
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY)) << "turned on again for the next mesh with normals";
    // endBatch turns off whatever state still says is on.
    endBatch(state);
    EXPECT_TRUE(noClientArray());
    EXPECT_TRUE(isColour(window.pixel(325, 325), 255, 0, 0));
    EXPECT_TRUE(isColour(window.pixel(625, 325), 255, 255, 0));
    withNormals->release();
    positionsOnly->release();
}

TEST_F(ModelDrawWindow, MorphQuarterWayDrawsInPlaceOfBothSources)
{
    XModel model;
    Mesh* from = square(100, 300, PositionNormalUv, base::Colour::cyan);
    Mesh* to = square(500, 300, PositionNormalUv, base::Colour::cyan);
    model.addMesh(from, "from", 0);
    model.addMesh(to, "to", 0);
    // The morph entry at weight 0.25 is drawn in place of its two sources, which stay entries of
    // the model.
    model.addMorph(from, to, 0.25f, 0);
    model.draw();
    // A quarter of the way from x 100 to x 500: the square at x 200, and neither source.
    EXPECT_TRUE(isColour(window.pixel(225, 325), 0, 255, 255));
    EXPECT_TRUE(isColour(window.pixel(125, 325), 0, 0, 0));
    EXPECT_TRUE(isColour(window.pixel(525, 325), 0, 0, 0));
}

TEST_F(ModelDrawWindow, ShaderProgramSeesTheTangentAttribute)
{
    char pattern[] = "/tmp/arvex-tangent-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string file = (dir / "tangent.glsl").string();
    std::ofstream(file) << R"(#ifdef VERTEX_SHADER
attribute vec3 tangent;
varying vec3 shade;
void main()
{
    shade = tangent * 0.5 + 0.5;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
#endif
#ifdef FRAGMENT_SHADER
varying vec3 shade;
void main()
{
    gl_FragColor = vec4(shade, 1.0);
}
#endif
)";
    // The loader's console output is captured and discarded, and the file is removed once it is
    // loaded.
    testing::internal::CaptureStdout();
    base::Program& program = base::loadProgram(file.c_str());
    testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(program.linked);
    program.use();
    base::currentProgram().enableAttribArray("tangent");

    // u along x, and mirrored: tangents (1, 0, 0) and (-1, 0, 0).
    Mesh* plain = square(300, 300, PositionNormalUv, base::Colour::white);
    Mesh* mirrored = square(600, 300, PositionNormalUv, base::Colour::white);
    // In the eight-float layout, float 6 is u, so negating it flips the UV direction and
    // computeTangents yields −x.
    for (int32_t v = 0; v < 4; ++v) mirrored->vertices->data[static_cast<size_t>(v) * 8 + 6] *= -1.0f;
    for (Mesh* mesh : {plain, mirrored}) {
        mesh->retain();
        computeTangents(*mesh);
        drawMesh(*mesh);
    }
    base::currentProgram().disableAttribArray("tangent");
    base::nullProgram().use();
    // shade = t × 0.5 + 0.5 maps tangent (1, 0, 0) to (255, 128, 128) and (−1, 0, 0) to (0, 128,
    // 128).
    EXPECT_TRUE(isColour(window.pixel(325, 325), 255, 128, 128));
    EXPECT_TRUE(isColour(window.pixel(625, 325), 0, 128, 128));
    plain->release();
    mirrored->release();
}

TEST_F(ModelDrawWindow, SkeletonDrawsOverAFullDepthBuffer)
{
    // Depth cleared to the nearest value: anything drawn with the depth test fails it.
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Restores the default so that later clears fill depth with 1 again.
    glClearDepth(1.0);
    Skeleton skeleton;
    // A quarter turn about y lays each marker's z axis along x, inside the screen's depth range.
    base::Mat4 layDown;
    // The columns send x to (0, 0, −1), keep y, and send z to (1, 0, 0), with translation (200,
    // 200, 0); element 15 is set to 1 after the copy.
    const float columns[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 200, 200, 0, 0};
    std::copy(columns, columns + 16, layDown.m);
    layDown.m[15] = 1;
    skeleton.addBone(0, "root", &layDown);
    const base::Mat4 along = translationMatrix(0, 150, 0);
    skeleton.addBone(0, "first", &along);
    skeleton.addBone(1, "second", &along);
    for (Bone& bone : skeleton.bones) bone.markerSize = 8;
    evaluate(skeleton, nullptr, 0, 0, 1);
    drawSkeleton(skeleton);
    // drawSkeleton must leave depth testing on and its vertex array off.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));

    // Each marker reaches 8 pixels along x from its bone at (200, 200 + 150 k).
    const std::vector<uint8_t> image = window.capture();
    for (int k = 0; k < 3; ++k) {
        int marked = 0;
        for (int y = 200 + 150 * k - 3; y <= 200 + 150 * k + 3; ++y) {
            for (int x = 196; x <= 212; ++x) {
                // Flips GL's bottom-up y into the capture's row order, at four bytes a pixel.
                const uint8_t* p = &image[(static_cast<size_t>(GlWindow::Height - 1 - y) * GlWindow::Width + static_cast<size_t>(x)) * 4];
                if (std::abs(p[0] - 102) <= 2 && p[1] <= 2 && p[2] >= 253) ++marked;
            }
        }
        // At least 6 marker-coloured pixels must fall in the 17 × 7 window around bone k at (200,
        // 200 + 150 k).
        EXPECT_GE(marked, 6) << "marker " << k;
    }
}
