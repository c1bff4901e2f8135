// The bot client's logic without a network: its chat ledger, update gaps, options, machine and summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "game/arena/PlayerRecord.h"
#include "game/effects/Bullets.h"
#include "game/effects/Particle.h"
#include "game/net/MessageTable.h"
#include "tools/bot/BotMachine.h"
#include "tools/bot/BotOptions.h"
#include "tools/bot/BotSummary.h"
#include "tools/bot/ChatLedger.h"
#include "tools/bot/UpdateGaps.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds one wire message: byte 0 is the type, byte 1 the player slot, and the payload follows.
// The copy is skipped when the length is zero, so the empty chat case in the hostile test can pass
// a null payload.
Bytes message(uint8_t type, uint8_t player, const void* payload, size_t length)
{
    Bytes bytes(2 + length);
    bytes[0] = type;
    bytes[1] = player;
    if (length != 0) std::memcpy(bytes.data() + 2, payload, length);
    return bytes;
}

// Formats through formatChatLine into a 64-byte buffer and keeps exactly the returned length. For
// example, (4711, 3, 17) gives "bot 4711.3 #17", as the first check below expects.
std::string line(uint32_t process, uint32_t bot, uint32_t sequence)
{
    char text[64];
    const uint32_t length = formatChatLine(text, sizeof text, ChatSender{process, bot}, sequence);
    return std::string(text, length);
}

// ---------------------------------------------------------------- chat ledger

