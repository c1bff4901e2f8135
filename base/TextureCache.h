// The process-wide cache that loads each texture file once, by name, for the rest of the run.
#pragma once

#include "base/Texture.h"

namespace base {

// The texture loaded from the named file, found through the resource locations or by the name
// itself. Loaded on the first request, which prints "Loading <name>"; a name whose file failed keeps
// its unloaded entry and is not tried again. Names are compared as given: another spelling of the
// same path loads it again. The entry stays at the same address for the whole run.
Texture& textureCache(const char* name);

} // namespace base
