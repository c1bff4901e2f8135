// Checks that a path names a regular file before it is opened.
#include "base/RegularFile.h"

#include <filesystem>
#include <system_error>

namespace base {

bool isRegularFile(const char* path)
{
    std::error_code error;
    return path && std::filesystem::is_regular_file(path, error);
}

std::FILE* openRegularFile(const char* path, const char* mode)
{
    return isRegularFile(path) ? std::fopen(path, mode) : nullptr;
}

} // namespace base