TEST(ChatLine, FormatsAndParsesExactly)
{
    EXPECT_EQ(line(4711, 3, 17), "bot 4711.3 #17");
    struct Row {
        const char* text;
        bool parses;
        uint32_t process, bot, sequence;
    };
    // Each rejected row breaks one rule: a value past 32 bits, no digits after '#', bytes after
    // the number, no ".bot" part, text not in the bot form, or a minus sign. The boundary row
    // shows that 4294967295 is still accepted in both number fields.
    const Row rows[] = {
        {"bot 4711.3 #17", true, 4711, 3, 17},
        {"bot 0.0 #0", true, 0, 0, 0},
        {"bot 4294967295.1 #4294967295", true, 4294967295u, 1, 4294967295u},
        {"bot 4294967296.1 #2", false, 0, 0, 0}, // past 32 bits
        {"bot 1.2 #", false, 0, 0, 0},
        {"bot 1.2 #3x", false, 0, 0, 0},          // trailing bytes
        {"bot 1 #3", false, 0, 0, 0},
        {"hello", false, 0, 0, 0},                // a person's chat is not counted
        {"bot -1.2 #3", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        // Both outputs start at 99, so a row that parses proves the parser wrote every field,
        // including the all-zero row.
        ChatSender sender{99, 99};
        uint32_t sequence = 99;
        EXPECT_EQ(parseChatLine(row.text, static_cast<uint32_t>(std::strlen(row.text)), sender, sequence), row.parses)
            << row.text;
        if (!row.parses) continue;
        EXPECT_EQ(sender.process, row.process) << row.text;
        EXPECT_EQ(sender.bot, row.bot) << row.text;
        EXPECT_EQ(sequence, row.sequence) << row.text;
    }
    // Exactly the given bytes are read: a text cut short is not a line, whatever follows in memory.
    ChatSender sender;
    uint32_t sequence = 0;
    // A length of 11 stops before the final '5', so the parser sees "bot 1.2 #34" and reports 34.
    EXPECT_TRUE(parseChatLine("bot 1.2 #345", 11, sender, sequence));
    EXPECT_EQ(sequence, 34u);
}

TEST(ChatLedger, CountsLostDuplicatedAndReorderedLines)
{
    struct Row {
        const char* name;
        std::vector<uint32_t> arrivals; // sequence numbers from one sender, in the order they arrive
        uint32_t lost, duplicated, reordered;
    };
    // Worked cases: {1, 6} leaves 2..5 unseen, so lost is 4. In {1, 100, 2}, the 100 opens 98
    // holes; the late 2 fills one (lost 97) and counts as reordered. In {5, 3}, numbers below the
    // first seen are reordered, not lost, and 4 is left as the one hole.
    const Row rows[] = {
        {"in order", {1, 2, 3, 4}, 0, 0, 0},
        {"first seen late is no loss", {7, 8, 9}, 0, 0, 0},
        {"one skipped", {1, 2, 4, 5}, 1, 0, 0},
        {"a run skipped", {1, 6}, 4, 0, 0},
        {"repeated", {1, 2, 2, 3}, 0, 1, 0},
        {"repeated out of order", {1, 3, 2, 3, 2}, 0, 2, 1},
        {"swapped, so not lost", {1, 3, 2, 4}, 0, 0, 1},
        {"below the first seen", {5, 3, 4}, 0, 0, 2},
        {"below the first seen, one never came", {5, 3}, 1, 0, 1},
        {"far behind the window counts as late", {1, 100, 2}, 97, 0, 1},
    };
    for (const Row& row : rows) {
        ChatLedger ledger;
        for (const uint32_t sequence : row.arrivals) {
            const std::string text = line(10, 2, sequence);
            // All lines come from one sender, (10, 2), in slot 4. A fresh ledger per row keeps the
            // counts apart.
            ledger.received(4, text.data(), static_cast<uint32_t>(text.size()));
        }
        EXPECT_EQ(ledger.lost(), row.lost) << row.name;
        EXPECT_EQ(ledger.duplicated(), row.duplicated) << row.name;
        EXPECT_EQ(ledger.reordered(), row.reordered) << row.name;
    }
}

TEST(ChatLedger, KeepsSendersApartAndClosesAccountsOnDeparture)
{
    ChatLedger ledger;
    // Sends a line from the given process, with bot 0, into the given slot.
    auto receive = [&ledger](uint32_t slot, uint32_t process, uint32_t sequence) {
        const std::string text = line(process, 0, sequence);
        ledger.received(slot, text.data(), static_cast<uint32_t>(text.size()));
    };
    receive(1, 100, 1);
    receive(2, 200, 5);
    receive(1, 100, 3); // 2 lost
    receive(2, 200, 6);
    EXPECT_EQ(ledger.lost(), 1u);
    // A newcomer in slot 1 starts its own numbers; the old account's loss stays counted.
    ledger.playerLeft(1);
    receive(1, 300, 1);
    receive(1, 300, 2);
    EXPECT_EQ(ledger.lost(), 1u);
    // A different sender in the same slot without a departure message also starts afresh.
    receive(1, 400, 9);
    EXPECT_EQ(ledger.lost(), 1u);
    EXPECT_EQ(ledger.duplicated(), 0u);
    EXPECT_EQ(ledger.reordered(), 0u);
}

TEST(ChatLedger, MissingAtTheEndsOfWhatWasSent)
{
    ChatLedger ledger;
    const ChatSender sender{77, 1};
    // The ledger holds 3, 4 and 6 from (77, 1), so the lowest number received is 3 and the highest
    // is 6.
    for (const uint32_t sequence : {3u, 4u, 6u}) {
        const std::string text = line(77, 1, sequence);
        ledger.received(0, text.data(), static_cast<uint32_t>(text.size()));
    }
    struct Row {
        const char* name;
        uint32_t first, last, missing;
    };
    // Only numbers in [first, last] below 3 or above 6 are counted. "head lost" misses 1 and 2,
    // "tail lost" misses 7 and 8, and "both" misses 2 and 7. When first is past last, the result
    // is 0.
    const Row rows[] = {
        {"all arrived at the ends", 3, 6, 0},
        {"head lost", 1, 6, 2},
        {"tail lost", 3, 8, 2},
        {"both", 2, 7, 2},
        {"nothing was sent", 5, 4, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(ledger.missingAtEnds(sender, row.first, row.last), row.missing) << row.name;
    // The hole (5) is counted by lost(), not again here.
    EXPECT_EQ(ledger.lost(), 1u);
    // Nothing at all from a sender: every line it sent is missing.
    EXPECT_EQ(ledger.missingAtEnds(ChatSender{77, 2}, 1, 4), 4u);
}

// ---------------------------------------------------------------- update gaps

TEST(UpdateGaps, LongestSilenceSkipsDeathsAndDepartures)
{
    // Times are kept per slot. longest() is the largest interval between two updates of the same
    // slot, so a slot's first update adds nothing. Slot 3's intervals are 20 and 30 ms, and slot
    // 4's is 10 ms.
    UpdateGaps gaps;
    gaps.updated(3, 1.000);
    EXPECT_EQ(gaps.longest(), 0.0);
    gaps.updated(3, 1.020);
    gaps.updated(3, 1.050); // 30 ms
    gaps.updated(4, 1.000);
    gaps.updated(4, 1.010);
    EXPECT_NEAR(gaps.longest(), 0.030, 1e-9);
    // Dead for five seconds: the silence is the game's, not the network's.
    gaps.paused(3);
    // After paused(3), this update starts a new run, so the 5.05 s since 1.050 is not counted.
    // Only the 10 ms to 6.110 is measured.
    gaps.updated(3, 6.100);
    gaps.updated(3, 6.110);
    EXPECT_NEAR(gaps.longest(), 0.030, 1e-9);
    // Left and a newcomer joined much later.
    gaps.paused(4);
    // This is the first update after the pause and adds nothing; the next one, half a second
    // later, becomes the longest.
    gaps.updated(4, 20.0);
    EXPECT_NEAR(gaps.longest(), 0.030, 1e-9);
    gaps.updated(4, 20.5);
    EXPECT_NEAR(gaps.longest(), 0.5, 1e-9);
    // Slot 40 is outside the slots, so neither call changes the result.
    gaps.updated(40, 100.0); // not a slot
    gaps.paused(40);
    EXPECT_NEAR(gaps.longest(), 0.5, 1e-9);
}

// ---------------------------------------------------------------- options

TEST(BotOptions, ParsesTheCommandLine)
{
    struct Row {
        std::vector<const char*> args;
        bool ok;
        const char* host;
        uint16_t port;
        uint32_t count;
        double seconds, chatEvery;
    };
    // The accepted rows show the defaults: port 1234, seconds -1.0 and chat-every 2.0. A count of
    // 1 to 32 is accepted, and a port after ':' must be 1 to 65535 with a host in front. Seconds
    // of 0 or nan and a negative chat-every are rejected, as are a repeated option, a missing
    // value and an unknown option.
    const Row rows[] = {
        {{"--connect", "127.0.0.1", "--count", "31"}, true, "127.0.0.1", 1234, 31, -1.0, 2.0},
        {{"--count", "1", "--connect", "alpha:4000", "--seconds", "2.5", "--chat-every", "0"}, true, "alpha", 4000,
         1, 2.5, 0.0},
        {{"--connect", "h", "--count", "32"}, true, "h", 1234, 32, -1.0, 2.0},
        {{"--connect", "h", "--count", "33"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h", "--count", "0"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h", "--count", "-1"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h", "--count", "2x"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h"}, false, "", 0, 0, 0, 0},
        {{"--count", "2"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h:0", "--count", "2"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h:65536", "--count", "2"}, false, "", 0, 0, 0, 0},
        {{"--connect", ":99", "--count", "2"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h", "--count", "2", "--seconds", "0"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h", "--count", "2", "--seconds", "nan"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h", "--count", "2", "--chat-every", "-1"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h", "--count", "2", "--count", "3"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h", "--count", "2", "--seconds"}, false, "", 0, 0, 0, 0},
        {{"--connect", "h", "--count", "2", "--fast", "1"}, false, "", 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        // A program name goes first, so the parser receives an argument list shaped like the one
        // main gets.
        std::vector<const char*> argv = {"arvex-bot"};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        BotOptions options;
        std::string error;
        const bool ok = parseBotOptions(static_cast<int>(argv.size()), argv.data(), options, error);
        std::string shown;
        for (const char* arg : row.args) shown += std::string(arg) + " ";
        // The assert ends the test at the first mismatch, before unset options would be compared.
        ASSERT_EQ(ok, row.ok) << shown << error;
        if (!ok) {
            // Each rejection must come with a reason in error.
            EXPECT_FALSE(error.empty()) << shown;
            continue;
        }
        EXPECT_EQ(options.host, row.host) << shown;
        EXPECT_EQ(options.port, row.port) << shown;
        EXPECT_EQ(options.count, row.count) << shown;
        EXPECT_EQ(options.seconds, row.seconds) << shown;
        EXPECT_EQ(options.chatEvery, row.chatEvery) << shown;
    }
}

// ---------------------------------------------------------------- one machine

struct Sent {
    uint8_t type;
    uint8_t player;
    Bytes payload;
};

// A link that copies each outgoing message and always reports success, so tests can inspect and
// count by type everything a machine sent.
class RecordingLink : public BotLink {
public:
    bool send(uint8_t type, uint8_t player, const void* payload, uint32_t length) override
    {
        const auto* begin = static_cast<const uint8_t*>(payload);
        sent.push_back(Sent{type, player, Bytes(begin, begin + length)});
        return true;
    }
    size_t count(uint8_t type) const
    {
        size_t n = 0;
        for (const Sent& s : sent) n += s.type == type;
        return n;
    }
    std::vector<Sent> sent;
};

// One frame at 60 frames per second, about 16.7 ms.
constexpr float Frame = 1.0f / 60.0f;

struct BotMachineTest : ::testing::Test {
    RecordingLink link;
    // The bot is sender (4711, 3) with seed 12345. Its last argument is the chat interval, in the
    // same position where TinyGame passes chatEvery.
    BotMachine bot{link, ChatSender{4711, 3}, 12345u, 0.0f};
    double now = 0.0;

    void SetUp() override { base::restartRand(); }

    // Each message arrives stamped with the current now, which is the time the machine's update
    // gaps see.
    void receive(const Bytes& bytes) { bot.receive(bytes.data(), bytes.size(), now); }
    // Steps the machine and the clock together, one frame at a time.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            bot.frame(Frame);
            now += Frame;
        }
    }
    // A live record with full health of 100 at the given position, as a host would relay it.
    PlayerRecord recordOf(const char* name, base::Vec2 at)
    {
        PlayerRecord record{};
        std::snprintf(record.name, sizeof record.name, "%s", name);
        record.health = 100.0f;
        record.colour = base::Colour::white;
        record.position = at;
        record.inUse = 1;
        return record;
    }
    // The host's greeting: the arena size and slot 3, with its record.
    void welcome()
    {
        const int32_t side = 1024;
        receive(message(net::ArenaSize, 0, &side, sizeof side));
        PlayerRecord record{};
        record.inUse = 1;
        record.colour = base::Colour::white;
        receive(message(net::Welcome, 3, &record, sizeof record));
    }
};

TEST_F(BotMachineTest, TakesItsWelcomeAnnouncesItsRecordThenSpawnsAndWalks)
{
    // Before the welcome, the bot sends nothing, whatever the frames.
    frames(3); // nothing before the welcome
    EXPECT_TRUE(link.sent.empty());
    welcome();
    ASSERT_TRUE(bot.welcomed());
    // The welcome alone sends exactly one message: the bot's record in slot 3, named in the
    // chat-line sender form.
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].type, net::PlayerRecord);
    EXPECT_EQ(link.sent[0].player, 3);
    PlayerRecord announced;
    std::memcpy(&announced, link.sent[0].payload.data(), sizeof announced);
    EXPECT_STREQ(announced.name, "bot 4711.3");
    EXPECT_EQ(bot.arena().size().x, 1024.0f); // the host's size was taken

    link.sent.clear();
    // The next frame spawns the bot, and the record is resent with full health.
    frames(1); // the first spawn
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].type, net::PlayerRecord);
    std::memcpy(&announced, link.sent[0].payload.data(), sizeof announced);
    EXPECT_EQ(announced.health, 100.0f);

    // Then a move every frame, within the arena, a step of at most 256 units per second apart.
    link.sent.clear();
    // 600 frames make ten seconds. Each move carries four floats: position x and y, then an aim
    // vector that must have unit length.
    frames(600);
    EXPECT_EQ(link.count(net::PlayerMove), 600u);
    // A value of -1 marks "no earlier move", since every position is checked to be at least 0.
    float lastX = -1.0f, lastY = -1.0f;
    for (const Sent& s : link.sent) {
        if (s.type != net::PlayerMove) continue;
        float move[4];
        std::memcpy(move, s.payload.data(), sizeof move);
        EXPECT_GE(move[0], 0.0f);
        EXPECT_LE(move[0], 1024.0f);
        EXPECT_GE(move[1], 0.0f);
        EXPECT_LE(move[1], 1024.0f);
        EXPECT_NEAR(move[2] * move[2] + move[3] * move[3], 1.0f, 1e-4f); // a unit aim
        if (lastX >= 0.0f) {
            // The step limit is 256 × Frame, about 4.27 units, with 0.1% slack for float rounding.
            EXPECT_LE(std::hypot(move[0] - lastX, move[1] - lastY), 256.0f * Frame * 1.001f);
        }
        lastX = move[0];
        lastY = move[1];
    }
}

