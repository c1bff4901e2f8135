// An arena owner without a network: it keeps every message the arena sends and answers with set values.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/Colour.h"
#include "game/arena/ArenaOwner.h"

namespace testing_support {

struct SentMessage {
    uint8_t type;
    uint8_t slot;
    std::vector<uint8_t> payload;
    uint8_t channel;
    bool reliable;

    template <typename T>
    T as() const
    {
        T value{};
        std::memcpy(&value, payload.data(), sizeof value < payload.size() ? sizeof value : payload.size());
        return value;
    }
};

class RecordingOwner : public ArenaOwner {
public:
    void send(uint8_t type, uint8_t slot, const void* payload, uint32_t length, uint8_t channel, bool reliable) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(payload);
        sent.push_back({type, slot, std::vector<uint8_t>(bytes, bytes + length), channel, reliable});
    }
    uint32_t ping() const override { return pingMs; }
    const char* playerName() const override { return name.c_str(); }
    base::Colour playerColour() const override { return colour; }

    // The messages of one type, in the order sent.
    std::vector<SentMessage> ofType(uint8_t type) const
    {
        std::vector<SentMessage> found;
        for (const SentMessage& m : sent) {
            if (m.type == type) found.push_back(m);
        }
        return found;
    }

    std::vector<SentMessage> sent;
    uint32_t pingMs = 0;
    std::string name = "Tester";
    base::Colour colour = base::Colour::cyan;
};

} // namespace testing_support
