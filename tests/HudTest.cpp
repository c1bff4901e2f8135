// The message log ring, the chat line, the frame-rate smoothing and the scoreboard order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/arena/Scoreboard.h"
#include "tests/ArenaFixture.h"

using base::Colour;
using base::Vec2;
using testing_support::ArenaFixture;

namespace {

using ChatLineFrame = ArenaFixture;

// Key code the chat line treats as Enter. A lone tap followed by one frame opens a closed line or
// sends an open one.
constexpr int KeyEnter = 13;

// One line as the log offers it for drawing: the entry's text, its y, and the alpha of its colour,
// which is where the fade shows.
struct Shown {
    std::string text;
    int y;
    float alpha;
};

// Collects the lines in the order forEachShown visits them, and checks that every line is drawn at
// x 10. In the tests, index 0 is the oldest line (y 240 of three) and the last index is the newest
// (y 280).
std::vector<Shown> shown(const MessageLog& log)
{
    std::vector<Shown> lines;
    log.forEachShown([&](const LogEntry& e, int x, int y) {
        EXPECT_EQ(x, 10);
        lines.push_back({e.text, y, e.colour.a});
    });
    return lines;
}

} // namespace

namespace testing_support {
// One key a frame: the chat line takes the frame's last key.
void typeText(ArenaFixture& fixture, const char* text)
{
    // Each character gets a tap and a 10 ms frame of its own. Tapping every key before a single
    // frame would leave the chat line with only the last character.
    for (const char* c = text; *c; ++c) {
        fixture.platform.tapKey(*c);
        fixture.frame(0.01f);
    }
}
} // namespace testing_support
using testing_support::typeText;

TEST(MessageLogRing, NewestLineAt280OlderBelowAndOldestDroppedWhenFull)
{
    MessageLog log;
    // A null name gives the bare text, while a name is shown in brackets before it. The newest
    // line sits at y 280 and each older one 20 pixels lower, so the third-newest is at 280 - 2 *
    // 20 = 240.
    log.add("Ann", "one", Colour::red);
    log.add(nullptr, "two", Colour::green);
    log.add("Bob", "three", Colour::blue);
    auto lines = shown(log);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "[Ann] one");
    EXPECT_EQ(lines[0].y, 240);
    EXPECT_EQ(lines[1].text, "two");
    EXPECT_EQ(lines[2].text, "[Bob] three");
    EXPECT_EQ(lines[2].y, 280);

    // This brings the total to 32 adds, but count stops at 31, so the first line, "one", is pushed
    // out. The oldest line left is 30 places from the newest: 280 - 30 * 20 = -320.
    for (int n = 3; n < 32; ++n) log.add(nullptr, std::to_string(n).c_str(), Colour::white);
    EXPECT_EQ(log.count, 31u);
    lines = shown(log);
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines.front().text, "two"); // the first line was dropped
    EXPECT_EQ(lines.front().y, 280 - 30 * 20);
    EXPECT_EQ(lines.back().text, "31");
    EXPECT_EQ(lines.back().y, 280);
}

TEST(MessageLogRing, LinesFadeInTheirLastSecondAndExpireOldestFirst)
{
    MessageLog log;
    log.add(nullptr, "old", Colour::white);
    // "old" reaches 5.5 s and shows alpha 0.5, while "new" at 2.5 s is fully opaque. This fits a 6
    // s life that fades over its last second. After another 0.6 s "old" is gone at 6.1 s, and 3 s
    // more removes "new".
    log.update(3.0f);
    log.add(nullptr, "new", Colour::white);
    log.update(2.5f);
    auto lines = shown(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].alpha, 0.5f);
    EXPECT_EQ(lines[1].alpha, 1.0f);
    log.update(0.6f);
    lines = shown(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "new");
    EXPECT_EQ(lines[0].y, 280); // the rest keep their places
    log.update(3.0f);
    // An empty ring has count 0 and head equal to tail.
    EXPECT_EQ(log.count, 0u);
    EXPECT_EQ(log.head, log.tail);
}