TEST_F(BotMachineTest, FiresVolleysOfThreeNoMoreOftenThanTheWeaponAllowsAndLaunchesWalls)
{
    welcome();
    frames(1);
    link.sent.clear();
    // Ten seconds at 60 frames per second, with the dt of a busy machine in between.
    int volleys = 0;
    // Both start at 1.0, so the first volley, which has no earlier volley, cannot lower shortest
    // below a fire interval of up to one second.
    float sinceVolley = 1.0f;
    float shortest = 1.0f;
    for (int i = 0; i < 600; ++i) {
        // Every seventh frame takes 0.04 s, more than twice a normal frame, so the fire rate is
        // checked under uneven steps.
        const float dt = (i % 7 == 0) ? 0.04f : Frame;
        const size_t before = link.count(net::Shot);
        bot.frame(dt);
        sinceVolley += dt;
        const size_t shots = link.count(net::Shot) - before;
        // A frame either fires nothing or fires a full volley of three shots.
        ASSERT_TRUE(shots == 0 || shots == 3) << shots;
        if (shots == 3) {
            ++volleys;
            if (sinceVolley < shortest) shortest = sinceVolley;
            sinceVolley = 0.0f;
        }
    }
    EXPECT_GT(volleys, 20);
    EXPECT_GE(shortest, BotMachine::FireInterval);
    EXPECT_GT(link.count(net::DeflectorLaunch), 0u);
    EXPECT_LE(link.count(net::DeflectorLaunch), 10u / BotMachine::LaunchInterval + 1);
    // Every shot is the bot's own: owner bits of slot 3, as the host checks.
    for (const Sent& s : link.sent) {
        if (s.type != net::Shot) continue;
        Particle shot;
        std::memcpy(&shot, s.payload.data(), sizeof shot);
        // The owner slot is read from the flags through OwnerMask and OwnerShift. Shots go out
        // with player byte 0.
        EXPECT_EQ((shot.flags & Particle::OwnerMask) >> Particle::OwnerShift, 3u);
        EXPECT_EQ(s.player, 0);
    }
}

