// Particle streaks and deflector bands drawn in a real window and read back pixel by pixel.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"
#include "tests/support/GlWindow.h"

using base::Colour;
using base::Vec2;
using testing_support::GlWindow;
using testing_support::Pixel;

namespace {

// The arena's glow: untextured, additive.
void glowing(GlWindow& window)
{
    window.clear();
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

bool dark(const Pixel& p)
{
    return p.r == 0 && p.g == 0 && p.b == 0;
}

} // namespace

TEST(ParticlesDrawing, StreaksAreLinesFromTheHeadBackAlongTheVelocity)
{
    GlWindow window;
    ASSERT_TRUE(window.ok());
    glowing(window);

    Particles system(16);
    system.colourRates[0] = Colour::transparent; // keep the emitted colours
    system.render(); // never emitted: draws nothing
    system.emit(Vec2(100.5f, 300.5f), Vec2(1000, 0), Colour::red);
    system.emit(Vec2(400.5f, 100.5f), Vec2(0, 1000), Colour::green);
    system.update(0.1f); // heads at x = 200.5 and y = 200.5, streaks 99 long
    system.emit(Vec2(700.5f, 600.5f), Vec2(-1000, 0), Colour::white); // fresh: no streak yet
    system.render();

    EXPECT_EQ(window.pixel(150, 300).r, 255);
    EXPECT_EQ(window.pixel(150, 300).g, 0);
    EXPECT_EQ(window.pixel(110, 300).r, 255);
    EXPECT_TRUE(dark(window.pixel(250, 300))); // ahead of the head
    EXPECT_TRUE(dark(window.pixel(90, 300)));  // behind the tail
    EXPECT_TRUE(dark(window.pixel(150, 303)));
    EXPECT_EQ(window.pixel(400, 150).g, 255);
    EXPECT_EQ(window.pixel(400, 150).r, 0);
    EXPECT_TRUE(dark(window.pixel(400, 210)));
    for (int x = 600; x <= 800; x += 10) EXPECT_TRUE(dark(window.pixel(x, 600))) << x;
}

TEST(ParticlesDrawing, DeflectorIsABandFadingBackFromItsLine)
{
    GlWindow window;
    ASSERT_TRUE(window.ok());
    glowing(window);

    Deflectors walls(8, 32.0f, 8.0f);
    walls.launch(Vec2(512.5f, 500), Vec2(0, 1), 150);
    for (int n = 0; n < 4; ++n) walls.update(0.25f); // line y = 650 from x = 412.5 to 612.5, alpha 0.75
    walls.render();

    const Pixel nearLine = window.pixel(512, 648);
    const Pixel furtherBack = window.pixel(512, 638);
    EXPECT_GT(nearLine.r, 100);
    EXPECT_GT(nearLine.r, nearLine.g); // the launch colour, orange-yellow
    EXPECT_GT(nearLine.g, nearLine.b);
    EXPECT_GT(furtherBack.r, 0);
    EXPECT_LT(furtherBack.r, nearLine.r / 2);
    EXPECT_TRUE(dark(window.pixel(512, 655))); // ahead of the wall
    EXPECT_TRUE(dark(window.pixel(512, 630))); // behind the band
    EXPECT_TRUE(dark(window.pixel(620, 645))); // beyond its ends
    EXPECT_GT(window.pixel(420, 648).r, 0);
}
