// What the arena asks of the game state that owns it: the network, the round-trip time and the lobby's choices.
#pragma once

#include <cstdint>

#include "base/Colour.h"

class ArenaOwner {
public:
    virtual ~ArenaOwner() = default;

    // Broadcasts one game message (type byte, player byte, payload) to every connected machine.
    virtual void send(uint8_t type, uint8_t slot, const void* payload, uint32_t length, uint8_t channel,
                      bool reliable) = 0;
    // Round-trip time to the host in milliseconds; 0 on the host itself.
    virtual uint32_t ping() const = 0;
    // The name and colour chosen in the lobby for this machine's player.
    virtual const char* playerName() const = 0;
    virtual base::Colour playerColour() const = 0;
};