TEST_F(BotMachineTest, TakesHitsDiesOnceStaysOutFiveSecondsAndRespawns)
{
    welcome();
    frames(1);
    // Another player, slot 5, whose shots the host relays here.
    const PlayerRecord other = recordOf("bot 1.0", base::Vec2(10.0f, 10.0f));
    receive(message(net::PlayerRecord, 5, &other, sizeof other));
    link.sent.clear();
    Player& local = *bot.arena().localPlayer();
    int deaths = 0;
    for (int hit = 0; hit < 30; ++hit) {
        // A shot of slot 5 that crosses the bot's centre in this frame.
        Particle shot{};
        // The shot starts 2 units right of the bot's centre and moves left at 300 units per
        // second. With a 0.02 streak it spans the centre without moving.
        shot.position = local.position() + base::Vec2(2.0f, 0.0f);
        shot.velocity = base::Vec2(-300.0f, 0.0f);
        shot.streak = 0.02f;
        shot.colour = base::Colour::white;
        shot.life = 5.0f;
        // Slot 5 goes into the owner bits. lastDeflector -1 is set as the wire form of "no
        // deflector".
        shot.flags = 5u << Particle::OwnerShift;
        shot.lastDeflector = -1;
        receive(message(net::Shot, 0, &shot, sizeof shot));
        bot.frame(0.0f); // the shot flies no further: only the hit test runs
        deaths = static_cast<int>(link.count(net::PlayerKilled));
        if (deaths) break;
    }
    // 100 health, 4 per hit: the 25th kills, and each hit announced the new health.
    EXPECT_EQ(deaths, 1);
    // Twenty-five hits each sent a health message, including the hit that killed.
    EXPECT_EQ(link.count(net::PlayerHealth), 25u);
    const Sent& killed = *std::find_if(link.sent.begin(), link.sent.end(),
                                       [](const Sent& s) { return s.type == net::PlayerKilled; });
    // A kill message carries the killer's slot in its player byte and the victim's slot as an
    // int32 payload.
    EXPECT_EQ(killed.player, 5); // the killer
    int32_t victim;
    std::memcpy(&victim, killed.payload.data(), sizeof victim);
    EXPECT_EQ(victim, 3);

    // Dead: no moves, shots or walls for five seconds, then a record with full health.
    link.sent.clear();
    // Two frames short of RespawnTime, nothing is sent. The next four frames cross it, and the
    // first message after that must be a full-health record.
    frames(static_cast<int>(Player::RespawnTime / Frame) - 2);
    EXPECT_TRUE(link.sent.empty());
    frames(4);
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(link.sent[0].type, net::PlayerRecord);
    PlayerRecord respawned;
    std::memcpy(&respawned, link.sent[0].payload.data(), sizeof respawned);
    EXPECT_EQ(respawned.health, 100.0f);
}

