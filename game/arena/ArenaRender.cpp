// Drawing of the arena's world: floor, grid, glowing particles and shots, players and deflectors.
#include <GL/gl.h>

#include "base/Game.h"
#include "game/arena/Arena.h"
#include "game/effects/Bullets.h"
#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"

namespace {
// The floor is a faint wash at alpha 0.1; the grid over it is the same blue drawn opaque.
constexpr base::Colour FloorColour{0.0f, 0.0f, 0.3f, 0.1f};
constexpr base::Colour GridColour{0.0f, 0.0f, 0.3f, 1.0f};
constexpr float PlayerLineWidth = 2.8f;
} // namespace

void Arena::renderWorld()
{
    glDisable(GL_TEXTURE_2D);
    int width = 0;
    int height = 0;
    base::Game::screenSize(width, height);
    // The push here and the pop at the end keep the view transform away from the HUD, which draws
    // in screen space.
    glPushMatrix();
    // The view point at the window centre, one pixel per unit.
    glTranslatef(static_cast<float>(width / 2), static_cast<float>(height / 2), 0.0f);
    glScalef(zoom_, zoom_, 1.0f);
    glTranslatef(-view_.x, -view_.y, 0.0f);

    glColor4fv(&FloorColour.r);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(size_.x, 0.0f);
    glVertex2f(size_.x, size_.y);
    glVertex2f(0.0f, size_.y);
    glEnd();

    glColor4fv(&GridColour.r);
    glBegin(GL_LINES);
    // A side that is a multiple of the spacing gets a line on its far edge too: a side of 1024
    // gives 17 lines.
    const uint32_t across = gridLines(size_.x);
    for (uint32_t i = 0; i < across; ++i) {
        const float x = GridSpacing * static_cast<float>(i);
        glVertex2f(x, 0.0f);
        glVertex2f(x, size_.y);
    }
    const uint32_t up = gridLines(size_.y);
    for (uint32_t i = 0; i < up; ++i) {
        const float y = GridSpacing * static_cast<float>(i);
        glVertex2f(0.0f, y);
        glVertex2f(size_.x, y);
    }
    glEnd();

    glBlendFunc(GL_SRC_ALPHA, GL_ONE); // everything that glows adds up
    effects_->render();
    bullets_->render();
    // Players are outlined with 2.8 pixel lines; the width goes back to 1 before the deflectors
    // are drawn.
    glLineWidth(PlayerLineWidth);
    for (const Player& p : players_) {
        if (p.isInUse()) p.draw();
    }
    glLineWidth(1.0f);
    deflectors_->render();
    // Ordinary alpha blending is restored for whatever is drawn after the world.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPopMatrix();
}
