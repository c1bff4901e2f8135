// The arena's construction, frame update, slot allocation, geometry and received game messages.
#include "game/arena/Arena.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Game.h"
#include "base/Random.h"
#include "game/effects/Bullets.h"
#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"

using base::Colour;
using base::Game;
using base::Vec2;

namespace {
// A wall launched at strength 32 loses 8 per second in Deflectors::update, so it fades out over 32
// / 8 = 4 seconds.
constexpr float DeflectorStrength = 32.0f;
constexpr float DeflectorDecay = 8.0f;
constexpr int KeySpace = 32;
constexpr int KeyP = 112;
constexpr int KeyEscape = 27;
constexpr uint32_t SprayCount = 1;
constexpr float SpraySpeed = 600.0f;
} // namespace

Arena::Arena(ArenaOwner& owner, int width, int height, uint32_t effectCapacity)
    : owner_(owner), size_(static_cast<float>(width), static_cast<float>(height)),
      bullets_(new Bullets(*this, 0, ShotCapacity)), effects_(new Particles(effectCapacity)),
      deflectors_(new Deflectors(DeflectorCapacity, DeflectorStrength, DeflectorDecay))
{
    // Shots and effects rebound off the arena's edges and off one shared deflector set;
    // Particles::update tests deflectors only once they are attached.
    bullets_->setBounds(size_);
    effects_->setBounds(size_);
    effects_->attachDeflectors(*deflectors_);
    bullets_->attachDeflectors(*deflectors_);
    // Each slot is reset with its own index and then marked unused, so allocateSlot starts with
    // every slot free.
    for (uint32_t i = 0; i < SlotCount; ++i) {
        players_[i].reset(i);
        players_[i].markUnused();
    }
}

Arena::~Arena() = default;

void Arena::setFont(const base::Font* font)
{
    font_ = font;
    chat_.setFont(font);
}

int Arena::update(float dt)
{
    // A running frame rate: with a steady frame time it settles where fps = (1 - dt) fps + 1, that
    // is at 1 / dt, so 0.02 s frames give 50.
    if (dt > 0.0f) fps_ = (1.0f - dt) * fps_ + 1.0f;
    Player* local = localPlayer();
    // The local player does not move while the chat line is open, so typed keys do not steer it.
    if (local && !chat_.isOpen()) local->update(*this, dt);
    // Deflectors move first, so shots and effects are tested against this frame's wall positions.
    deflectors_->update(dt);
    bullets_->update(dt);
    effects_->update(dt);
    if (local && Game::keyHeld(KeySpace)) {
        effects_->burst(local->position(), local->radius(), SprayCount, SpraySpeed, local->colour());
    }
    if (local && Game::keyPressed(KeyP)) effects_->emit(local->position(), Vec2(500, -500), Colour::white);
    if (local) view_ = local->position();
    if (Game::keyPressed(KeyEscape)) return 1;
    log_.update(dt);
    chat_.update(*this, dt);
    return 0;
}

int Arena::allocateSlot()
{
    for (uint32_t i = 0; i < SlotCount; ++i) {
        if (players_[i].isInUse()) continue;
        players_[i].reset(i);
        return static_cast<int>(i);
    }
    return -1;
}

net::CheckContext Arena::checkContext(bool isHost) const
{
    net::CheckContext context;
    context.isHost = isHost;
    context.slotsInUse = 0;
    // One bit per slot: slot 3 in use sets bit 8, and the 32 slots fill the 32-bit mask.
    for (uint32_t slot = 0; slot < SlotCount; ++slot) {
        if (players_[slot].isInUse()) context.slotsInUse |= 1u << slot;
    }
    context.bulletSystems = 1;
    context.longestStreak = bullets_->maxStreak;
    return context;
}

Vec2 Arena::randomPosition() const
{
    const float y = static_cast<float>(base::rand()) * size_.y / static_cast<float>(base::RandMax);
    const float x = static_cast<float>(base::rand()) * size_.x / static_cast<float>(base::RandMax);
    return Vec2(x, y);
}

