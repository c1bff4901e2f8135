// The process-wide multitexture entry point that selects the active texture unit.
#pragma once

namespace base {

// Fetches glActiveTextureARB unless it was fetched already; true when it is available.
bool initMultitexture();
// Makes texture unit `unit` (0 to 7) the active one; false, doing nothing, without the entry point.
bool selectTextureUnit(int unit);

} // namespace base
