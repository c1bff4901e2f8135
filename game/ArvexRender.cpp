// Drawing of the game state in each phase: the start-up text, the lobby, or the match.
#include <GL/gl.h>

#include "game/Arvex.h"

void Arvex::render()
{
    switch (phase_) {
    case Starting:
        // Shown only in the one frame after networking failed to come up.
        glEnable(GL_TEXTURE_2D);
        font_->drawText(480, 300, "Loading...");
        return;
    case InLobby:
        lobby_->draw();
        return;
    case Playing:
        arena_->renderWorld();
        arena_->renderHud();
        return;
    default:
        return;
    }
}
