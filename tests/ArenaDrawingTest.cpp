// A whole arena drawn in a real window: floor, grid, players, a volley, a deflector, log, chat line, HUD, scoreboard.
#include <gtest/gtest.h>

#include <SDL.h>

#include <GL/gl.h>

#include <cstring>
#include <functional>
#include <vector>

#include "base/Font.h"
#include "game/arena/Arena.h"
#include "game/effects/Bullets.h"
#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"
#include "gui/Control.h"
#include "tests/support/GlWindow.h"
#include "tests/support/RecordingOwner.h"

using base::Colour;
using base::Vec2;
using testing_support::GlWindow;
using testing_support::Pixel;
using testing_support::RecordingOwner;

namespace {

// The back buffer read once, looked at by screen coordinates (origin bottom-left).
class Picture {
public:
    Picture()
    {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, GlWindow::Width, GlWindow::Height, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
    }
    Pixel at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * GlWindow::Width + static_cast<size_t>(x)) * 4;
        return Pixel{bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]};
    }
    // How many pixels of the rectangle [x0, x1) by [y0, y1) pass the test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(const Pixel&)>& test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        }
        return n;
    }

private:
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(static_cast<size_t>(GlWindow::Width) * GlWindow::Height * 4);
};

bool white(const Pixel& p) { return p.r > 150 && p.g > 150 && p.b > 150; }
bool yellow(const Pixel& p) { return p.r > 150 && p.g > 150 && p.b < 100; }
bool cyanish(const Pixel& p) { return p.r < 60 && p.g > 120 && p.b > 120; }
bool roseish(const Pixel& p) { return p.r > 150 && p.g < 60 && p.b > 60; }

// A grid line at window column x: a line on a pixel boundary may land on either neighbour.
bool gridLineAt(const Picture& picture, int x, int y)
{
    const auto line = [](const Pixel& p) { return p.r == 0 && p.g == 0 && p.b == 76; };
    return line(picture.at(x - 1, y)) || line(picture.at(x, y));
}

void holdTab(bool held)
{
    SDL_GetKeyState(nullptr)[SDLK_TAB] = held ? 1 : 0;
}

struct ArenaPicture : ::testing::Test {
    GlWindow window;
    base::Font font{"freeserif16.png"};
    RecordingOwner owner;
    Arena arena{owner, 1024, 1024};

    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        arena.setFont(&font);
        arena.handleMessage(net::Welcome, 0, nullptr, 0); // named "Tester", cyan
        arena.update(1.0f / 60); // closes the chat line
        arena.update(1.0f / 60); // spawns the player
        arena.localPlayer()->record.position = Vec2(512, 384);
        arena.update(1.0f / 60); // the view on the player: world and window coordinates now agree
    }

    void draw()
    {
        window.clear();
        arena.renderWorld();
        arena.renderHud();
    }
};

} // namespace