TEST_F(ChatLineFrame, EnterOpensEnterSendsAndAnEmptyLineSendsNothing)
{
    spawnLocal(2, Vec2(100, 100));
    EXPECT_FALSE(arena.chat().isOpen()); // created open without the focus, closed by the first frame
    platform.tapKey(KeyEnter);
    frame(0.01f);
    ASSERT_TRUE(arena.chat().isOpen());
    platform.tapKey(KeyEnter);
    frame(0.01f);
    EXPECT_FALSE(arena.chat().isOpen());
    ASSERT_EQ(arena.log().count, 1u);
    // An empty line is still logged under the local name, but nothing goes to the owner.
    EXPECT_STREQ(arena.log().entries[0].text, "[Tester] ");
    EXPECT_EQ(arena.log().entries[0].colour.g, 1.0f); // the local colour, cyan
    EXPECT_TRUE(owner.sent.empty());

    // Reopen the line, type "hi" one key per frame, then send it with a third frame.
    platform.tapKey(KeyEnter);
    frame(0.01f);
    typeText(*this, "hi");
    platform.tapKey(KeyEnter);
    frame(0.01f);
    EXPECT_STREQ(arena.log().entries[1].text, "[Tester] hi");
    // Exactly one Chat message goes out. It comes from the local slot 2, carries just the typed
    // bytes, and travels reliably on channel 0.
    const auto chat = owner.ofType(net::Chat);
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(chat[0].slot, 2);
    EXPECT_EQ(std::string(chat[0].payload.begin(), chat[0].payload.end()), "hi"); // no terminating zero
    EXPECT_EQ(chat[0].channel, 0);
    EXPECT_TRUE(chat[0].reliable);
}

TEST_F(ChatLineFrame, AClickClosesWithoutSendingAndTheNextOpeningStartsEmpty)
{
    // Button 1 closes the line without sending. The typed text stays in the input until the next
    // Enter reopens the line, which clears it.
    spawnLocal(0, Vec2(100, 100));
    platform.tapKey(KeyEnter);
    frame(0.01f);
    typeText(*this, "abc");
    EXPECT_STREQ(arena.chat().input.text(), "abc");
    platform.click(1);
    frame(0.01f);
    EXPECT_FALSE(arena.chat().isOpen());
    EXPECT_STREQ(arena.chat().input.text(), "abc");
    EXPECT_TRUE(owner.sent.empty());
    EXPECT_EQ(arena.log().count, 0u);
    platform.tapKey(KeyEnter);
    frame(0.01f);
    EXPECT_STREQ(arena.chat().input.text(), "");
}

TEST_F(ChatLineFrame, EnterBeforeTheWelcomeAddsAndSendsNothing)
{
    // No local player is spawned here, so the Enter, type, Enter sequence ends with the line
    // closed, nothing logged and nothing sent.
    frame(0.01f);
    platform.tapKey(KeyEnter);
    frame(0.01f);
    typeText(*this, "early");
    platform.tapKey(KeyEnter);
    frame(0.01f);
    EXPECT_FALSE(arena.chat().isOpen());
    EXPECT_EQ(arena.log().count, 0u);
    EXPECT_TRUE(owner.sent.empty());
}

TEST_F(ChatLineFrame, FrameRateSettlesOnOneOverTheFrameTime)
{
    // The rate starts at 0 and a zero frame time leaves it at 0. After 100 frames of 0.05 s it
    // must sit within 0.2 of 1 / 0.05 = 20.
    EXPECT_EQ(arena.fps(), 0.0f);
    frame(0.0f);
    EXPECT_EQ(arena.fps(), 0.0f);
    for (int n = 0; n < 100; ++n) frame(0.05f);
    EXPECT_NEAR(arena.fps(), 20.0f, 0.2f);
}

TEST_F(ChatLineFrame, ScoreboardListsSlotsInUseHighestScoreFirst)
{
    // Slots 0 and 2 tie at 10 and come out in slot order. Slot 4 has the top score of 50 but is
    // marked unused, so it is left out and the count is 5.
    const struct {
        uint32_t slot;
        int32_t score;
    } players[] = {{0, 10}, {2, 10}, {5, 30}, {9, 0}, {31, -10}};
    for (const auto& p : players) {
        placeRemote(p.slot, Vec2(1, 1)).record.score = p.score;
    }
    placeRemote(4, Vec2(1, 1)).record.score = 50;
    arena.player(4).markUnused();
    // Slot 31 is in use, so the buffer is sized for 32 slots.
    uint32_t slots[32];
    ASSERT_EQ(scoreboardOrder(arena, slots), 5u);
    const uint32_t expected[] = {5, 0, 2, 9, 31};
    for (uint32_t n = 0; n < 5; ++n) EXPECT_EQ(slots[n], expected[n]) << n;
}
