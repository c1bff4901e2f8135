// Hand-over timing, transitions, overlap drawing order and ownership of game states.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/GameCore.h"
#include "tests/support/ScriptedState.h"

using base::GameCore;
using base::GameState;
using testing_support::ScriptedState;
using Log = std::vector<std::string>;

namespace {

// One frame of the main loop as far as the core is concerned.
void frame(GameCore& core, float dt, Log& log, const char* label)
{
    // The label goes into the log before update and render, so each frame's entries follow its own
    // label.
    log.push_back(label);
    core.update(dt);
    core.render();
}

} // namespace

// A asks for B from inside its own update in frame N. N is still drawn with A. At N+1, A is
// deleted and B is rendered before it has been updated. B's first update comes at N+2.
TEST(GameCore, ZeroTimeHandOverTakesEffectOverTheNextTwoFrames)
{
    Log log;
    GameCore core;
    auto* a = new ScriptedState("A", &log);
    core.setState(a);
    frame(core, 0.016f, log, "N-1");
    EXPECT_EQ(a->transition, GameState::Active);
    // With a zero entering time, the first update alone takes A from Entering to Active at
    // progress 1.
    EXPECT_EQ(a->progress, 1.0f);

    // Capturing by reference lets the lambda call changeState on A while A itself is being
    // updated.
    a->onUpdate = [&](float) { a->changeState(new ScriptedState("B", &log)); };
    frame(core, 0.016f, log, "N");
    frame(core, 0.016f, log, "N+1");
    frame(core, 0.016f, log, "N+2");

    const Log expected = {"N-1", "A.update", "A.render",
                          "N", "A.update", "A.render",                  // asked during N, N still drawn with A
                          "N+1", "A.destroyed", "B.render",             // A deleted, B drawn before any update
                          "N+2", "B.update", "B.render"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(core.running());
    // B was allocated inside the lambda and is current at the end, so the test deletes it.
    delete core.current();
}

TEST(GameCore, LeavingStateKeepsRunningUntilItsProgressReachesZero)
{
    Log log;
    GameCore core;
    // With dt 0.125 and a fourth argument of 0.5, each update lowers progress by 0.25: 1, 0.75,
    // 0.5, 0.25, then 0.
    auto* a = new ScriptedState("A", &log, 0.0f, 0.5f);
    core.setState(a);
    // This update finishes A's zero-time entering, so A is Active before it is told to leave.
    core.update(0.125f);
    core.setState(nullptr);
    EXPECT_EQ(a->transition, GameState::Leaving);

    const float expected[] = {0.75f, 0.5f, 0.25f};
    for (float progress : expected) {
        core.update(0.125f);
        core.render();
        EXPECT_EQ(a->progress, progress);
    }
    // Four updates are counted: this one plus three in the loop. Only the loop renders, which
    // gives three renders.
    EXPECT_EQ(a->updates, 4);
    EXPECT_EQ(a->renders, 3);
    core.update(0.125f); // progress reaches 0: deleted, not updated again
    EXPECT_EQ(core.current(), nullptr);
    EXPECT_EQ(log.back(), "A.destroyed");
    EXPECT_TRUE(core.running());
    // running turns false only on an update that finds no current state.
    core.update(0.125f); // an empty core stops the loop
    EXPECT_FALSE(core.running());
}

TEST(GameCore, EnteringProgressAdvancesByTimeThenBecomesActive)
{
    GameCore core;
    ScriptedState a("A", nullptr, 0.25f, 0.0f, GameState::Persistent);
    core.setState(&a);
    core.update(0.1f);
    EXPECT_EQ(a.transition, GameState::Entering);
    // Entering time 0.25 with dt 0.1 gives progress 0.4, then 0.8. The third update reaches 1 and
    // makes the state Active.
    EXPECT_NEAR(a.progress, 0.4f, 1e-6f);
    core.update(0.1f);
    core.update(0.1f);
    EXPECT_EQ(a.transition, GameState::Active);
    EXPECT_EQ(a.progress, 1.0f);
    EXPECT_EQ(a.updates, 3); // updated through its whole transition
}

TEST(GameCore, DtOfZeroStillUpdatesAndCompletesZeroTimeTransitions)
{
    GameCore core;
    ScriptedState a("A", nullptr, 0.0f, 0.0f, GameState::Persistent);
    core.setState(&a);
    core.update(0.0f);
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(a.lastDt, 0.0f);
    EXPECT_EQ(a.transition, GameState::Active);
}

TEST(GameCore, LaterHandOverReplacesThePendingSuccessor)
{
    Log log;
    GameCore core;
    auto* a = new ScriptedState("A", &log, 0.0f, 1.0f);
    core.setState(a);
    core.update(0.0f);
    auto* b = new ScriptedState("B", &log);
    auto* c = new ScriptedState("C", &log);
    core.setState(b);
    // B waits as the pending state and is neither updated nor drawn while A leaves. A's progress
    // falls from 1 to 0.75.
    core.update(0.25f);
    core.render();
    EXPECT_EQ(b->updates + b->renders, 0);
    // C takes B's place as pending, and B is destroyed before A's next update, as the expected log
    // shows.
    core.setState(c);
    EXPECT_EQ(core.pending(), c);
    EXPECT_EQ(a->transition, GameState::Leaving); // still leaving from where it stands
    core.update(0.25f);
    EXPECT_NEAR(a->progress, 0.5f, 1e-6f);
    // A's progress of 0.5 falls to 0 here, so A is destroyed without being updated and C becomes
    // current.
    core.update(0.5f);
    EXPECT_EQ(core.current(), c);
    const Log expected = {"A.update", "A.update", "A.render", "B.destroyed", "A.update", "A.destroyed"};
    EXPECT_EQ(log, expected);
    delete c;
}

TEST(GameCore, PersistentStateOutlivesItsLeavingAndCanBeHandedOverAgain)
{
    Log log;
    GameCore core;
    ScriptedState menu("Menu", &log, 0.5f, 0.0f, GameState::Persistent);
    core.setState(&menu);
    core.update(0.5f);
    core.setState(nullptr);
    // A zero leaving time ends the leaving in one update. The log gains no Menu.destroyed entry
    // for this Persistent state.
    core.update(0.0f);
    EXPECT_EQ(core.current(), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Menu.destroyed"), 0);

    // Progress restarts at 0, so 0.25 of a 0.5 entering time brings it to 0.5.
    core.setState(&menu); // back again: it makes its entering transition anew
    EXPECT_EQ(menu.transition, GameState::Entering);
    EXPECT_EQ(menu.progress, 0.0f);
    core.update(0.25f);
    EXPECT_EQ(core.current(), &menu);
    EXPECT_NEAR(menu.progress, 0.5f, 1e-6f);
}

TEST(GameCore, OverlappingSuccessorEntersAndIsDrawnBehindTheLeavingState)
{
    Log log;
    GameCore core;
    auto* a = new ScriptedState("A", &log, 0.0f, 0.5f);
    core.setState(a);
    core.update(0.0f);
    auto* b = new ScriptedState("B", &log, 1.0f, 0.0f, GameState::Overlap);
    core.setState(b);
    // Clearing the log keeps only the overlapping frame for the order check below.
    log.clear();

    core.update(0.25f);
    core.render();
    EXPECT_NEAR(b->progress, 0.25f, 1e-6f);
    EXPECT_NEAR(a->progress, 0.5f, 1e-6f);
    // B runs first and is drawn first, so A's render lands on top of it.
    const Log order = {"B.update", "A.update", "B.render", "A.render"};
    EXPECT_EQ(log, order);

    // Two steps of 0.25 empty A's 0.5 leaving, while B stands at 0.5 of its 1.0 entering.
    core.update(0.25f); // A finishes leaving: B keeps its progress and becomes current
    EXPECT_EQ(core.current(), b);
    EXPECT_NEAR(b->progress, 0.5f, 1e-6f);
    EXPECT_EQ(b->transition, GameState::Entering);
    delete b;
}

TEST(GameCore, PendingStateWithoutOverlapWaitsUntilItIsCurrent)
{
    Log log;
    GameCore core;
    auto* a = new ScriptedState("A", &log, 0.0f, 0.5f);
    core.setState(a);
    core.update(0.0f);
    auto* b = new ScriptedState("B", &log, 1.0f, 0.0f);
    core.setState(b);
    core.update(0.25f);
    core.render();
    // Without Overlap, B is untouched until A has finished leaving. Only the third update advances
    // B, to 0.25.
    EXPECT_EQ(b->updates + b->renders, 0);
    EXPECT_EQ(b->progress, 0.0f);
    core.update(0.25f);
    core.update(0.25f);
    EXPECT_NEAR(b->progress, 0.25f, 1e-6f);
    delete b;
}

TEST(GameCore, OverlappingStateThatHandsOverFromItsOwnUpdateIsNotDeletedUnderItself)
{
    Log log;
    GameCore core;
    auto* a = new ScriptedState("A", &log, 0.0f, 1.0f);
    core.setState(a);
    core.update(0.0f);
    auto* b = new ScriptedState("B", &log, 0.0f, 0.0f, GameState::Overlap);
    b->onUpdate = [b](float) { b->changeState(nullptr); };
    core.setState(b);
    // B clears the pending slot from inside its own update, so its deletion must wait until that
    // update has returned.
    core.update(0.1f); // B replaces itself with none while it runs
    EXPECT_EQ(core.pending(), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.destroyed"), 0);
    core.update(0.1f); // and is deleted once it no longer runs
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.destroyed"), 1);
    delete core.current();
}

TEST(GameCore, StateHandedOverToItselfLeavesThenEntersAgain)
{
    GameCore core;
    ScriptedState a("A", nullptr, 0.0f, 0.0f);
    core.setState(&a);
    core.update(0.0f);
    // With a zero leaving time, the next update ends the leaving and A enters again.
    core.setState(&a);
    core.update(0.0f);
    EXPECT_EQ(core.current(), &a);
    EXPECT_EQ(a.transition, GameState::Entering);
    core.update(0.0f);
    EXPECT_EQ(a.transition, GameState::Active);
    // The update that ends the leaving does not run A, so only the first and last of the three
    // updates are counted.
    EXPECT_EQ(a.updates, 2);
}
