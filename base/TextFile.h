// Whole-file reading of text resources such as shader sources.
#pragma once

#include <memory>

namespace base {

// The file found through the resource locations (or by its name as given), read whole and
// zero-terminated. None, after printing "Failed to load " and the path, when it cannot be opened or is
// not a regular file of known size.
std::unique_ptr<char[]> readTextFile(const char* file);

} // namespace base
