// The local player's controls, weapons, death and respawn, and what received messages do to a player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/ArenaFixture.h"

using base::Vec2;
using testing_support::ArenaFixture;

namespace {

using PlayerControls = ArenaFixture;

constexpr int KeyUp = 273;
constexpr int KeyDown = 274;
constexpr int KeyRight = 275;
constexpr int KeyW = 119;
constexpr int KeyEnter = 13;

} // namespace

TEST_F(PlayerControls, DiagonalMovesAtTheStraightSpeedAndOppositeKeysCancel)
{
    Player& local = spawnLocal(0, Vec2(500, 500));
    platform.keyDown(KeyUp);
    platform.keyDown(KeyRight);
    // Half a second at 256 units a second must cover 128 along the diagonal; adding the two key
    // directions unscaled would give about 181.
    frame(0.5f);
    EXPECT_NEAR((local.position() - Vec2(500, 500)).length(), 128.0f, 1e-3f); // 256 per second, not 362
    // Equal x and y gains show Up raises y and Right raises x at the same rate.
    EXPECT_NEAR(local.position().x - 500.0f, local.position().y - 500.0f, 1e-4f);
    ASSERT_EQ(owner.ofType(net::PlayerMove).size(), 1u);
    const auto move = owner.ofType(net::PlayerMove)[0];
    // Sixteen bytes carry four floats, position then aim, as the move payload at the end of this
    // file shows, sent unreliably on channel 1 once for the frame.
    EXPECT_EQ(move.payload.size(), 16u);
    EXPECT_EQ(move.channel, 1);
    EXPECT_FALSE(move.reliable);
    EXPECT_EQ(move.as<Vec2>().x, local.position().x);

    // Up and Down together leave only Right.
    platform.keyDown(KeyDown);
    const Vec2 before = local.position();
    // With Up and Down both held, y is unchanged and 0.25 seconds of Right gives 64 units.
    frame(0.25f);
    EXPECT_EQ(local.position().y, before.y);
    EXPECT_NEAR(local.position().x - before.x, 64.0f, 1e-3f);

    // Standing still sends nothing.
    platform.keyUp(KeyUp);
    platform.keyUp(KeyDown);
    platform.keyUp(KeyRight);
    owner.sent.clear();
    frame(0.25f);
    EXPECT_TRUE(owner.sent.empty());
}

TEST_F(PlayerControls, MovementStopsAtTheEdges)
{
    Player& local = spawnLocal(0, Vec2(10, 1020));
    platform.keyDown(KeyUp);
    // One second up from y 1020 would reach 1276; the position clamps at 1024.
    frame(1.0f);
    EXPECT_EQ(local.position().y, 1024.0f);
}

TEST_F(PlayerControls, PointingAtTheCentreAimsNowhereAndTheVolleyGoesUp)
{
    Player& local = spawnLocal(0, Vec2(300, 700));
    pointAt(512, 384); // the window centre shows the view, which is on the player
    platform.buttonDown(1);
    platform.buttonDown(3);
    // Button 1 fires bullets and button 3 launches a deflector, both within this one 0.01 second
    // frame.
    frame(0.01f);
    // A zero aim vector is kept as it is rather than normalised.
    EXPECT_EQ(local.aim().x, 0.0f);
    EXPECT_EQ(local.aim().y, 0.0f);

    const Bullets& shots = arena.bullets();
    ASSERT_EQ(shots.tail, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const Vec2 v = shots.records[i].velocity;
        // 300 * (1 - 0.1 * 0.01) = 299.7, the launch speed after one frame's drag.
        EXPECT_NEAR(v.length(), 300.0f * (1 - 0.1f * 0.01f), 0.01f); // one step of drag
        // atan2 of x over y measures the angle from +y, so each of the three shots must head up
        // within 0.05 radians.
        EXPECT_LE(std::fabs(std::atan2(v.x, v.y)), 0.05f);           // along (0, 1) within the spread
    }
    // The deflector starts at the centre when the aim is nowhere.
    ASSERT_EQ(arena.deflectors().tail, 1u);
    EXPECT_EQ(arena.deflectors().records[0].normal.x, 0.0f);
    EXPECT_EQ(arena.deflectors().records[0].normal.y, 0.0f);
    EXPECT_EQ(arena.deflectors().records[0].a.x, 300.0f);
    EXPECT_EQ(arena.deflectors().records[0].a.y, 700.0f);
    // Firing sends the position and aim once, then one shot message per shot.
    ASSERT_EQ(owner.ofType(net::PlayerMove).size(), 1u);
    EXPECT_EQ(owner.ofType(net::Shot).size(), 3u);

    // The pointer to the right of the centre aims along +x; the weapon waits out its cooldown.
    pointAt(612, 384);
    // 0.01 seconds is still inside the cooldown, so no shots; by 0.04 seconds the next volley of
    // three has gone.
    frame(0.01f);
    EXPECT_FLOAT_EQ(local.aim().x, 1.0f);
    EXPECT_EQ(shots.tail, 3u);
    frame(0.03f);
    EXPECT_EQ(shots.tail, 6u);
    EXPECT_EQ(arena.deflectors().tail, 1u); // the launcher waits 0.8 seconds
}

