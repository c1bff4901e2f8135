// Recording of one frame's key, button and wheel events.
#include "base/FrameInput.h"

#include <cstring>

namespace base {

void FrameInput::clear()
{
    std::memset(pressed, 0, sizeof pressed);
    clicks = 0;
    wheel = 0;
    lastKey = 0;
}

bool FrameInput::record(const PlatformEvent& event)
{
    switch (event.kind) {
    case PlatformEvent::KeyDown:
        // Keys beyond the table still count as the frame's last key; they have no pressed slot.
        if (event.code >= 0 && event.code < KeyCount) pressed[event.code] = 1;
        lastKey = event.code;
        return true;
    case PlatformEvent::ButtonDown:
        if (event.code >= 1 && event.code <= 32) clicks |= 1u << (event.code - 1);
        return true;
    case PlatformEvent::ButtonUp:
        if (event.code == 4) ++wheel;
        if (event.code == 5) --wheel;
        return true;
    case PlatformEvent::Quit:
        return false;
    default:
        return true;
    }
}

} // namespace base