TEST_F(BotMachineTest, HostileMessagesAreDroppedBeforeAnythingReadsThem)
{
    welcome();
    frames(1);
    // Only the difference is checked, so drops before this point do not count.
    const uint64_t droppedBefore = bot.counts().dropped;
    const PlayerRecord honest = recordOf("bot 1.0", base::Vec2(10.0f, 10.0f));
    PlayerRecord nan = honest;
    nan.position.x = NAN;
    const float move[4] = {1.0f, 2.0f, 0.0f, 1.0f};
    const float health = 50.0f;
    const int32_t badVictim = 40;
    // Each entry breaks one rule. The health message carries 2 bytes, which is short of a float,
    // and the kill message names victim 40.
    const Bytes hostile[] = {
        Bytes{},                                           // nothing
        Bytes{net::PlayerMove},                            // no player byte
        message(net::PlayerMove, 40, move, sizeof move),   // not a slot
        message(net::PlayerMove, 5, move, 12),             // short
        message(net::PlayerRecord, 5, &nan, sizeof nan),   // not finite
        message(net::PlayerHealth, 5, &health, 2),
        message(net::PlayerKilled, 5, &badVictim, 4),      // the victim is not a slot
        message(77, 5, move, sizeof move),                 // unknown type
        message(net::Chat, 5, nullptr, 0),                 // empty chat
    };
    for (const Bytes& bytes : hostile) receive(bytes);
    // Every entry must be dropped, one count each.
    EXPECT_EQ(bot.counts().dropped - droppedBefore, sizeof hostile / sizeof hostile[0]);
    // The record with a NaN position did not make slot 5 live.
    EXPECT_FALSE(bot.arena().player(5).isInUse());
    // No message type from 2 upward was counted as received, so nothing hostile reached a handler.
    for (uint64_t type = 2; type < net::MessageTypeCount; ++type) EXPECT_EQ(bot.counts().received[type], 0u) << type;
}