TEST_F(ArenaPicture, AMatchInFull)
{
    PlayerRecord rose{};
    std::strcpy(rose.name, "Rose");
    rose.health = 100.0f;
    rose.colour = Colour::rose;
    rose.position = Vec2(300, 500);
    rose.score = 20;
    rose.inUse = 1;
    arena.handleMessage(net::PlayerRecord, 1, &rose, sizeof rose);
    arena.localPlayer()->record.score = 10;

    arena.bullets().fire(0, Vec2(512, 384), Vec2(1, 0), 300, 3, 0.1f);
    arena.bullets().update(0.1f);
    arena.deflectors().launch(Vec2(700, 600), Vec2(0, 1), 150);
    arena.deflectors().update(1.0f); // a line at y = 750 from x = 600 to 800
    arena.effects().burst(Vec2(800, 300), 10, 200, 300, Colour::orange);
    arena.effects().update(0.1f);
    arena.addMessage("hello everyone", Colour::green, 32);
    const char said[] = "hi Tester";
    arena.handleMessage(net::Chat, 1, said, sizeof said - 1);
    arena.chat().input.show();
    arena.chat().input.setText("typing");
    GUI::Control::focused = &arena.chat().input;
    owner.pingMs = 37;
    holdTab(true);
    draw();
    holdTab(false);
    const Picture picture;
    window.savePng("arena.png");

    // Floor and grid: the lines every 64 units, the floor's faint blue between them.
    EXPECT_TRUE(gridLineAt(picture, 64, 200));
    EXPECT_TRUE(gridLineAt(picture, 1024 - 64, 700));
    EXPECT_GT(picture.at(96, 200).b, 0);
    EXPECT_LT(picture.at(96, 200).b, 20);
    // The players' outlines: the local one in cyan, the other in rose, radius 13 around their centres.
    EXPECT_GT(picture.count(522, 380, 528, 388, cyanish), 0);
    EXPECT_EQ(picture.count(505, 377, 519, 391, cyanish), 0); // hollow
    EXPECT_GT(picture.count(310, 496, 316, 504, roseish), 0);
    // The volley flies right from the local player: white heads about 30 to 60 units out.
    EXPECT_GT(picture.count(535, 375, 580, 394, white), 0);
    EXPECT_EQ(picture.count(440, 375, 500, 394, white), 0);
    // The deflector glows orange along its line and fades behind it.
    const Pixel wall = picture.at(700, 749);
    EXPECT_GT(wall.r, 100);
    EXPECT_GT(wall.r, wall.g);
    EXPECT_GT(wall.g, wall.b);
    // The log: the older line at y = 260, the newest, in the sender's colour, at 280.
    EXPECT_GT(picture.count(10, 262, 200, 278, [](const Pixel& p) { return p.g > 150 && p.r < 60 && p.b < 60; }), 0);
    EXPECT_GT(picture.count(10, 282, 200, 298, roseish), 0);
    // The chat line's text at (100, 100).
    EXPECT_GT(picture.count(100, 100, 200, 118, white), 0);
    // The status texts in yellow: frame rate at the origin, ping beside it.
    EXPECT_GT(picture.count(0, 0, 120, 16, yellow), 0);
    EXPECT_GT(picture.count(140, 0, 240, 16, yellow), 0);
    // The scoreboard: Rose's 20 above Tester's 10, each in its colour.
    EXPECT_GT(picture.count(362, 672, 662, 692, roseish), 0);
    EXPECT_EQ(picture.count(362, 672, 662, 692, cyanish), 0);
    EXPECT_GT(picture.count(362, 652, 662, 672, cyanish), 0);
}

TEST_F(ArenaPicture, NoPingOnTheHostAndNoScoreboardWithoutTab)
{
    arena.localPlayer()->record.position = Vec2(100, 100); // far from the board and the texts
    arena.update(0.0f);
    owner.pingMs = 0;
    draw();
    const Picture picture;
    EXPECT_GT(picture.count(0, 0, 120, 16, yellow), 0);
    EXPECT_EQ(picture.count(140, 0, 240, 16, yellow), 0);
    EXPECT_EQ(picture.count(362, 600, 662, 700, cyanish), 0);
    EXPECT_EQ(picture.count(362, 600, 662, 700, white), 0);
}

TEST_F(ArenaPicture, GridStopsAtTheLastMultipleOf64)
{
    const int32_t side = 1000;
    arena.handleMessage(net::ArenaSize, 0, &side, sizeof side);
    arena.localPlayer()->record.position = Vec2(600, 384);
    arena.update(0.0f); // world x = screen x + 88: the far edge at screen 912
    draw();
    const Picture picture;
    EXPECT_TRUE(gridLineAt(picture, 960 - 88, 300)); // the last line, at 960
    EXPECT_LT(picture.at(1000 - 88 - 2, 300).b, 20); // no line at the edge, only floor
    EXPECT_GT(picture.at(1000 - 88 - 2, 300).b, 0);
    EXPECT_EQ(picture.at(1000 - 88 + 3, 300).b, 0); // beyond the floor
}
