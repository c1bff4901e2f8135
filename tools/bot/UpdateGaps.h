// The longest time one bot went without news of a player that should be sending every frame.
#pragma once

#include <cstdint>

#include "game/net/MessageTable.h"

class UpdateGaps {
public:
    UpdateGaps();

    // A move or record of the player in slot arrived at now (seconds).
    void updated(uint32_t slot, double now);
    // The player in slot died or left: it is silent on purpose, so the next update starts afresh.
    void paused(uint32_t slot);
    // Seconds; 0 before any player was heard twice.
    double longest() const { return longest_; }

private:
    double last_[net::SlotCount]; // negative: no update since the last pause
    double longest_ = 0.0;
};