TEST_F(BotMachineTest, UpdateGapOfAPlayerDoesNotCountItsDeath)
{
    welcome();
    const PlayerRecord other = recordOf("bot 1.0", base::Vec2(10.0f, 10.0f));
    const float move[4] = {11.0f, 10.0f, 0.0f, 1.0f};
    const int32_t victim = 5;
    // now is set before each message and becomes its arrival time.
    now = 1.0;
    receive(message(net::PlayerRecord, 5, &other, sizeof other));
    now = 1.02;
    receive(message(net::PlayerMove, 5, move, sizeof move));
    now = 1.03;
    // Slot 7 reports slot 5 killed, which pauses slot 5's timing. The 5.02 s from 1.03 to 6.05 is
    // therefore not a gap, and 20 ms remains the longest.
    receive(message(net::PlayerKilled, 7, &victim, sizeof victim));
    now = 6.05;
    receive(message(net::PlayerRecord, 5, &other, sizeof other));
    now = 6.07;
    receive(message(net::PlayerMove, 5, move, sizeof move));
    EXPECT_NEAR(bot.gaps().longest(), 0.02, 1e-9);
    // A person's player who stands still sends nothing: it is not timed.
    const PlayerRecord person = recordOf("Player", base::Vec2(10.0f, 10.0f));
    now = 7.0;
    receive(message(net::PlayerRecord, 0, &person, sizeof person));
    now = 30.0;
    // Without that rule, the 23 s from 7.0 to 30.0 would be the longest gap.
    receive(message(net::PlayerMove, 0, move, sizeof move));
    EXPECT_NEAR(bot.gaps().longest(), 0.02, 1e-9);
}

