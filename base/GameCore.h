// Holder of the current and pending game states and of the main loop's running flag.
#pragma once

#include <vector>

namespace base {

class GameState;

class GameCore {
public:
    GameCore() = default;
    // Deletes states that hand-overs replaced; the current and pending states are left to their holders.
    ~GameCore();
    GameCore(const GameCore&) = delete;
    GameCore& operator=(const GameCore&) = delete;

    // Makes state current, or, while a state is current, makes that one leave with state pending.
    // The core owns every state handed to it; none asks to end the program.
    void setState(GameState* state);
    void update(float dt);
    void render();

    bool running() const { return running_; }
    void stop() { running_ = false; }
    GameState* current() const { return current_; }
    GameState* pending() const { return next_; }

private:
    void deleteDropped();

    GameState* current_ = nullptr;
    GameState* next_ = nullptr;
    bool running_ = true;
    // Pending states replaced by a later hand-over. They may be the caller of that hand-over
    // (an overlapping state's update), so they are deleted at the start of the next update.
    std::vector<GameState*> dropped_;
};

} // namespace base
