// Program entry: one 1024 by 768 window running the game until it is told to stop.
#include <SDL.h>

#include "base/DataLocation.h"
#include "base/Game.h"
#include "game/Arvex.h"

int main(int, char*[])
{
    // Started from anywhere but a folder that holds the glyph sheet, the game reads it from its data folder.
    base::addDataLocationFor("freeserif16.png");
    base::Game game(1024, 768, 32, false);
    game.setState(new Arvex);
    game.run();
    return 0;
}
