// Streaks drawn from the client array give exactly the pixels of the same lines drawn one by one.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "base/Random.h"
#include "game/arena/Arena.h"
#include "game/effects/Bullets.h"
#include "game/effects/Particles.h"
#include "tests/support/GlWindow.h"
#include "tests/support/RecordingOwner.h"

using base::Colour;
using base::Vec2;
using testing_support::GlWindow;

namespace {

// Records of every kind the drawing meets: long and short streaks, none, colours past 1 and below 0,
// a wrapped ring, streaks leaving the window.
void scatter(Particles& system)
{
    base::restartRand();
    for (uint32_t n = 0; n < system.capacity + 500; ++n) {
        const Vec2 head(base::randRange(-50, 1074), base::randRange(-50, 818));
        const Vec2 velocity(base::randRange(-800, 800), base::randRange(-800, 800));
        Particle& r = system.emit(head, velocity, Colour(base::randRange(0, 2), base::randRange(-0.5f, 1),
                                                         base::randRange(0, 1), base::randRange(-0.5f, 1.5f)));
        const float u = base::randUnit();
        r.streak = u < 0.1f ? 0.0f : u < 0.2f ? -0.05f : base::randRange(0, 0.3f);
    }
}

// The lines one vertex call at a time, as the drawing was first written; tail colour none means the head's.
void drawOneByOne(const Particles& system, const Colour* tailColour)
{
    glBegin(GL_LINES);
    for (uint32_t i = system.head; i != system.tail; i = (i + 1) % system.capacity) {
        const Particle& r = system.records[i];
        if (r.streak <= 0.0f) continue;
        const Vec2 end = r.position - r.velocity * r.streak;
        glColor4fv(&r.colour.r);
        glVertex2fv(&r.position.x);
        if (tailColour) glColor4fv(&tailColour->r);
        glVertex2fv(&end.x);
    }
    glEnd();
}

void glowing(GlWindow& window)
{
    window.clear();
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

size_t litPixels(const std::vector<uint8_t>& image)
{
    size_t lit = 0;
    for (size_t i = 0; i < image.size(); i += 4) lit += image[i] | image[i + 1] | image[i + 2] ? 1 : 0;
    return lit;
}

} // namespace

TEST(StreakDrawing, ParticlesFromTheClientArrayMatchLineByLineCalls)
{
    GlWindow window;
    ASSERT_TRUE(window.ok());
    Particles system(3000);
    scatter(system);

    glowing(window);
    drawOneByOne(system, nullptr);
    const std::vector<uint8_t> expected = window.capture();
    glowing(window);
    system.render();
    const std::vector<uint8_t> drawn = window.capture();

    EXPECT_GT(litPixels(expected), 50000u);
    EXPECT_TRUE(drawn == expected);
}

TEST(StreakDrawing, ShotsFromTheClientArrayMatchLineByLineCalls)
{
    GlWindow window;
    ASSERT_TRUE(window.ok());
    testing_support::RecordingOwner owner;
    Arena arena(owner, 1024, 768);
    Bullets& shots = arena.bullets();
    scatter(shots);

    glowing(window);
    glLineWidth(1.5f);
    drawOneByOne(shots, &Colour::black);
    glLineWidth(1.0f);
    const std::vector<uint8_t> expected = window.capture();
    glowing(window);
    shots.render();
    const std::vector<uint8_t> drawn = window.capture();

    EXPECT_GT(litPixels(expected), 10000u);
    EXPECT_TRUE(drawn == expected);
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f); // left as the caller had it
}
