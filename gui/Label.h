// A static text; its width is 0, so it is never hit by the mouse.
#pragma once

#include "gui/Control.h"

namespace GUI {

class Label : public Control {
public:
    // Id 0; height from the text when the style has a font, else 0.
    Label(const char* text, const Style* style);

    void draw() override;

    const char* text; // not owned: the creator keeps it alive
};

} // namespace GUI
