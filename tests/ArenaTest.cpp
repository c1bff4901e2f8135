// The arena without a window: geometry, slots, the frame's order, and received messages of any shape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ArenaFixture.h"

using base::Colour;
using base::Vec2;
using testing_support::ArenaFixture;
using testing_support::RecordingOwner;

namespace {

using ArenaFrame = ArenaFixture;

// Key codes the scripted platform takes, equal to the ASCII codes of w, space, p, carriage return
// and escape.
constexpr int KeyW = 119;
constexpr int KeySpace = 32;
constexpr int KeyP = 112;
constexpr int KeyEnter = 13;
constexpr int KeyEscape = 27;

} // namespace

// The count is one line per multiple of 64 from 0 up to the side inclusive: 1000 gives 0, 64, …,
// 960, which is 15 steps plus the line at 0, so 16; 63 and 0 give only the line at 0.
TEST(ArenaGeometry, GridLinesReachTheLastMultipleOf64)
{
    struct Row {
        float side;
        uint32_t lines;
    };
    const Row rows[] = {
        {1024, 17}, {2048, 33}, {64, 2},
        {1000, 16}, // the last line at 960, short of the edge
        {63, 1},    // only the line at 0
        {0, 1},
    };
    // Streaming the side names the failing row in the message.
    for (const Row& row : rows) EXPECT_EQ(Arena::gridLines(row.side), row.lines) << row.side;
}

// clamp moves the point in place and returns true only when it moved; points on the edges count as
// inside.
TEST(ArenaGeometry, ClampMovesOnlyPointsOutsideTheArena)
{
    RecordingOwner owner;
    Arena arena(owner, 800, 600);
    struct Row {
        Vec2 in;
        Vec2 out;
        bool moved;
    };
    const Row rows[] = {
        {{0, 0}, {0, 0}, false},       {{800, 600}, {800, 600}, false}, // on the edges: left alone
        {{400, 300}, {400, 300}, false}, {{-1, 300}, {0, 300}, true},
        {{801, -5}, {800, 0}, true},     {{5, 601}, {5, 600}, true},
    };
    for (const Row& row : rows) {
        Vec2 p = row.in;
        EXPECT_EQ(arena.clamp(p), row.moved) << row.in.x << "," << row.in.y;
        EXPECT_EQ(p.x, row.out.x);
        EXPECT_EQ(p.y, row.out.y);
    }
}

// Restarting the generator replays the same sequence, so the first two draws taken here are the
// ones randomPosition takes: the first, scaled by the height 600, becomes y; the second, scaled by
// the width 800, becomes x. The exact comparison needs the same expression order.
TEST(ArenaGeometry, RandomPositionDrawsYFirst)
{
    RecordingOwner owner;
    Arena arena(owner, 800, 600);
    base::restartRand();
    const float first = static_cast<float>(base::rand());
    const float second = static_cast<float>(base::rand());
    base::restartRand();
    const Vec2 p = arena.randomPosition();
    EXPECT_EQ(p.y, first * 600.0f / 32767.0f);
    EXPECT_EQ(p.x, second * 800.0f / 32767.0f);
}

// Slots go out lowest first, 0 through 31; with all 32 taken the answer is -1, and freeing slot 12
// through a PlayerLeft makes it the lowest free slot again.
TEST(ArenaSlots, AllocationTakesTheLowestFreeSlotUntilAllAreInUse)
{
    RecordingOwner owner;
    Arena arena(owner, 1024, 1024);
    for (int s = 0; s < 32; ++s) {
        ASSERT_EQ(arena.allocateSlot(), s);
        EXPECT_TRUE(arena.player(static_cast<uint32_t>(s)).isInUse());
        EXPECT_FALSE(arena.player(static_cast<uint32_t>(s)).isAlive()); // until its own machine spawns it
    }
    EXPECT_EQ(arena.allocateSlot(), -1);
    arena.handleMessage(net::PlayerLeft, 12, nullptr, 0);
    EXPECT_EQ(arena.allocateSlot(), 12);
}

