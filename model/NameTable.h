// String-keyed open-addressing table of 32-bit values: bone indices and animation set numbers of a model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace model {

class NameTable {
public:
    // An empty table of capacity 6.
    NameTable();
    // Same capacity, slot positions, keys (copied) and values.
    NameTable(const NameTable& other);
    NameTable& operator=(const NameTable& other);

    // Stores the value under the name, replacing the value of a name already present.
    void set(const std::string& name, uint32_t value);
    // The value slot of the name; an absent name is inserted first with value 0.
    uint32_t& lookupOrInsert(const std::string& name);
    bool contains(const std::string& name) const;
    // The value without inserting; an absent name yields 0.
    uint32_t find(const std::string& name) const;
    // The value of the first occupied slot in slot order; the table must not be empty.
    uint32_t first() const;

    // Calls visit (key, value) for every occupied slot, in slot order; the value may be changed.
    template <typename Visit>
    void forEach(Visit visit)
    {
        for (uint32_t i = 0; i < capacity_; ++i) {
            if (slots_[i].key) visit(static_cast<const std::string&>(*slots_[i].key), slots_[i].value);
        }
    }

    uint32_t capacity() const { return capacity_; }
    uint32_t used() const { return used_; }

    // Rotate left by 7 and add each byte taken as signed.
    static uint32_t hash(const std::string& name);

private:
    struct Slot {
        std::unique_ptr<std::string> key; // null: empty, and always has been
        uint32_t value = 0;
    };

    // The slot holding the name, or the empty slot that ends its probe; capacity_ when every slot holds
    // another name.
    uint32_t search(const std::string& name) const;
    void growIfNeeded();
    // The slot taken by the name, inserting it when absent.
    Slot& slotFor(const std::string& name);

    std::unique_ptr<Slot[]> slots_;
    uint32_t capacity_ = 6;
    uint32_t used_ = 0;
};

} // namespace model
