// The main loop and the per-frame input queries, driven through a scripted platform.
#include <gtest/gtest.h>

#include <SDL_keysym.h>

#include <sys/resource.h>

#include <cstring>
#include <memory>

#include "base/Game.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/ScriptedState.h"

using base::Game;
using testing_support::ScriptedPlatform;
using testing_support::ScriptedState;

namespace {

struct GameFixture : ::testing::Test {
    ScriptedPlatform platform;
    Game game{1024, 768, 32, false, platform};
    ScriptedState state{"S", nullptr, 0.0f, 0.0f, base::GameState::Persistent};

    void SetUp() override { game.setState(&state); }
};

} // namespace

TEST_F(GameFixture, KeyPressedAndReleasedInOneFrameIsPressedButNotHeld)
{
    platform.tapKey(SDLK_a);
    game.frame();
    EXPECT_TRUE(Game::keyPressed(SDLK_a));
    EXPECT_FALSE(Game::keyHeld(SDLK_a));
    game.frame();
    EXPECT_FALSE(Game::keyPressed(SDLK_a)); // cleared at the start of every frame
}

TEST_F(GameFixture, TwoKeyDownsInOneFrameAreBothPressedAndTheLaterIsLastKey)
{
    platform.keyDown(SDLK_LEFT);
    platform.keyDown(SDLK_RETURN);
    game.frame();
    EXPECT_TRUE(Game::keyPressed(SDLK_LEFT));
    EXPECT_TRUE(Game::keyPressed(SDLK_RETURN));
    EXPECT_TRUE(Game::keyHeld(SDLK_LEFT));
    EXPECT_EQ(Game::lastKey(), SDLK_RETURN);
    game.frame();
    EXPECT_EQ(Game::lastKey(), 0);
    EXPECT_TRUE(Game::keyHeld(SDLK_LEFT)); // held keys come from the device, not the frame
}

TEST_F(GameFixture, KeyCodesBeyondTheTableAreOnlyTheLastKey)
{
    platform.tapKey(321);
    platform.tapKey(322);
    game.frame();
    EXPECT_TRUE(Game::keyPressed(321));
    EXPECT_FALSE(Game::keyPressed(322));
    EXPECT_FALSE(Game::keyPressed(-1));
    EXPECT_EQ(Game::lastKey(), 322);
}

TEST_F(GameFixture, ButtonDownsSetClickBitsAndWheelReleasesCountSteps)
{
    platform.click(1);
    platform.buttonDown(3);
    platform.buttonDown(4); // wheel up: a click in the frame of its press ...
    game.frame();
    EXPECT_EQ(Game::mouseClicks(), 0b1101u);
    EXPECT_EQ(Game::wheel(), 0);
    EXPECT_EQ(Game::mouseButtons(), 4 | 8); // right and wheel-up still held

    platform.buttonUp(4); // ... and a step in the frame of its release
    platform.click(5);
    platform.click(5);
    platform.buttonUp(3);
    game.frame();
    EXPECT_EQ(Game::mouseClicks(), 1u << 4);
    EXPECT_EQ(Game::wheel(), 1 - 2);
    EXPECT_EQ(Game::mouseButtons(), 0);
}

