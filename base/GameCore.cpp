// Hand-over between game states: the current one leaves, then its successor takes over.
#include "base/GameCore.h"

#include <algorithm>

#include "base/GameState.h"

namespace base {

GameCore::~GameCore()
{
    deleteDropped();
}

void GameCore::setState(GameState* state)
{
    if (state) {
        state->core = this;
        dropped_.erase(std::remove(dropped_.begin(), dropped_.end(), state), dropped_.end());
        // A state handed over again after it once left must enter anew, not leave again.
        if (state != current_) state->restartTransition();
    }
    if (!current_) {
        current_ = state;
        return;
    }
    current_->transition = GameState::Leaving;
    GameState* replaced = next_;
    next_ = state;
    if (replaced && replaced != state && replaced != current_ && !(replaced->flags & GameState::Persistent)) {
        dropped_.push_back(replaced);
    }
}

void GameCore::update(float dt)
{
    deleteDropped();
    if (!current_) {
        running_ = false;
        return;
    }
    if (next_ && next_ != current_ && (next_->flags & GameState::Overlap)) {
        if (!next_->stepTransition(dt)) next_->update(dt);
    }
    if (current_->stepTransition(dt)) {
        GameState* left = current_;
        current_ = next_;
        next_ = nullptr;
        if (current_ == left) {
            left->restartTransition(); // handed over to itself: it enters again
        } else if (!(left->flags & GameState::Persistent)) {
            delete left;
        }
        return;
    }
    current_->update(dt);
}

void GameCore::render()
{
    if (next_ && next_ != current_ && (next_->flags & GameState::Overlap)) next_->render();
    if (current_) current_->render();
}

void GameCore::deleteDropped()
{
    for (GameState* state : dropped_) delete state;
    dropped_.clear();
}

} // namespace base
