// Integer points and sizes in window pixels (origin bottom-left, y up) shared by every control.
#pragma once

#include <cstdint>

namespace GUI {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace GUI
