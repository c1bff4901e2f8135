// Program entry: one 1024 by 768 window running the game's state until it is told to stop.
#include <SDL.h>

#include "base/Game.h"
#include "game/BlankScreen.h"

int main(int, char*[])
{
    base::Game game(1024, 768, 32, false);
    game.setState(new BlankScreen);
    game.run();
    return 0;
}
