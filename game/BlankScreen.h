// The program's stand-in game state until the arena game exists: a cleared screen that Escape ends.
#pragma once

#include "base/GameState.h"

class BlankScreen : public base::GameState {
public:
    BlankScreen();
    void update(float dt) override;
    void render() override;
};
