// The one-line chat input over the arena: Enter opens it, Enter sends it, a click or lost focus closes it.
#pragma once

#include "base/Font.h"
#include "gui/Input.h"
#include "gui/Style.h"

class Arena;

class ChatLine {
public:
    static constexpr int Width = 500;
    static constexpr int X = 100;
    static constexpr int Y = 100;

    // Visible but without the focus, so the first update closes it.
    ChatLine();

    // The line takes the font's height, as it would have had with the font from the start.
    void setFont(const base::Font* font);
    // This frame's chat handling: editing, closing, sending, or opening on Enter.
    void update(Arena& arena, float dt);
    void draw() { input.draw(); }
    bool isOpen() const { return input.isVisible(); }

    // The toolkit's default look, drawn with the arena's font.
    GUI::Style style;
    GUI::Input input;
};
