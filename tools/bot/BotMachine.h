// One headless client machine: a real client's arena and records, played by a random walk instead of keys.
// It also keeps its account of what it received.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Colour.h"
#include "game/arena/Arena.h"
#include "game/arena/ArenaOwner.h"
#include "game/net/MessageTable.h"
#include "tools/bot/ChatLedger.h"
#include "tools/bot/UpdateGaps.h"

// Where a bot's messages go: its connection to the host, or a recording in tests.
class BotLink {
public:
    virtual ~BotLink() = default;
    // Broadcasts one game message; false when it could not be sent.
    virtual bool send(uint8_t type, uint8_t player, const void* payload, uint32_t length) = 0;
};

struct BotCounts {
    uint64_t sent[net::MessageTypeCount] = {};
    uint64_t received[net::MessageTypeCount] = {}; // accepted messages, by type
    uint64_t dropped = 0;                          // messages the check refused
};

class BotMachine : public ArenaOwner {
public:
    // As a player's weapon and walls allow.
    static constexpr float ShotSpeed = 300.0f;
    static constexpr uint32_t ShotsPerVolley = 3;
    static constexpr float VolleySpread = 0.1f;
    static constexpr float FireInterval = 0.03f;
    static constexpr float LaunchInterval = 0.8f;
    // How the bot plays: it walks straight for a while, then turns; it holds the trigger in spells and
    // launches a wall now and then.
    static constexpr float WalkMin = 0.5f, WalkMax = 1.5f;
    static constexpr float TriggerHeldMin = 0.5f, TriggerHeldMax = 1.5f;
    static constexpr float TriggerRestMin = 1.0f, TriggerRestMax = 3.0f;
    static constexpr float LaunchesPerSecond = 0.3f;
    // The arena a joining machine starts with until the host's size arrives.
    static constexpr int JoiningArenaSide = 2048;
    // Hits still throw their bursts of effect particles, but nothing draws them: a small ring will do,
    // where a player's 100000 records would cost each bot about 10 MB.
    static constexpr uint32_t EffectCapacity = 256;

    // id names the bot in its player name and chat lines; seed starts its own choices.
    BotMachine(BotLink& link, ChatSender id, uint32_t seed, float chatEvery);

    // One received message. It is checked as a client checks it before anything reads it; a refused one
    // only counts as dropped.
    void receive(const uint8_t* data, size_t length, double now);
    // One frame of dt seconds: the respawn countdown or the walk, the trigger and walls, then the walls and
    // shots fly (shots that meet this bot's player hurt it), then chat.
    void frame(float dt);
    // From now on no more chat lines, so that the ones in flight can arrive before the end.
    void stopChat() { chatting_ = false; }
    // Prints "Player N left" for each departure the host announces.
    void reportDepartures(bool on) { reportsDepartures_ = on; }

    bool welcomed() const { return arena_.localSlot() < Arena::SlotCount; }
    ChatSender id() const { return id_; }
    // The number of the last chat line sent, 0 before the first.
    uint32_t chatSequence() const { return chatSequence_; }
    const ChatLedger& ledger() const { return ledger_; }
    const UpdateGaps& gaps() const { return gaps_; }
    const BotCounts& counts() const { return counts_; }
    Arena& arena() { return arena_; }

    // ArenaOwner: the arena's messages go out through the link.
    void send(uint8_t type, uint8_t slot, const void* payload, uint32_t length, uint8_t channel,
              bool reliable) override;
    uint32_t ping() const override { return 0; }
    const char* playerName() const override { return name_; }
    base::Colour playerColour() const override { return colour_; }

private:
    float unit(); // uniform in [0, 1), from the bot's own generator
    float between(float low, float high) { return low + unit() * (high - low); }
    void respawn(Player& local);
    void play(Player& local, float dt);
    void chat(const Player& local, float dt);
    // Whether the player in slot is a bot, which moves every frame while alive.
    bool sendsEveryFrame(uint32_t slot) const;

    BotLink& link_;
    ChatSender id_;
    uint32_t state_;
    char name_[PlayerRecord::NameSize];
    base::Colour colour_;
    float chatEvery_;
    bool chatting_ = true;
    bool reportsDepartures_ = false;
    float chatTimer_ = 0.0f;
    uint32_t chatSequence_ = 0;
    float heading_ = 0.0f;
    float walkTimer_ = 0.0f;
    float aimAngle_ = 0.0f;
    bool triggerHeld_ = false;
    float triggerTimer_ = 0.0f;
    ChatLedger ledger_;
    UpdateGaps gaps_;
    BotCounts counts_;
    Arena arena_; // last: it calls back into this owner, whose other members must exist by then
};