// Without a local player, moving, firing, pressing p and holding a button make no particles or
// bullets, move no view and send nothing.
TEST_F(ArenaFrame, AClientBeforeItsWelcomeHasNoPlayerAndAStillView)
{
    EXPECT_EQ(arena.localPlayer(), nullptr);
    platform.keyDown(KeyW);
    platform.keyDown(KeySpace);
    platform.tapKey(KeyP);
    platform.buttonDown(1);
    for (int n = 0; n < 5; ++n) frame(0.1f);
    EXPECT_EQ(arena.view().x, 0.0f);
    EXPECT_EQ(arena.view().y, 0.0f);
    EXPECT_EQ(arena.effects().written, 0u);
    EXPECT_EQ(arena.bullets().written, 0u);
    EXPECT_TRUE(owner.sent.empty());
}

// Welcome both creates the local player and announces its record at once, reliably on channel 0,
// before any frame runs.
TEST_F(ArenaFrame, WelcomeMakesTheLocalPlayerAndAnnouncesIt)
{
    testing::internal::CaptureStdout();
    arena.handleMessage(net::Welcome, 5, nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Allocated player 5\n");
    ASSERT_EQ(arena.localPlayer(), &arena.player(5));
    EXPECT_STREQ(arena.player(5).name(), "Tester");
    ASSERT_EQ(owner.sent.size(), 1u);
    const auto& announced = owner.sent[0];
    EXPECT_EQ(announced.type, net::PlayerRecord);
    EXPECT_EQ(announced.slot, 5);
    EXPECT_EQ(announced.channel, 0);
    EXPECT_TRUE(announced.reliable);
    const auto record = announced.as<PlayerRecord>();
    EXPECT_EQ(record.colour.g, 1.0f); // the lobby's cyan
    EXPECT_EQ(record.inUse, 1);

    // 0.01 seconds later the player spawns at a random point and says so.
    frame(0.02f);
    EXPECT_TRUE(arena.localPlayer()->isAlive());
    EXPECT_EQ(arena.view().x, arena.localPlayer()->position().x);
    ASSERT_EQ(owner.sent.size(), 2u);
    EXPECT_EQ(owner.sent[1].as<PlayerRecord>().health, 100.0f);
}

// Enter would open the chat line, but Escape in the same frame makes update return 1 first, so the
// chat line stays closed; the next frame, with no keys, returns 0.
TEST_F(ArenaFrame, EscapeLeavesBeforeTheChatLineIsHandled)
{
    spawnLocal(0, Vec2(100, 100));
    platform.tapKey(KeyEnter);
    platform.tapKey(KeyEscape);
    EXPECT_EQ(frame(0.01f), 1);
    EXPECT_FALSE(arena.chat().isOpen());
    EXPECT_EQ(frame(0.01f), 0);
}

// One message resizes the arena and the bounds of both particle systems together; a negative side
// is ignored and leaves the 512 in place.
TEST_F(ArenaFrame, ArenaSizeMessageMovesEveryEdge)
{
    const int32_t side = 512;
    arena.handleMessage(net::ArenaSize, 0, &side, sizeof side);
    EXPECT_EQ(arena.size().x, 512.0f);
    EXPECT_EQ(arena.effects().bounds.y, 512.0f);
    EXPECT_EQ(arena.bullets().bounds.x, 512.0f);
    const int32_t negative = -64;
    arena.handleMessage(net::ArenaSize, 0, &negative, sizeof negative);
    EXPECT_EQ(arena.size().x, 512.0f);
}

// Slots past 31, for every type and for lengths around 16, 48, 80 and 128, must change nothing.
// The player records are compared as raw bytes from player(0) through the next 32 records.
TEST_F(ArenaFrame, MessagesOfAnyShapeTouchNothingOutsideTheirSlot)
{
    spawnLocal(0, Vec2(100, 100));
    const std::vector<uint8_t> filler(300, 0x7f);
    std::vector<uint8_t> playersBefore(sizeof(Player) * 32);
    std::memcpy(playersBefore.data(), &arena.player(0), playersBefore.size());
    const Vec2 sizeBefore = arena.size();
    const uint32_t slots[] = {32, 33, 200, 255};
    const uint32_t lengths[] = {0, 1, 3, 4, 5, 15, 16, 17, 47, 48, 49, 79, 80, 81, 127, 128, 300};
    for (uint32_t type = 0; type < 256; ++type) {
        for (uint32_t slot : slots) {
            for (uint32_t length : lengths) {
                // An exact buffer: any read past the payload is caught by the sanitizer.
                std::vector<uint8_t> payload(filler.begin(), filler.begin() + length);
                // ArenaSize is skipped here because its slot byte is ignored, so it would resize
                // the arena whatever the slot; its bad lengths are tried in the second loop.
                if (type == net::ArenaSize) continue; // its player byte is not a slot; checked below
                arena.handleMessage(static_cast<uint8_t>(type), static_cast<uint8_t>(slot), payload.data(), length);
            }
        }
    }
    EXPECT_EQ(std::memcmp(playersBefore.data(), &arena.player(0), playersBefore.size()), 0);
    EXPECT_EQ(arena.log().count, 0u);
    EXPECT_TRUE(owner.sent.empty());
    EXPECT_EQ(arena.localSlot(), 0u);

    // Lengths that do not fit the type are dropped for a real slot too.
    for (uint32_t length : lengths) {
        std::vector<uint8_t> payload(filler.begin(), filler.begin() + length);
        for (uint8_t type : {net::ArenaSize, net::PlayerRecord, net::PlayerMove, net::PlayerHealth, net::PlayerKilled}) {
            const net::MessageKind& kind = *net::messageKind(type);
            // Only lengths the message table rejects for this type are sent, so any change seen
            // afterwards comes from a length check that failed to hold.
            if (net::payloadLengthValid(kind, length)) continue;
            arena.handleMessage(type, 1, payload.data(), length);
        }
        // A chat payload must hold 1 to ChatCapacity bytes, so only an empty one or an over-long
        // one is sent.
        if (length > net::ChatCapacity || length == 0) arena.handleMessage(net::Chat, 1, payload.data(), length);
        // Lengths 0 and 80 are skipped for Welcome; every other length is sent to slot 1 and must
        // leave the local slot at 0.
        if (length != 0 && length != 80) arena.handleMessage(net::Welcome, 1, payload.data(), length);
    }
    EXPECT_EQ(std::memcmp(playersBefore.data(), &arena.player(0), playersBefore.size()), 0);
    EXPECT_EQ(arena.size().x, sizeBefore.x);
    EXPECT_EQ(arena.log().count, 0u);
    EXPECT_EQ(arena.localSlot(), 0u);
}

// A chat line is logged as the sender's name in brackets, then the text, in the sender's colour;
// rose shows as a blue of 0.5.
TEST_F(ArenaFrame, LeavingAndChatMessagesApplyToTheirSlot)
{
    placeRemote(3, Vec2(10, 10), Colour::rose);
    const std::string text = "hello there";
    arena.handleMessage(net::Chat, 3, text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_EQ(arena.log().count, 1u);
    EXPECT_STREQ(arena.log().entries[0].text, "[P3] hello there");
    EXPECT_EQ(arena.log().entries[0].colour.b, 0.5f); // rose

    // The longest name and the longest chat line fit whole.
    PlayerRecord record = arena.player(3).record;
    std::memset(record.name, 'n', 31);
    record.name[31] = '\0';
    arena.handleMessage(net::PlayerRecord, 3, &record, sizeof record);
    const std::string longest(127, 'c');
    arena.handleMessage(net::Chat, 3, longest.data(), 127);
    // A 31-character name and a 127-character line give a log entry of 162 characters, which must
    // be stored without truncation.
    EXPECT_EQ(std::string(arena.log().entries[1].text), "[" + std::string(31, 'n') + "] " + longest);

    arena.handleMessage(net::PlayerLeft, 3, nullptr, 0);
    EXPECT_FALSE(arena.player(3).isInUse());
}
