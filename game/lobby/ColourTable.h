// The seven player colours offered by the lobby, in the order of its colour list.
#pragma once

#include <cstddef>

#include "base/Colour.h"

struct PlayerColour {
    const char* name;
    base::Colour colour;
};

inline constexpr PlayerColour colourTable[] = {
    {"white", base::Colour::white}, {"red", base::Colour::red},   {"blue", base::Colour::blue},
    {"green", base::Colour::green}, {"yellow", base::Colour::yellow}, {"cyan", base::Colour::cyan},
    {"magenta", base::Colour::magenta},
};
inline constexpr size_t ColourCount = sizeof colourTable / sizeof colourTable[0];
static_assert(ColourCount == 7, "seven player colours");
