// The record a control fills when it reports, read by the screen code that called the tree's update.
#pragma once

#include <cstdint>

namespace GUI {

class Control;

struct Event {
    uint32_t id = 0;            // the reporting control's id
    int32_t value = 0;          // the chosen item's index for lists, 0 otherwise
    const char* text = nullptr; // not owned: an item's or an input's text, or none
    Control* source = nullptr;  // the reporting control
};

} // namespace GUI
