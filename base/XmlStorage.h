// Bump allocation of arrays of trivially destructible values, all freed together.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace base {

class XmlStorage {
public:
    XmlStorage() = default;
    // A moved-from storage is empty.
    XmlStorage(XmlStorage&& other) noexcept;
    XmlStorage& operator=(XmlStorage&& other) noexcept;
    XmlStorage(const XmlStorage&) = delete;
    XmlStorage& operator=(const XmlStorage&) = delete;

    // A copy of [first, last) in the storage; null for an empty range.
    template <typename T, typename Iterator>
    T* copy(Iterator first, Iterator last)
    {
        static_assert(std::is_trivially_destructible_v<T>, "the storage never runs destructors");
        static_assert(alignof(T) <= Alignment, "the storage aligns to pointers only");
        const auto count = static_cast<size_t>(std::distance(first, last));
        if (count == 0) return nullptr;
        T* items = static_cast<T*>(allocate(count * sizeof(T)));
        std::uninitialized_copy(first, last, items);
        return items;
    }

    // Frees every block.
    void clear();

private:
    static constexpr size_t Alignment = alignof(void*);
    static constexpr size_t BlockSize = 64 * 1024;

    void* allocate(size_t bytes);
    std::byte* addBlock(size_t size);

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    size_t left_ = 0;
};

} // namespace base