// ---------------------------------------------------------------- bots of one process and the summary

// A host without a network between a process's bots: it welcomes each and relays every message to the
// others, except the chat lines it is told to lose.
struct TinyGame {
    // Each send is queued with the index of the bot that sent it. Nothing is delivered until
    // deliver() runs.
    struct Link : BotLink {
        TinyGame* game = nullptr;
        uint32_t from = 0;
        bool send(uint8_t type, uint8_t player, const void* payload, uint32_t length) override
        {
            game->queue.push_back({from, message(type, player, payload, length)});
            return true;
        }
    };
    Link links[3];
    std::deque<std::pair<uint32_t, Bytes>> queue;
    // Chat lines with these sequence numbers are dropped for every receiver, whichever bot sent
    // them.
    std::vector<uint32_t> loseChatNumbered;
    std::unique_ptr<BotMachine> bots[3];
    // Each run points at its machine, and summarise reads the runs.
    BotRun runs[3];

    explicit TinyGame(float chatEvery)
    {
        for (uint32_t i = 0; i < 3; ++i) {
            links[i].game = this;
            links[i].from = i;
            // Bot i chats as sender (900, i) with seed 7 + i.
            bots[i].reset(new BotMachine(links[i], ChatSender{900, i}, 7u + i, chatEvery));
            runs[i].machine = bots[i].get();
        }
    }
    void welcome(uint32_t i)
    {
        // Records how many lines each bot had sent before bot i's welcome. The summary then
        // expects bot i to receive only the lines after it.
        for (uint32_t s = 0; s < 3; ++s) runs[i].fellowLinesBeforeWelcome[s] = bots[s]->chatSequence();
        // A welcome with no payload gives bot i slot i + 1.
        const Bytes greeting = {net::Welcome, static_cast<uint8_t>(i + 1)};
        bots[i]->receive(greeting.data(), greeting.size(), 0.0);
    }
    void deliver()
    {
        // The loop runs until the queue is empty, so messages sent in reply during delivery are
        // also delivered in the same call.
        while (!queue.empty()) {
            const auto item = queue.front();
            queue.pop_front();
            const Bytes& bytes = item.second;
            if (bytes[0] == net::Chat) {
                ChatSender sender;
                uint32_t sequence = 0;
                // The chat text starts after the 2-byte header. Its sequence number decides
                // whether the line is lost for all receivers.
                parseChatLine(reinterpret_cast<const char*>(bytes.data() + 2), static_cast<uint32_t>(bytes.size() - 2),
                              sender, sequence);
                if (std::find(loseChatNumbered.begin(), loseChatNumbered.end(), sequence) != loseChatNumbered.end())
                    continue;
            }
            for (uint32_t i = 0; i < 3; ++i) {
                // Relays to every welcomed bot except the sender, with an arrival time of 0.0.
                if (i != item.first && bots[i]->welcomed()) bots[i]->receive(bytes.data(), bytes.size(), 0.0);
            }
        }
    }
    void play(int frames)
    {
        for (int f = 0; f < frames; ++f) {
            // All three bots step before delivery, so each frame's messages arrive within that
            // same frame.
            for (auto& bot : bots) bot->frame(Frame);
            deliver();
        }
    }
};

