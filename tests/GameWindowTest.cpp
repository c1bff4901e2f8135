// The real SDL window, its drawing set-up and its event path, under an X server.
#include <gtest/gtest.h>

#include <SDL.h>

#include <GL/gl.h>

#include "base/Game.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ScriptedState.h"

using base::Game;
using testing_support::GlWindow;
using testing_support::ScriptedState;

namespace {

void quad(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

// SDL_PushEvent takes a non-const pointer, so the event is copied first. A failed ASSERT_EQ here
// returns only from this helper, not from the calling test.
void push(const SDL_Event& event)
{
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 0);
}

} // namespace

// Checks the window the engine sets up: 1024 by 768, y growing upwards from the bottom-left, back
// faces culled and blending on.
TEST(GameWindow, OpensTheWindowWithScreenSpaceOriginBottomLeftAndAlphaBlending)
{
    GlWindow window;
    ASSERT_TRUE(window.ok());
    const SDL_Surface* surface = SDL_GetVideoSurface();
    EXPECT_EQ(surface->w, 1024);
    EXPECT_EQ(surface->h, 768);
    EXPECT_TRUE(surface->flags & SDL_OPENGL);

    window.clear();
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 0, 0, 1);
    quad(10, 20, 30, 40);
    glColor4f(0, 1, 0, 0.5f);
    quad(100, 100, 110, 110);
    glColor4f(1, 1, 1, 1);
    quad(300, 300, 200, 310); // clockwise: culled

    EXPECT_EQ(window.pixel(15, 25).r, 255);
    EXPECT_EQ(window.pixel(15, 45).r, 0);  // above the quad, since y grows upwards
    EXPECT_EQ(window.pixel(15, 15).r, 0);
    // Green at alpha 0.5 blended over the black clear gives 0.5 × 255 = 127.5, so the green
    // channel is expected to be 128 give or take one.
    EXPECT_NEAR(window.pixel(105, 105).g, 128, 1);
    EXPECT_EQ(window.pixel(250, 305).r, 0);
}

// Runs the real engine with no scripted platform. Events pushed during the first update are read
// at the start of the second frame, and the quit among them still lets that frame finish.
TEST(GameWindow, MainLoopReadsSdlEventsAndEndsWhenTheWindowIsClosed)
{
    Game game(1024, 768, 32, false);
    ASSERT_FALSE(game.refused());
    ScriptedState state("S", nullptr, 0.0f, 0.0f, base::GameState::Persistent);
    bool pressed = false;
    uint32_t clicks = 0;
    unsigned char drawn = 0;
    state.onUpdate = [&](float) {
        // On the first update the three events are queued: space down, right button down and
        // window close.
        if (state.updates == 1) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_SPACE;
            push(key);
            SDL_Event button{};
            button.type = SDL_MOUSEBUTTONDOWN;
            button.button.button = SDL_BUTTON_RIGHT;
            push(button);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            push(quit);
        } else {
            pressed = Game::keyPressed(SDLK_SPACE);
            // Read on the second update, the frame in which the queued events were taken in. The
            // right button (3) sets click bit 1 << (3 − 1) = 1 << 2.
            clicks = Game::mouseClicks();
        }
    };
    state.onRender = [&] {
        glDisable(GL_TEXTURE_2D);
        glColor4f(0, 0, 1, 1);
        // The quad covers (0,0) to (4,4), so pixel (1,1) lies inside it. glReadPixels also counts
        // from the bottom-left, so a blue of 255 shows the render callback drew in screen space
        // before the swap.
        quad(0, 0, 4, 4);
        unsigned char rgba[4] = {};
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        drawn = rgba[2];
    };
    game.setState(&state);
    game.run();
    EXPECT_EQ(state.updates, 2); // the frame that saw the close still ran
    EXPECT_TRUE(pressed);
    EXPECT_EQ(clicks, 1u << 2);
    EXPECT_EQ(drawn, 255);
}