TEST_F(PlayerControls, RadiusShrinksWithEachHitAndDeathIsAnnouncedOnceThenRespawn)
{
    Player& local = spawnLocal(4, Vec2(500, 500));
    // The expected radii fit health / 10 + 3: 100 gives 13, 96 gives 12.6, and 12 gives 4.2 in the
    // last test.
    EXPECT_FLOAT_EQ(local.radius(), 13.0f);
    // Damage 4 from slot 9 lowers health to 96 and sends that health once.
    local.damage(4.0f, 9, arena);
    EXPECT_FLOAT_EQ(local.radius(), 12.6f);
    ASSERT_EQ(owner.sent.size(), 1u);
    EXPECT_EQ(owner.sent[0].type, net::PlayerHealth);
    EXPECT_EQ(owner.sent[0].as<float>(), 96.0f);

    local.record.health = 3.0f;
    // Cooldowns set before death show what the respawn does to each.
    local.launchCooldown = 0.5f;
    local.fireCooldown = 0.02f;
    owner.sent.clear();
    // 3 minus 4 would be -1; health clamps at 0, and the kill goes out before the zero health.
    local.damage(4.0f, 9, arena);
    EXPECT_EQ(local.health(), 0.0f); // exactly 0, not -1
    EXPECT_FALSE(local.isAlive());
    ASSERT_EQ(owner.sent.size(), 2u);
    EXPECT_EQ(owner.sent[0].type, net::PlayerKilled);
    EXPECT_EQ(owner.sent[0].slot, 9); // the killer
    EXPECT_EQ(owner.sent[0].as<int32_t>(), 4);
    EXPECT_EQ(owner.sent[0].channel, 1);
    EXPECT_TRUE(owner.sent[0].reliable);
    EXPECT_EQ(owner.sent[1].type, net::PlayerHealth);
    EXPECT_EQ(owner.sent[1].slot, 4);
    EXPECT_EQ(owner.sent[1].as<float>(), 0.0f);
    EXPECT_EQ(owner.sent[1].channel, 1);
    EXPECT_FALSE(owner.sent[1].reliable);

    // Dead for five seconds: no movement, no messages, no cooldowns counting down.
    owner.sent.clear();
    platform.keyDown(KeyW);
    // 49 frames of 0.1 seconds is 4.9 seconds, short of the five second respawn, so the held W key
    // must not move the dead player.
    for (int n = 0; n < 49; ++n) frame(0.1f);
    EXPECT_EQ(local.position().x, 500.0f);
    EXPECT_EQ(local.position().y, 500.0f);
    EXPECT_TRUE(owner.sent.empty());
    platform.keyUp(KeyW);
    // 0.11 more seconds passes five, and the player comes back at full health elsewhere with the
    // fire cooldown at 0.
    frame(0.11f);
    EXPECT_TRUE(local.isAlive());
    EXPECT_EQ(local.health(), 100.0f);
    EXPECT_FALSE(local.position().x == 500.0f && local.position().y == 500.0f);
    EXPECT_EQ(local.fireCooldown, 0.0f);
    EXPECT_EQ(local.launchCooldown, 0.5f); // not reset by the respawn
    ASSERT_EQ(owner.sent.size(), 1u);
    // The respawn announces the whole record, byte for byte, reliably on channel 0.
    EXPECT_EQ(owner.sent[0].type, net::PlayerRecord);
    EXPECT_EQ(owner.sent[0].slot, 4);
    EXPECT_EQ(owner.sent[0].channel, 0);
    EXPECT_TRUE(owner.sent[0].reliable);
    EXPECT_EQ(std::memcmp(owner.sent[0].payload.data(), &local.record, sizeof local.record), 0);
}

TEST_F(PlayerControls, ALauncherThatRanOutBeforeDeathLaunchesAtOnceAfterRespawn)
{
    Player& local = spawnLocal(0, Vec2(500, 500));
    // The cooldown is already below zero at death; the 51 frames, 5.1 seconds, bring the respawn.
    local.launchCooldown = -1.0f;
    local.damage(200.0f, 1, arena);
    for (int n = 0; n < 51; ++n) frame(0.1f);
    ASSERT_TRUE(local.isAlive());
    platform.buttonDown(3);
    frame(0.01f);
    // The first frame after respawn launches, so a spent launcher stays ready across death.
    EXPECT_EQ(arena.deflectors().tail, 1u);
}

