// Sorting the slots in use by score for the scoreboard, without allocating.
#include "game/arena/Scoreboard.h"

#include "game/arena/Arena.h"

uint32_t scoreboardOrder(const Arena& arena, uint32_t (&slots)[net::SlotCount])
{
    uint32_t count = 0;
    for (uint32_t s = 0; s < net::SlotCount; ++s) {
        if (!arena.player(s).isInUse()) continue;
        // Insertion keeps equal scores in slot order.
        const int32_t score = arena.player(s).score();
        uint32_t at = count;
        while (at > 0 && arena.player(slots[at - 1]).score() < score) {
            slots[at] = slots[at - 1];
            --at;
        }
        slots[at] = s;
        ++count;
    }
    return count;
}
