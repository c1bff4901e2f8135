// Reads a resource file whole into a zero-terminated buffer.
#include "base/TextFile.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/ResourceLocation.h"

namespace base {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The size of an open regular file; -1 for anything else (a directory opens too, but has no size).
long regularFileSize(std::FILE* file)
{
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    std::rewind(file);
    return size;
}

} // namespace

std::unique_ptr<char[]> readTextFile(const char* file)
{
    if (!file) return nullptr;
    char found[ResourcePathSize];
    const char* path = findResource(file, found) ? found : file;
    const std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(path, "r"));
    const long size = stream ? regularFileSize(stream.get()) : -1;
    if (size < 0) {
        std::printf("Failed to load %s\n", path);
        return nullptr;
    }
    const size_t capacity = static_cast<size_t>(size);
    std::unique_ptr<char[]> text(new char[capacity + 1]);
    const size_t read = std::fread(text.get(), 1, capacity, stream.get());
    text[read] = '\0';
    return text;
}

} // namespace base
