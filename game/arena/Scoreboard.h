// The order of the scoreboard that Tab shows: every slot in use, highest score first.
#pragma once

#include <cstdint>

#include "game/net/MessageTable.h"

class Arena;

// Fills slots with the slots in use, highest score first and the lower slot first among equal scores;
// returns how many there are.
uint32_t scoreboardOrder(const Arena& arena, uint32_t (&slots)[net::SlotCount]);
