// The look shared by controls: font, highlight fade time and the normal, focused and hovered colour sets.
#pragma once

#include "base/Colour.h"
#include "base/Font.h"

namespace GUI {

struct Style {
    enum ColourIndex {
        Background = 0,
        Border = 1,
        Text = 2,
        FocusedBackground = 3,
        FocusedBorder = 4,
        FocusedText = 5,
        HoveredBackground = 6,
        HoveredBorder = 7,
        HoveredText = 8,
        ColourCount = 9,
    };

    // Null: the control neither draws nor measures text.
    const base::Font* font = nullptr;
    // Seconds a highlight takes to go from 0 to 1 or back; 0 or less switches at once.
    float fade = 0.0f;
    // A fresh style is the toolkit's default look: transparent backgrounds, everything else white.
    base::Colour colours[ColourCount] = {
        base::Colour::transparent, base::Colour::white, base::Colour::white,
        base::Colour::transparent, base::Colour::white, base::Colour::white,
        base::Colour::transparent, base::Colour::white, base::Colour::white,
    };
};

} // namespace GUI
