// A read-only run of values that an XML document stores: a node's children or its attributes.
#pragma once

#include <cstddef>

namespace base {

// The document owns the storage; the list only refers to it, so copying a list is cheap and a list
// stays valid exactly as long as its document.
template <typename T>
class XmlList {
public:
    XmlList() = default;
    XmlList(const T* items, size_t count) : items_(items), size_(count) {}

    const T* begin() const { return items_; }
    const T* end() const { return items_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](size_t index) const { return items_[index]; }
    const T& front() const { return items_[0]; }
    const T& back() const { return items_[size_ - 1]; }

private:
    const T* items_ = nullptr;
    size_t size_ = 0;
};

} // namespace base
