// The input events gathered during one frame of the main loop.
#pragma once

#include <cstdint>

#include "base/Platform.h"

namespace base {

struct FrameInput {
    static constexpr int KeyCount = 322; // SDL 1.2 key symbols 0 to 321

    uint8_t pressed[KeyCount] = {};
    uint32_t clicks = 0; // bit (b - 1) set when button b went down this frame
    int32_t wheel = 0;   // net wheel steps: +1 per wheel-up release, -1 per wheel-down release
    int32_t lastKey = 0; // key of the frame's last key-down event, 0 when none

    void clear();
    // Records one event; false when it was the window being closed.
    bool record(const PlatformEvent& event);
};

} // namespace base
