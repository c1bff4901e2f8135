// Bump allocation of arrays of trivially destructible values, all freed together.
#include "base/XmlStorage.h"

#include <utility>

namespace base {

XmlStorage::XmlStorage(XmlStorage&& other) noexcept
    : blocks_(std::move(other.blocks_)), next_(std::exchange(other.next_, nullptr)), left_(std::exchange(other.left_, 0))
{
    other.blocks_.clear();
}

XmlStorage& XmlStorage::operator=(XmlStorage&& other) noexcept
{
    if (this != &other) {
        blocks_ = std::move(other.blocks_);
        other.blocks_.clear();
        next_ = std::exchange(other.next_, nullptr);
        left_ = std::exchange(other.left_, 0);
    }
    return *this;
}

void XmlStorage::clear()
{
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
}

void* XmlStorage::allocate(size_t bytes)
{
    bytes = (bytes + Alignment - 1) / Alignment * Alignment;
    if (bytes > BlockSize) return addBlock(bytes); // a block of its own; the current one keeps its room
    if (bytes > left_) {
        next_ = addBlock(BlockSize);
        left_ = BlockSize;
    }
    void* result = next_;
    next_ += bytes;
    left_ -= bytes;
    return result;
}

std::byte* XmlStorage::addBlock(size_t size)
{
    std::unique_ptr<std::byte[]> block(new std::byte[size]); // left uninitialised: every use overwrites it
    std::byte* start = block.get();
    blocks_.push_back(std::move(block));
    return start;
}

} // namespace base
