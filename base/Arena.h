// Bump allocation of arrays of trivially destructible values, all freed together.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace base {

class Arena {
public:
    Arena() = default;
    // A moved-from arena is empty.
    Arena(Arena&& other) noexcept;
    Arena& operator=(Arena&& other) noexcept;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // A copy of [first, last) in the arena; null for an empty range.
    template <typename T, typename Iterator>
    T* copy(Iterator first, Iterator last)
    {
        static_assert(std::is_trivially_destructible_v<T>, "the arena never runs destructors");
        static_assert(alignof(T) <= Alignment, "the arena aligns to pointers only");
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