TEST_F(GameFixture, MousePositionIsConvertedToScreenSpace)
{
    platform.movePointer(10, 0); // top row of the window
    int x = -1;
    int y = -1;
    Game::mouseState(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 768);
    platform.movePointer(1023, 767);
    Game::mouseState(x, y);
    EXPECT_EQ(y, 1);

    Game::warpMouse(100, 700);
    EXPECT_EQ(platform.warpX, 100);
    EXPECT_EQ(platform.warpY, 68);
    Game::warpMouse(70000, 768); // cut to 16 bits, as the device takes it
    EXPECT_EQ(platform.warpX, 70000 & 0xFFFF);

    int width = 0;
    int height = 0;
    Game::screenSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

TEST_F(GameFixture, FrameTimeIsMillisecondsSinceThePreviousFrame)
{
    platform.setTicks(1000);
    platform.closeWindow(); // the loop runs a single frame
    game.run();
    EXPECT_EQ(state.updates, 1);
    EXPECT_EQ(state.lastDt, 0.0f);

    game.frame(); // a second frame within the same millisecond
    EXPECT_EQ(state.updates, 2);
    EXPECT_EQ(state.lastDt, 0.0f);

    platform.advance(40);
    game.frame();
    EXPECT_FLOAT_EQ(state.lastDt, 0.04f);
}

TEST_F(GameFixture, ClosingTheWindowEndsTheLoopAfterTheFrameCompletes)
{
    int frames = 0;
    state.onUpdate = [&](float) {
        if (++frames == 3) platform.closeWindow(); // read at the start of frame 4
    };
    game.run();
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(state.renders, 4);
    EXPECT_EQ(platform.swaps, 4);
    EXPECT_EQ(platform.clears, 4);
    EXPECT_EQ(platform.setups, 1);
    EXPECT_EQ(game.core()->current(), &state); // the state is not destroyed
}

TEST_F(GameFixture, QuitEndsTheLoopAfterTheCurrentFrame)
{
    state.onUpdate = [&](float) { game.quit(); };
    game.run();
    EXPECT_EQ(state.updates, 1);
    EXPECT_EQ(platform.swaps, 1);
}

TEST(Game, HandOverToNoneEndsTheLoopTwoFramesLater)
{
    ScriptedPlatform platform;
    Game game(1024, 768, 32, false, platform);
    std::vector<std::string> log;
    auto* state = new ScriptedState("S", &log);
    state->onUpdate = [&](float) {
        if (Game::keyPressed(SDLK_ESCAPE)) state->changeState(nullptr);
    };
    game.setState(state);
    platform.tapKey(SDLK_ESCAPE);
    game.run();
    const std::vector<std::string> expected = {"S.update", "S.render", "S.destroyed"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(platform.swaps, 3);
}

TEST(Game, SecondInstanceIsRefusedWithAWarningAndRunsNothing)
{
    ScriptedPlatform first;
    Game game(1024, 768, 32, false, first);
    ScriptedPlatform second;
    testing::internal::CaptureStdout();
    Game refused(640, 480, 32, false, second);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: Cant have more than one Game instance\n");
    EXPECT_TRUE(refused.refused());
    EXPECT_FALSE(game.refused());

    std::vector<std::string> log;
    refused.setState(new ScriptedState("S", &log)); // nobody could own it: deleted at once
    refused.run();
    refused.frame();
    refused.setCaption("ignored");
    EXPECT_EQ(log, std::vector<std::string>{"S.destroyed"});
    EXPECT_EQ(second.swaps + second.setups, 0);
    EXPECT_EQ(second.caption, "");

    int width = 0;
    int height = 0;
    Game::screenSize(width, height);
    EXPECT_EQ(width, 1024); // the refused one changes nothing shared
}

TEST(Game, InstanceCanBeMadeAgainOnceTheFirstIsGone)
{
    {
        ScriptedPlatform platform;
        Game game(1024, 768, 32, false, platform);
    }
    ScriptedPlatform platform;
    Game again(800, 600, 32, false, platform);
    EXPECT_FALSE(again.refused());
}

TEST(Game, VideoFailuresAreReportedAndTheGameStillRuns)
{
    ScriptedPlatform platform;
    platform.failInit = true;
    platform.failWindow = true;
    testing::internal::CaptureStdout();
    Game game(1024, 768, 32, false, platform);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unable to initialize SDL: scripted failure\nUnable to set video mode: scripted failure\n");
    ASSERT_FALSE(game.refused());
    ScriptedState state("S", nullptr, 0.0f, 0.0f, base::GameState::Persistent);
    state.onUpdate = [&](float) { game.quit(); };
    game.setState(&state);
    game.run();
    EXPECT_EQ(state.updates, 1);
    game.setCaption("Arvex");
    EXPECT_EQ(platform.caption, "Arvex");
}

#if defined(__SANITIZE_ADDRESS__)
#define ARVEX_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARVEX_OWN_ALLOCATOR 1
#endif
#endif

#if !defined(ARVEX_OWN_ALLOCATOR)
namespace {

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Takes a block of the size the GL driver asks for when a frame draws many lines, and writes all of it.
void useLargeBlock()
{
    constexpr size_t Size = 8u << 20;
    std::unique_ptr<char[]> block(new char[Size]);
    std::memset(block.get(), 1, Size);
    asm volatile("" : : "r"(block.get()) : "memory"); // the writes must happen before the block is freed
}

} // namespace
#endif

// With the C library's allocator, a game keeps large freed blocks for reuse: the second use of a block as
// large as a frame's driver buffers maps no fresh pages (unset, it would fault in all 2048 of them).
TEST_F(GameFixture, LargeBlocksAreReusedWithoutFreshPages)
{
#if defined(ARVEX_OWN_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's allocator does not take the C library's settings";
#else
    useLargeBlock();
    const long before = minorFaults();
    useLargeBlock();
    EXPECT_LT(minorFaults() - before, 100);
#endif
}
