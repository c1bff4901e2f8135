// A game state whose update and render run the test's own code and count their calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/GameState.h"

namespace testing_support {

class ScriptedState : public base::GameState {
public:
    // Every update, render and destruction is appended to log as "<name>.update" etc., when a log is given.
    ScriptedState(std::string name, std::vector<std::string>* log, float enterSeconds = 0.0f, float leaveSeconds = 0.0f,
                  int stateFlags = 0)
        : base::GameState(enterSeconds, leaveSeconds, stateFlags), name_(std::move(name)), log_(log)
    {
    }
    ~ScriptedState() override { note("destroyed"); }

    std::function<void(float)> onUpdate;
    std::function<void()> onRender;
    int updates = 0;
    int renders = 0;
    float lastDt = -1.0f;

    void update(float dt) override
    {
        ++updates;
        lastDt = dt;
        note("update");
        if (onUpdate) onUpdate(dt);
    }
    void render() override
    {
        ++renders;
        note("render");
        if (onRender) onRender();
    }

private:
    void note(const char* what)
    {
        if (log_) log_->push_back(name_ + "." + what);
    }

    std::string name_;
    std::vector<std::string>* log_;
};

} // namespace testing_support
