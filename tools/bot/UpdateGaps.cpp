// The longest time one bot went without news of a player that should be sending every frame.
#include "tools/bot/UpdateGaps.h"

UpdateGaps::UpdateGaps()
{
    for (double& time : last_) time = -1.0;
}

void UpdateGaps::updated(uint32_t slot, double now)
{
    if (slot >= net::SlotCount) return;
    if (last_[slot] >= 0.0 && now - last_[slot] > longest_) longest_ = now - last_[slot];
    last_[slot] = now;
}

void UpdateGaps::paused(uint32_t slot)
{
    if (slot < net::SlotCount) last_[slot] = -1.0;
}
