// arvex-viewer: shows a text .x model, skinned and animated, in the engine's 1024 by 768 scene window.
#include <SDL.h>

#include <cstdio>
#include <memory>

#include "base/Game.h"
#include "model/XLoader.h"
#include "model/XModel.h"
#include "tools/viewer/ViewerState.h"

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::printf("Usage: arvex-viewer <file.x>\n");
        return 2;
    }
    // The window comes first: loading uploads the model's textures.
    base::Game game(1024, 768, 32, false);
    if (game.refused()) return 1;
    // Files as exporters write them load too.
    model::XLoader::lenient = true;
    std::unique_ptr<model::XModel> model = model::XModel::LoadFile(argv[1]);
    if (!model) {
        std::printf("Cannot load the model %s\n", argv[1]);
        return 1;
    }
    game.setCaption("Arvex viewer");
    game.setState(new viewer::ViewerState(std::move(model)));
    game.run();
    return 0;
}
