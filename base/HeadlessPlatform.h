// The platform of a program without a window: nothing is drawn, no device is held, the clock is real.
#pragma once

#include "base/Platform.h"

namespace base {

// Video starts and the "window" opens without a display; drawing calls do nothing, no event ever comes,
// no key or button is held and ticks count real milliseconds since the platform was first asked for.
// Servers and bots run game states on it without SDL or OpenGL.
Platform& headlessPlatform();

} // namespace base
