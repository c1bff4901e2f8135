// Where the model reader gets the texture for a file name a material names.
#pragma once

#include "base/Texture.h"

namespace model {

// Returns the texture record to copy into a material's slot 0.
using TextureLookup = base::Texture (*)(const char* fileName);

// The engine's texture cache: loads each file once, by name.
base::Texture cachedTexture(const char* fileName);

} // namespace model
