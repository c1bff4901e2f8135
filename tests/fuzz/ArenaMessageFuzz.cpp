// libFuzzer entry for the arena's message handler: a run of messages of any type, player byte and length,
// after which every player record still holds a terminated name and the log and slots their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/arena/Arena.h"
#include "game/arena/Scoreboard.h"

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

class SilentOwner : public ArenaOwner {
public:
    void send(uint8_t, uint8_t, const void* payload, uint32_t length, uint8_t, bool) override
    {
        // Whatever the arena sends must be readable in full.
        const uint8_t* bytes = static_cast<const uint8_t*>(payload);
        for (uint32_t i = 0; i < length; ++i) checksum += bytes[i];
    }
    uint32_t ping() const override { return 0; }
    const char* playerName() const override { return "Fuzz"; }
    base::Colour playerColour() const override { return base::Colour::white; }
    uint32_t checksum = 0;
};

} // namespace

// Input: messages one after another, each as type byte, player byte, payload length byte, payload.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One arena for the whole run: building its particle rings for every input would leave too few runs.
    // The checks below hold whatever earlier inputs left behind.
    static SilentOwner owner;
    static Arena arena(owner, 1024, 1024);
    size_t at = 0;
    while (size - at >= 3) {
        const uint8_t type = data[at];
        const uint8_t slot = data[at + 1];
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        // An exact copy, so that any read past the payload is caught.
        std::vector<uint8_t> payload(data + at + 3, data + at + 3 + length);
        arena.handleMessage(type, slot, payload.data(), static_cast<uint32_t>(length));
        at += 3 + length;
    }
    for (uint32_t s = 0; s < Arena::SlotCount; ++s) {
        require(std::memchr(arena.player(s).name(), '\0', PlayerRecord::NameSize) != nullptr);
    }
    require(arena.log().count < MessageLog::Capacity);
    require(arena.localSlot() <= Arena::SlotCount);
    uint32_t slots[Arena::SlotCount];
    require(scoreboardOrder(arena, slots) <= Arena::SlotCount);
    arena.log().forEachShown([](const LogEntry& entry, int, int) {
        require(std::memchr(entry.text, '\0', LogEntry::TextCapacity) != nullptr);
    });
    return 0;
}
