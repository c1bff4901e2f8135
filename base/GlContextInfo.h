// Reads what an OpenGL context offers from its version and extension strings.
#pragma once

namespace base {

// Whether a GL_VERSION string ("4.5 (Compatibility Profile) Mesa 22.3.6", "1.4") names at least
// major.minor. False for a missing or unreadable string.
bool glVersionAtLeast(const char* version, int major, int minor);
// Whether the space-separated GL_EXTENSIONS list holds the name as a whole word.
bool glExtensionListed(const char* extensions, const char* name);

} // namespace base