bool Arena::clamp(Vec2& point) const
{
    const Vec2 before = point;
    if (point.x < 0.0f) {
        point.x = 0.0f;
    } else if (point.x > size_.x) {
        point.x = size_.x;
    }
    if (point.y < 0.0f) {
        point.y = 0.0f;
    } else if (point.y > size_.y) {
        point.y = size_.y;
    }
    return point.x != before.x || point.y != before.y;
}

void Arena::send(uint8_t type, uint8_t slot, const void* payload, uint32_t length)
{
    const net::MessageKind* kind = net::messageKind(type);
    if (!kind) return;
    owner_.send(type, slot, payload, length, kind->channel, kind->reliable);
}

void Arena::addMessage(const char* text, const Colour& colour, uint32_t slot)
{
    // A slot outside the table, such as NoSlot, has no name, so the log shows the text without a
    // speaker.
    log_.add(slot < SlotCount ? players_[slot].name() : nullptr, text, colour);
}

uint32_t Arena::gridLines(float side)
{
    uint32_t lines = 0;
    while (static_cast<float>(lines) <= side / GridSpacing) ++lines;
    return lines;
}

void Arena::welcome(uint8_t slot, const void* payload, uint32_t length)
{
    std::printf("Allocated player %u\n", slot);
    localSlot_ = slot;
    Player& local = players_[slot];
    local.reset(slot);
    // A record carried by the welcome is applied first; the lobby's name and colour then replace
    // whatever it held.
    if (length != 0) local.apply(net::PlayerRecord, payload, length);
    local.setName(owner_.playerName());
    local.setColour(owner_.playerColour());
    send(net::PlayerRecord, slot, &local.record, sizeof local.record);
}

void Arena::handleMessage(uint8_t type, uint8_t slot, const void* payload, uint32_t length)
{
    const net::MessageKind* kind = net::messageKind(type);
    // Types the arena does not know, and payloads whose length does not fit the type, are dropped.
    if (!kind || !net::payloadLengthValid(*kind, length)) return;
    // ArenaSize ignores the slot byte and Shot compares it with a bullet system's index, so only
    // the other types must name a real slot before players_ is indexed.
    if (type != net::ArenaSize && type != net::Shot && slot >= SlotCount) return;
    switch (type) {
    case net::ArenaSize: {
        int32_t side;
        // memcpy reads the side from a payload that may be unaligned; the length check above keeps
        // this read inside it.
        std::memcpy(&side, payload, sizeof side);
        if (side <= 0) return;
        size_ = Vec2(static_cast<float>(side), static_cast<float>(side));
        effects_->setBounds(size_);
        bullets_->setBounds(size_);
        return;
    }
    case net::Welcome:
        welcome(slot, payload, length);
        return;
    case net::PlayerLeft:
        // Only the in-use mark changes; allocateSlot resets the slot when it is handed out again.
        players_[slot].markUnused();
        return;
    case net::PlayerRecord:
    case net::PlayerMove:
    case net::PlayerHealth:
    case net::PlayerKilled:
        players_[slot].apply(type, payload, length);
        return;
    case net::Shot: {
        // Flown here too, so that it can hit this machine's own player, whose machine decides the hit.
        if (slot != bullets_->index) return;
        Particle shot;
        std::memcpy(&shot, payload, sizeof shot);
        bullets_->land(shot);
        return;
    }
    case net::Chat: {
        // One byte more than the longest chat payload, for the terminator the sender does not
        // include.
        char text[net::ChatCapacity + 1];
        std::memcpy(text, payload, length);
        text[length] = '\0';
        addMessage(text, players_[slot].colour(), slot);
        return;
    }
    case net::DeflectorLaunch: {
        float launched[4];
        // Origin then direction; one non-finite value drops the whole launch. The speed is not
        // sent: every launch uses Player::DeflectorSpeed.
        std::memcpy(launched, payload, sizeof launched);
        for (const float value : launched) {
            if (!std::isfinite(value)) return;
        }
        deflectors_->launch(Vec2(launched[0], launched[1]), Vec2(launched[2], launched[3]), Player::DeflectorSpeed);
        return;
    }
    default:
        return;
    }
}
