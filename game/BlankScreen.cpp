// A cleared screen; Escape hands over to no state, which ends the program.
#include "game/BlankScreen.h"

#include <SDL_keysym.h>

#include "base/Game.h"

BlankScreen::BlankScreen() : base::GameState(0.0f, 0.0f, 0) {}

void BlankScreen::update(float)
{
    if (base::Game::keyPressed(SDLK_ESCAPE)) changeState(nullptr);
}

void BlankScreen::render()
{
    // The main loop has already cleared the screen; there is nothing more to draw.
}
