// The match on one machine: the world, its 32 player slots, shots, effects, deflectors, log and chat line.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Colour.h"
#include "base/Font.h"
#include "base/Vec2.h"
#include "game/arena/ArenaOwner.h"
#include "game/arena/ChatLine.h"
#include "game/arena/MessageLog.h"
#include "game/arena/Player.h"
#include "game/net/MessageCheck.h"
#include "game/net/MessageTable.h"

class Bullets;
class Deflectors;
class Particles;

class Arena {
public:
    static constexpr uint32_t SlotCount = net::SlotCount;
    static constexpr uint32_t NoSlot = SlotCount; // localSlot before the welcome
    static constexpr uint32_t ShotCapacity = 1024;
    static constexpr uint32_t EffectCapacity = 100000;
    static constexpr uint32_t DeflectorCapacity = 512;
    static constexpr float GridSpacing = 64.0f;

    // Every system is allocated here, once; the chat line starts visible without the focus. A machine that
    // never draws may ask for a smaller ring of effect particles.
    Arena(ArenaOwner& owner, int width, int height, uint32_t effectCapacity = EffectCapacity);
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // One frame of the match; 1 when the local player pressed Escape, else 0.
    int update(float dt);
    // The floor, grid, particles, shots, players and deflectors through the view that follows the local player.
    void renderWorld();
    // The message log, the chat line, the frame rate and ping, and the scoreboard while Tab is held.
    void renderHud();

    // Applies one received game message. Any type, slot byte and length is safe: a message whose payload
    // does not fit its type, or whose slot byte is not a slot, changes nothing.
    void handleMessage(uint8_t type, uint8_t slot, const void* payload, uint32_t length);
    // What the check of a received message needs to know of this arena: the slots in use, its one bullet
    // system and that system's longest streak. The host fills in the sender's slot per message.
    net::CheckContext checkContext(bool isHost) const;
    // The lowest free slot, reset for a new player; -1 when all are in use.
    int allocateSlot();

    Player& player(uint32_t slot) { return players_[slot]; } // slot below SlotCount
    const Player& player(uint32_t slot) const { return players_[slot]; }
    // This machine's player; none before the welcome.
    Player* localPlayer() { return localSlot_ < SlotCount ? &players_[localSlot_] : nullptr; }
    uint32_t localSlot() const { return localSlot_; }
    Bullets& bullets() { return *bullets_; }
    Particles& effects() { return *effects_; }
    Deflectors& deflectors() { return *deflectors_; }
    const base::Vec2& view() const { return view_; }
    const base::Vec2& size() const { return size_; }
    float fps() const { return fps_; }
    MessageLog& log() { return log_; }
    ChatLine& chat() { return chat_; }
    void setFont(const base::Font* font);

    // A uniformly random point of the arena: y is drawn first.
    base::Vec2 randomPosition() const;
    // Moves the point into the arena; true when it had to move. A point on an edge stays.
    bool clamp(base::Vec2& point) const;
    // Hands a game message to the owner on the channel and with the reliability the message table gives its type.
    void send(uint8_t type, uint8_t slot, const void* payload, uint32_t length);
    // Adds text to the log as said by the player in slot, in the colour; a slot of 32 or more adds it alone.
    void addMessage(const char* text, const base::Colour& colour, uint32_t slot);

    // Grid lines across one side: every multiple of the spacing from 0 up to the side, edges included.
    static uint32_t gridLines(float side);

private:
    void welcome(uint8_t slot, const void* payload, uint32_t length);
    void drawScoreboard() const;

    ArenaOwner& owner_;
    base::Vec2 size_;
    base::Vec2 view_;
    float zoom_ = 1.0f;
    Player players_[SlotCount];
    std::unique_ptr<Bullets> bullets_;
    std::unique_ptr<Particles> effects_;
    std::unique_ptr<Deflectors> deflectors_;
    uint32_t localSlot_ = NoSlot;
    MessageLog log_;
    ChatLine chat_;
    const base::Font* font_ = nullptr;
    float fps_ = 0.0f;
};