TEST_F(PlayerControls, NothingMovesOrCountsDownWhileTheChatLineIsOpen)
{
    Player& local = spawnLocal(0, Vec2(500, 500));
    local.damage(200.0f, 1, arena);
    // Enter opens the chat line during this frame.
    platform.tapKey(KeyEnter);
    frame(0.1f); // the player's part of this frame runs before the chat line opens
    ASSERT_TRUE(arena.chat().isOpen());
    const float timer = local.respawnTimer;
    platform.keyDown(KeyW);
    // Six seconds would pass the five second respawn if the timer ran; it stays where it was, so
    // the player is still dead.
    for (int n = 0; n < 60; ++n) frame(0.1f);
    EXPECT_EQ(local.respawnTimer, timer);
    EXPECT_FALSE(local.isAlive());
}

TEST(PlayerMessages, PayloadsThatDoNotFitTheirTypeChangeNothing)
{
    Player player;
    player.reset(2);
    PlayerRecord good{};
    std::strcpy(good.name, "Remote");
    good.health = 50.0f;
    good.position = Vec2(10, 20);
    good.inUse = 1;
    // A full-size record is accepted first, so each rejection below is checked against a known
    // state.
    ASSERT_TRUE(player.apply(net::PlayerRecord, &good, sizeof good));

    PlayerRecord nan = good;
    nan.position.x = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float move[4] = {1, 2, 3, inf};
    const float health = -inf;

    struct Case {
        uint8_t type;
        const void* payload;
        uint32_t length;
    };
    std::vector<uint8_t> big(200, 0x41);
    // Each case is wrong by length, by a non-finite value, or by a type a player does not take: 16
    // bytes with an infinite aim and 4 bytes of negative infinity fail on value alone.
    const Case cases[] = {
        {net::PlayerRecord, &good, 79}, {net::PlayerRecord, big.data(), 81}, {net::PlayerRecord, big.data(), 0},
        {net::PlayerRecord, &nan, 80}, // a position that is not a number
        {net::PlayerMove, move, 15},   {net::PlayerMove, big.data(), 17}, {net::PlayerMove, move, 16},
        {net::PlayerHealth, &health, 3}, {net::PlayerHealth, &health, 4}, {net::PlayerHealth, big.data(), 8},
        {net::PlayerKilled, big.data(), 3}, {net::PlayerKilled, big.data(), 5},
        {net::Welcome, &good, 80}, {net::Chat, big.data(), 10}, {net::DeflectorLaunch, big.data(), 16}, {200, big.data(), 80},
    };
    for (const Case& c : cases) {
        // Each payload sits at the end of its own buffer, so a read past it is caught by the sanitizer.
        std::vector<uint8_t> exact(static_cast<const uint8_t*>(c.payload), static_cast<const uint8_t*>(c.payload) + c.length);
        const PlayerRecord before = player.record;
        EXPECT_FALSE(player.apply(c.type, exact.data(), c.length)) << int(c.type) << " " << c.length;
        // Every byte of the record must match before and after a rejected message.
        EXPECT_EQ(std::memcmp(&before, &player.record, sizeof before), 0) << int(c.type) << " " << c.length;
    }
}

TEST(PlayerMessages, RecordsMovesHealthAndKillsApply)
{
    Player player;
    player.reset(1);
    PlayerRecord record{};
    // name() must stop at 31 characters even though the received name has no terminating zero.
    std::memset(record.name, 'x', sizeof record.name); // no terminating zero
    record.score = 20;
    record.health = 100.0f;
    record.inUse = 1;
    ASSERT_TRUE(player.apply(net::PlayerRecord, &record, sizeof record));
    EXPECT_EQ(std::strlen(player.name()), 31u);
    EXPECT_EQ(player.score(), 20);

    const float move[4] = {7, 8, 0.6f, 0.8f};
    ASSERT_TRUE(player.apply(net::PlayerMove, move, sizeof move));
    EXPECT_EQ(player.position().x, 7.0f);
    EXPECT_EQ(player.aim().y, 0.8f);

    const float health = 12.0f;
    ASSERT_TRUE(player.apply(net::PlayerHealth, &health, sizeof health));
    // Health 12 gives radius 4.2.
    EXPECT_FLOAT_EQ(player.radius(), 4.2f);

    const uint32_t victim = 5;
    testing::internal::CaptureStdout();
    // A kill message carries the victim's slot, prints it, and adds 10 to the score: 20 becomes
    // 30.
    ASSERT_TRUE(player.apply(net::PlayerKilled, &victim, sizeof victim));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Killed 5\n");
    EXPECT_EQ(player.score(), 30);

    // setName keeps only the first 31 characters.
    player.setName("A name much longer than thirty-one characters");
    EXPECT_STREQ(player.name(), "A name much longer than thirty-");
}