TEST(BotSummary, LinesLostAtTheTailOrBeforeAnyArrivedAreCounted)
{
    struct Row {
        const char* name;
        std::vector<uint32_t> lose;
        uint32_t lost;
    };
    const Row rows[] = {
        {"none lost", {}, 0},
        // Every bot's first and last lines: no bot can see those gaps in the numbers it received.
        {"first and last lost", {1, 5}, 2 * 3 * 2},
    };
    for (const Row& row : rows) {
        TinyGame game(0.5f);
        game.loseChatNumbered = row.lose;
        for (uint32_t i = 0; i < 3; ++i) game.welcome(i);
        // That is 156 frames, about 2.6 s.
        game.play(static_cast<int>(2.6f / Frame)); // five lines each
        // Chat stops, and the next ten frames flush what is still queued, so the counts are final.
        for (auto& bot : game.bots) bot->stopChat();
        game.play(10);
        // Each run counts as connected for the whole time, so the summary holds every bot to every
        // line sent after its welcome.
        for (auto& run : game.runs) run.connectedThroughout = true;
        ASSERT_EQ(game.bots[0]->chatSequence(), 5u) << row.name;
        const BotSummary summary = summarise(game.runs, 3);
        EXPECT_EQ(summary.welcomed, 3u);
        EXPECT_EQ(summary.chatLost, row.lost) << row.name;
        EXPECT_EQ(summary.chatDuplicated, 0u) << row.name;
        EXPECT_EQ(summary.chatReordered, 0u) << row.name;
        // Three bots send five lines each, 15 in all. Each line reaches the two others, 30 in all,
        // and each lost number removes 3 × 2 receptions.
        EXPECT_EQ(summary.counts.sent[net::Chat], 15u) << row.name;
        EXPECT_EQ(summary.counts.received[net::Chat], 30u - 3u * 2u * row.lose.size()) << row.name;
    }
}

TEST(BotSummary, ABotWelcomedLateExpectsOnlyTheLinesSentAfterItsWelcome)
{
    TinyGame game(0.5f);
    game.welcome(0);
    game.welcome(1);
    // That is 78 frames, about 1.3 s.
    game.play(static_cast<int>(1.3f / Frame)); // bots 0 and 1 chat before bot 2 comes
    game.welcome(2);
    game.play(static_cast<int>(1.3f / Frame));
    for (auto& run : game.runs) run.connectedThroughout = true;
    EXPECT_EQ(summarise(game.runs, 3).chatLost, 0u);
    // A bot whose connection dropped is not held to what it missed.
    game.loseChatNumbered = {game.bots[0]->chatSequence() + 1};
    game.play(static_cast<int>(0.6f / Frame));
    // The loss shows up while all runs are held to be connected.
    EXPECT_GT(summarise(game.runs, 3).chatLost, 0u);
    game.runs[0].connectedThroughout = false;
    game.runs[1].connectedThroughout = false;
    game.runs[2].connectedThroughout = false;
    EXPECT_EQ(summarise(game.runs, 3).chatLost, 0u);
}

TEST(BotSummary, OneLineInTheDocumentedForm)
{
    // Distinct values make the field order checkable: sent[type] is type and received[type] is 10
    // × type. A gap of 0.0456 s is shown rounded, as 46 ms.
    BotSummary summary;
    summary.bots = 31;
    summary.welcomed = 30;
    for (uint32_t type = 0; type < net::MessageTypeCount; ++type) {
        summary.counts.sent[type] = type;
        summary.counts.received[type] = 10 * type;
    }
    summary.chatLost = 1;
    summary.chatDuplicated = 2;
    summary.chatReordered = 3;
    summary.longestGap = 0.0456;
    EXPECT_EQ(summaryLine(summary),
              "arvex-bot: bots 31 welcomed 30 sent 0:0 1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 received 0:0 1:10 2:20 "
              "3:30 4:40 5:50 6:60 7:70 8:80 9:90 chat-lost 1 chat-duplicated 2 chat-reordered 3 update-gap-ms 46");
}

} // namespace
