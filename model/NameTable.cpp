// Hashing, probing and growth of the name table.
#include "model/NameTable.h"

namespace model {

// Six slots, matching the default capacity_.
NameTable::NameTable() : slots_(new Slot[6]) {}

// Keeping the same capacity and slot positions means every name probes to the same slot in the
// copy.
NameTable::NameTable(const NameTable& other)
    : slots_(new Slot[other.capacity_]), capacity_(other.capacity_), used_(other.used_)
{
    for (uint32_t i = 0; i < capacity_; ++i) {
        if (other.slots_[i].key) slots_[i].key = std::make_unique<std::string>(*other.slots_[i].key);
        slots_[i].value = other.slots_[i].value;
    }
}

NameTable& NameTable::operator=(const NameTable& other)
{
    if (this == &other) return *this;
    // The copy is built before anything is swapped, so a failing allocation leaves this table as
    // it was. The old slots are freed with the copy.
    NameTable copy(other);
    slots_.swap(copy.slots_);
    capacity_ = copy.capacity_;
    used_ = copy.used_;
    return *this;
}

uint32_t NameTable::hash(const std::string& name)
{
    uint32_t h = 0;
    for (const char c : name) {
        // Each char is sign-extended before adding. For example, "ab" gives 97, then 97 × 128 + 98
        // + 0 = 12514.
        const auto b = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
        h = (h << 7) + b + (h >> 25);
    }
    return h;
}

uint32_t NameTable::search(const std::string& name) const
{
    // Linear probing from hash mod capacity. Names are never removed, so reaching an empty slot
    // means the name is absent.
    const uint32_t start = hash(name) % capacity_;
    for (uint32_t i = 0; i < capacity_; ++i) {
        const uint32_t position = (start + i) % capacity_;
        const Slot& slot = slots_[position];
        if (!slot.key || *slot.key == name) return position;
    }
    return capacity_;
}

void NameTable::growIfNeeded()
{
    // Growth happens once used × 1.5 exceeds the capacity. For example, capacity 6 takes 5 names,
    // and the next slotFor grows it to 9. This check before every insert keeps an empty slot for
    // the probe.
    if (used_ * 1.5 <= capacity_) return;
    // The new capacity is truncated; for example, 9 × 1.5 = 13.5 becomes 13.
    const auto newCapacity = static_cast<uint32_t>(capacity_ * 1.5);
    std::unique_ptr<Slot[]> old = std::move(slots_);
    const uint32_t oldCapacity = capacity_;
    slots_.reset(new Slot[newCapacity]);
    capacity_ = newCapacity;
    for (uint32_t i = 0; i < oldCapacity; ++i) {
        if (!old[i].key) continue;
        // search now probes the new slots with the new capacity_, so each key is re-placed by its
        // hash.
        Slot& slot = slots_[search(*old[i].key)];
        slot.key = std::move(old[i].key);
        slot.value = old[i].value;
    }
}

NameTable::Slot& NameTable::slotFor(const std::string& name)
{
    // Growth can happen even when the name is already present.
    growIfNeeded();
    // Growth keeps at least a third of the slots empty, so the probe always ends on a slot.
    Slot& slot = slots_[search(name)];
    if (!slot.key) {
        slot.key = std::make_unique<std::string>(name);
        ++used_;
    }
    return slot;
}

void NameTable::set(const std::string& name, uint32_t value)
{
    slotFor(name).value = value;
}

uint32_t& NameTable::lookupOrInsert(const std::string& name)
{
    return slotFor(name).value;
}

bool NameTable::contains(const std::string& name) const
{
    const uint32_t position = search(name);
    // search returns capacity_ only when every slot holds another name, so that case counts as
    // absent.
    return position < capacity_ && slots_[position].key != nullptr;
}

uint32_t NameTable::find(const std::string& name) const
{
    const uint32_t position = search(name);
    // An empty slot's value is 0, so an absent name and a name stored with 0 both yield 0.
    return position < capacity_ ? slots_[position].value : 0;
}

uint32_t NameTable::first() const
{
    // Slot order follows the hashes, not the order of insertion. An empty table yields 0.
    for (uint32_t i = 0; i < capacity_; ++i) {
        if (slots_[i].key) return slots_[i].value;
    }
    return 0;
}

} // namespace model
