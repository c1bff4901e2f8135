// The model viewer's scene on the real driver: every valid reader fixture loads, is framed and drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/XLoader.h"
#include "model/XModel.h"
#include "tests/support/GlWindow.h"
#include "tools/viewer/ViewerState.h"

using testing_support::GlWindow;

namespace {

base::Texture noTexture(const char*)
{
    return base::Texture();
}

// The box around every pixel that is not the black background.
struct Drawn {
    int count = 0;
    int left = GlWindow::Width, right = -1, top = GlWindow::Height, bottom = -1;
};

Drawn drawnPixels(const GlWindow& window)
{
    const std::vector<uint8_t> image = window.capture();
    Drawn drawn;
    for (int y = 0; y < GlWindow::Height; ++y) {
        for (int x = 0; x < GlWindow::Width; ++x) {
            const uint8_t* p = &image[(static_cast<size_t>(y) * GlWindow::Width + static_cast<size_t>(x)) * 4];
            if (p[0] + p[1] + p[2] == 0) continue;
            ++drawn.count;
            drawn.left = std::min(drawn.left, x);
            drawn.right = std::max(drawn.right, x);
            drawn.top = std::min(drawn.top, y);
            drawn.bottom = std::max(drawn.bottom, y);
        }
    }
    return drawn;
}

} // namespace

TEST(ViewerWindow, EveryValidFixtureIsFramedAndDrawn)
{
    enum Shows { Nothing, Something, AllOfIt, AtMostALine };
    struct Case {
        const char* file;
        bool meshes; // has meshes to draw (a model without shows its skeleton)
        Shows shows;
    };
    const Case cases[] = {
        {ARVEX_E2E_DIR "/spinning_square.x", true, AllOfIt},
        {ARVEX_X_CORPUS_DIR "/cube.x", true, AllOfIt},
        {ARVEX_X_CORPUS_DIR "/materials.x", true, AtMostALine}, // its vertices lie on one line
        {ARVEX_X_CORPUS_DIR "/normals_coords.x", true, AllOfIt},
        {ARVEX_X_CORPUS_DIR "/skin.x", true, AllOfIt},
        {ARVEX_X_CORPUS_DIR "/exporter_lenient.x", true, AllOfIt},
        {ARVEX_X_CORPUS_DIR "/animation.x", false, Something},
        {ARVEX_X_CORPUS_DIR "/frame_matrix.x", false, Something},
        {ARVEX_X_CORPUS_DIR "/header.x", false, Nothing},
        {ARVEX_X_CORPUS_DIR "/template.x", false, Nothing},
    };
    GlWindow window;
    ASSERT_TRUE(window.ok());
    model::XLoader::lenient = true;
    model::XLoader::textureLookup = noTexture;
    for (const Case& c : cases) {
        std::unique_ptr<model::XModel> loaded = model::XModel::LoadFile(c.file);
        ASSERT_TRUE(loaded) << c.file;
        testing::internal::CaptureStdout();
        viewer::ViewerState state(std::move(loaded));
        // The bind pose that the framing was made for: no time passes.
        window.clear();
        state.update(0.0f);
        state.render();
        testing::internal::GetCapturedStdout(); // "Playing" lines
        const Drawn drawn = drawnPixels(window);
        if (c.shows == AtMostALine) {
            EXPECT_LT(drawn.count, 2 * GlWindow::Width) << c.file;
        } else {
            EXPECT_EQ(drawn.count > 0, c.shows != Nothing) << c.file;
        }
        EXPECT_EQ(state.showSkeleton, !c.meshes) << c.file;
        if (c.shows == AllOfIt) {
            // Whole, with a margin, and large enough to see.
            EXPECT_GT(drawn.left, 0) << c.file;
            EXPECT_LT(drawn.right, GlWindow::Width - 1) << c.file;
            EXPECT_GT(drawn.top, 0) << c.file;
            EXPECT_LT(drawn.bottom, GlWindow::Height - 1) << c.file;
            EXPECT_GT(std::max(drawn.right - drawn.left, drawn.bottom - drawn.top), 100) << c.file;
        }
        const std::string name = std::string(c.file).substr(std::string(c.file).rfind('/') + 1);
        window.savePng("viewer_" + name + ".png");
        // And a played frame.
        testing::internal::CaptureStdout();
        state.update(0.25f);
        state.render();
        testing::internal::GetCapturedStdout();
    }
    model::XLoader::lenient = false;
    model::XLoader::textureLookup = model::cachedTexture;
}
