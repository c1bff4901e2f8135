// Opening, reading, writing and whole-file loading of resource files.
#include "base/ResourceFile.h"

#include <climits>

#include "base/RegularFile.h"
#include "base/ResourceLocation.h"

namespace base {

ResourceFile::Shared::~Shared()
{
    // In whole-file mode the file is already closed and null here, so only the buffer is freed.
    if (file) std::fclose(file);
}

ResourceFile::ResourceFile(const char* name, int32_t mode) : name_(name ? name : ""), mode_(mode)
{
    open();
}

namespace {

std::FILE* openPath(const char* path, int32_t mode)
{
    // Only a regular file is read: a folder would open with a meaningless length.
    if (!(mode & ResourceFile::Write)) return openRegularFile(path, "rb");
    if (!(mode & ResourceFile::Read)) return std::fopen(path, "wb");
    std::FILE* file = openRegularFile(path, "r+b");
    return file ? file : std::fopen(path, "w+b");
}

} // namespace

bool ResourceFile::open()
{
    // Dropped first, so a failed open leaves isOpen() false, while other copies keep their share
    // of the old handle.
    shared_.reset();
    char path[PathSize];
    const int written = directory_.empty()
        ? std::snprintf(path, sizeof path, "%s", name_.c_str())
        : std::snprintf(path, sizeof path, "%s/%s", directory_.c_str(), name_.c_str());
    // A path cut short by PathSize is refused rather than opened.
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) return false;

    auto shared = std::make_shared<Shared>();
    shared->file = openPath(path, mode_);
    if (!shared->file) return false;

    // The length comes from seeking to the end, and the rewind puts reading back at offset 0.
    std::fseek(shared->file, 0, SEEK_END);
    const long size = std::ftell(shared->file);
    std::rewind(shared->file);
    // Returning here drops the local shared object, whose destructor closes the file.
    if (size < 0 || size >= INT32_MAX) return false;
    shared->length = static_cast<int32_t>(size);

    if (mode_ == WholeFile) {
        // One extra byte holds the terminator that data() promises.
        shared->data.reset(new char[static_cast<size_t>(size) + 1]);
        const size_t got = std::fread(shared->data.get(), 1, static_cast<size_t>(size), shared->file);
        shared->data[got] = '\0';
        shared->length = static_cast<int32_t>(got); // a file that shrank meanwhile keeps what was read
        std::fclose(shared->file);
        shared->file = nullptr;
    }
    shared_ = std::move(shared);
    return true;
}

size_t ResourceFile::read(void* buffer, size_t count)
{
    if (!(mode_ & Read) || !shared_ || !shared_->file) return 0;
    return std::fread(buffer, 1, count, shared_->file);
}

size_t ResourceFile::write(const void* buffer, size_t count)
{
    if (!(mode_ & Write) || !shared_ || !shared_->file) return 0;
    return std::fwrite(buffer, 1, count, shared_->file);
}

int ResourceFile::seek(long offset, int origin)
{
    // WholeFile alone has neither bit and, with its file closed, answers 1.
    if (!(mode_ & (Read | Write)) || !shared_ || !shared_->file) return 1;
    return std::fseek(shared_->file, offset, origin);
}

bool attachResource(ResourceFile& file)
{
    for (const ResourceLocation& location : resourceLocations()) {
        if (exists(location, file.name().c_str())) {
            // Only the directory changes; the handle opened earlier is kept until open() runs
            // again.
            file.setDirectory(location.path);
            return true;
        }
    }
    return false;
}

} // namespace base
