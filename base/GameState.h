// Abstract screen or mode of the program, with entering and leaving transitions driven by its core.
#pragma once

#include <cstdint>

namespace base {

class GameCore;

class GameState {
public:
    enum Transition : int32_t { Active = 0, Entering = 1, Leaving = 2 };
    enum Flags : int32_t {
        Overlap = 1,    // while pending, entered, updated and drawn behind the leaving state
        Persistent = 2, // not deleted by the core when it has left; its maker keeps it
    };

    GameState(float enterTime, float leaveTime, int flags);
    virtual ~GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    virtual void update(float dt) = 0;
    virtual void render() = 0;

    // Hands over to next (or, with none, ends the program) through this state's core.
    void changeState(GameState* next);

    // Advances the transition by dt; true when this step finished a leaving transition.
    bool stepTransition(float dt);
    // Puts the state back at the start of its entering transition.
    void restartTransition();

    int32_t transition = Entering;
    float progress = 0.0f; // 0 to 1: how far the state is in
    GameCore* core = nullptr;
    float enterTime;
    float leaveTime;
    int32_t flags;
};

} // namespace base
