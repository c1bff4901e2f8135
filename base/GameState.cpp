// Transition stepping and hand-over of game states.
#include "base/GameState.h"

#include "base/GameCore.h"

namespace base {

GameState::GameState(float enterTime_, float leaveTime_, int flags_)
    : enterTime(enterTime_), leaveTime(leaveTime_), flags(flags_)
{
}

GameState::~GameState() = default;

void GameState::changeState(GameState* next)
{
    if (core) core->setState(next);
}

bool GameState::stepTransition(float dt)
{
    switch (transition) {
    case Entering:
        // A zero enterTime finishes entering in one step. With enterTime 0.5 and dt 0.1, five
        // steps reach 1.
        progress = enterTime != 0.0f ? progress + dt / enterTime : 1.0f;
        if (progress >= 1.0f) {
            transition = Active;
            progress = 1.0f;
        }
        // Entering never reports done; only the end of a leaving transition returns true.
        return false;
    case Leaving:
        // Leaving counts down from the current progress, so a state that is cut off while still
        // entering takes less time to leave.
        progress = leaveTime != 0.0f ? progress - dt / leaveTime : 0.0f;
        return progress <= 0.0f;
    default:
        return false;
    }
}

void GameState::restartTransition()
{
    transition = Entering;
    progress = 0.0f;
}

} // namespace base
