// Opening a path only when it names a regular file, so that a folder, device or pipe is never taken for one.
#pragma once

#include <cstdio>

namespace base {

// Whether path names a regular file; a symbolic link counts when it leads to one.
bool isRegularFile(const char* path);
// fopen(path, mode) when path names a regular file; null otherwise, without opening anything else
// (a pipe would block, and a folder opens on some systems and reads as empty).
std::FILE* openRegularFile(const char* path, const char* mode);

} // namespace base
