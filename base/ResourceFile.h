// A file handle opened by name, optionally inside a resource location, that copies share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace base {

class ResourceFile {
public:
    enum Mode : int32_t {
        Read = 1,
        Write = 2,     // alone: create or truncate; with Read: update an existing file, or create it
        WholeFile = 8, // exactly this mode: load the whole file into data() and close it
    };
    // Room for a joined directory + "/" + name, terminator included.
    static constexpr size_t PathSize = 512;

    // Opens at once; isOpen() tells whether that worked.
    ResourceFile(const char* name, int32_t mode);
    ResourceFile(const ResourceFile& other) = default; // shares the handle and the buffer
    ResourceFile& operator=(const ResourceFile& other) = default;
    ~ResourceFile() = default; // the last copy closes the file and frees the buffer

    // (Re)opens name, inside directory when one is set; false when it cannot be opened, when a mode
    // without Write finds no regular file there, or when the joined path does not fit PathSize.
    bool open();
    // Bytes read or written; 0 unless the mode allows it and the file is open.
    size_t read(void* buffer, size_t count);
    size_t write(const void* buffer, size_t count);
    // fseek's result; 1 when the mode has neither Read nor Write or the file is not open.
    int seek(long offset, int origin);

    const std::string& name() const { return name_; }
    const std::string& directory() const { return directory_; }
    void setDirectory(const std::string& directory) { directory_ = directory; }
    int32_t mode() const { return mode_; }
    bool isOpen() const { return shared_ != nullptr; }
    // Whole-file mode: the bytes followed by a zero byte; null otherwise.
    const char* data() const { return shared_ ? shared_->data.get() : nullptr; }
    int32_t length() const { return shared_ ? shared_->length : 0; }
    long shareCount() const { return shared_.use_count(); }

private:
    struct Shared {
        std::FILE* file = nullptr;
        std::unique_ptr<char[]> data;
        int32_t length = 0;
        ~Shared();
    };

    std::string name_;
    std::string directory_;
    int32_t mode_;
    std::shared_ptr<Shared> shared_;
};

// Sets the file's directory to the first resource location that holds its name; false when none does.
bool attachResource(ResourceFile& file);

} // namespace base
