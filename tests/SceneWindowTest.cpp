// The scene state drawing in a real GL window: stage order, matrices, the depth clear and the axes.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "base/SceneState.h"
#include "tests/support/GlWindow.h"

using testing_support::GlWindow;
using testing_support::Pixel;

namespace {

std::vector<float> matrix(GLenum which)
{
    std::vector<float> m(16);
    glGetFloatv(which, m.data());
    return m;
}

GLint matrixMode()
{
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    return mode;
}

// Notes each stage, with what the OpenGL state looks like inside it.
class RecordingScene : public base::SceneState {
public:
    std::vector<std::string> stages;
    std::vector<float> backgroundModelView;
    std::vector<float> overlayProjection;
    float overlayDepth = 0.0f;

    void renderBackground() override
    {
        stages.push_back("background");
        backgroundModelView = matrix(GL_MODELVIEW_MATRIX);
    }
    void renderScene() override
    {
        stages.push_back("scene");
        // A quad in front of the camera that fills the depth buffer at the window centre.
        glDisable(GL_CULL_FACE);
        glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
        glBegin(GL_QUADS);
        glVertex3f(-20, -20, -5);
        glVertex3f(20, -20, -5);
        glVertex3f(20, 20, -5);
        glVertex3f(-20, 20, -5);
        glEnd();
        glEnable(GL_CULL_FACE);
        glReadPixels(512, 384, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &sceneDepth);
    }
    void renderOverlay() override
    {
        stages.push_back("overlay");
        overlayProjection = matrix(GL_PROJECTION_MATRIX);
        overlayMode = matrixMode();
        glReadPixels(512, 384, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &overlayDepth);
    }
    float sceneDepth = 1.0f;
    GLint overlayMode = 0;
};

struct SceneWindow : ::testing::Test {
    GlWindow window;
    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        window.clear();
    }
};

bool isColour(const Pixel& p, int r, int g, int b)
{
    return p.r == r && p.g == g && p.b == b;
}

// Whether some pixel of the column x between rows y0 and y1 has the colour.
bool columnHas(const GlWindow& window, int x, int y0, int y1, int r, int g, int b)
{
    for (int y = y0; y <= y1; ++y) {
        if (isColour(window.pixel(x, y), r, g, b)) return true;
    }
    return false;
}

bool rowHas(const GlWindow& window, int y, int x0, int x1, int r, int g, int b)
{
    for (int x = x0; x <= x1; ++x) {
        if (isColour(window.pixel(x, y), r, g, b)) return true;
    }
    return false;
}

} // namespace

TEST_F(SceneWindow, StagesRunInOrderAndTheOverlayGetsTheScreenBackWithDepthCleared)
{
    RecordingScene scene;
    const std::vector<float> screenProjection = matrix(GL_PROJECTION_MATRIX);
    const std::vector<float> screenModelView = matrix(GL_MODELVIEW_MATRIX);
    // A rolled camera away from the origin: its rotation and its translation both show.
    scene.camera->lookAt(base::Vec3(3, 0, 10), base::Vec3(3, 0, 0), base::Vec3(1, 1, 0));
    scene.render();

    EXPECT_EQ(scene.stages, (std::vector<std::string>{"background", "scene", "overlay"}));
    // The background is turned with the camera but not moved with it.
    const base::Mat4 rotation = scene.camera->rotationMatrix();
    ASSERT_EQ(scene.backgroundModelView.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(scene.backgroundModelView[static_cast<size_t>(i)], rotation.m[i], 1e-6f) << i;
    EXPECT_NE(rotation.m[1], 0.0f);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), screenModelView);
    EXPECT_LT(scene.sceneDepth, 1.0f);
    EXPECT_EQ(scene.overlayDepth, 1.0f);
    EXPECT_EQ(scene.overlayProjection, screenProjection);
    EXPECT_EQ(scene.overlayMode, GL_MODELVIEW);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), screenProjection);
    EXPECT_EQ(matrixMode(), GL_MODELVIEW);
    EXPECT_EQ(scene.camera->projection.m[11], -1.0f); // the camera's own projection was built
}

TEST_F(SceneWindow, AxesAreOneUnitBlueToTheRightAndGreenUpwards)
{
    base::SceneState scene;
    scene.render();
    window.savePng("scene_axes.png");

    // 90 degrees over 768 rows seen from 10 units away: one unit is 38.4 pixels.
    EXPECT_TRUE(columnHas(window, 530, 380, 388, 0, 0, 255)) << "x axis";
    EXPECT_FALSE(columnHas(window, 560, 380, 388, 0, 0, 255)) << "x axis ends after one unit";
    EXPECT_FALSE(columnHas(window, 494, 380, 388, 0, 0, 255)) << "nothing on -x";
    EXPECT_TRUE(rowHas(window, 402, 508, 516, 0, 255, 0)) << "y axis";
    EXPECT_FALSE(rowHas(window, 430, 508, 516, 0, 255, 0)) << "y axis ends after one unit";
    EXPECT_FALSE(rowHas(window, 366, 508, 516, 0, 255, 0)) << "nothing on -y";

    // Seen from +x, the z axis runs to the left of the centre.
    window.clear();
    scene.camera->lookAt(base::Vec3(10, 0, 0), base::Vec3(0, 0, 0), base::Vec3(0, 1, 0));
    scene.render();
    EXPECT_TRUE(columnHas(window, 494, 380, 388, 255, 0, 0)) << "z axis";
    EXPECT_FALSE(columnHas(window, 530, 380, 388, 255, 0, 0)) << "nothing on -z";

    window.clear();
    scene.showAxes = false;
    scene.render();
    for (int x = 500; x <= 560; x += 2) EXPECT_TRUE(columnHas(window, x, 380, 388, 0, 0, 0) && !columnHas(window, x, 380, 388, 0, 0, 255));
}
