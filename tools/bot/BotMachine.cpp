// One headless client machine: a real client's arena and records, played by a random walk instead of keys.
// It also keeps its account of what it received.
#include "tools/bot/BotMachine.h"

#include <cstdio>
#include <cstring>

#include "game/effects/Bullets.h"
#include "game/effects/Deflectors.h"
#include "game/net/MessageCheck.h"

using base::Vec2;

namespace {
constexpr float FullTurn = 6.283185f;
constexpr float AimTurnPerSecond = 3.0f; // radians the aim may sweep each second
} // namespace

BotMachine::BotMachine(BotLink& link, ChatSender id, uint32_t seed, float chatEvery)
    : link_(link), id_(id), state_(seed ? seed : 1u), chatEvery_(chatEvery),
      arena_(*this, JoiningArenaSide, JoiningArenaSide, EffectCapacity)
{
    std::snprintf(name_, sizeof name_, "bot %u.%u", id.process, id.bot);
    // A bright colour, so that a person watching the host can tell the bots apart.
    colour_ = base::Colour(between(0.3f, 1.0f), between(0.3f, 1.0f), between(0.3f, 1.0f), 1.0f);
    heading_ = unit() * FullTurn;
    aimAngle_ = unit() * FullTurn;
}

float BotMachine::unit()
{
    // xorshift32: each bot has its own sequence, independent of the game's shared one.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
}

void BotMachine::send(uint8_t type, uint8_t slot, const void* payload, uint32_t length, uint8_t, bool)
{
    if (type < net::MessageTypeCount && link_.send(type, slot, payload, length)) ++counts_.sent[type];
}

bool BotMachine::sendsEveryFrame(uint32_t slot) const
{
    return std::strncmp(arena_.player(slot).name(), "bot ", 4) == 0;
}

void BotMachine::receive(const uint8_t* data, size_t length, double now)
{
    if (net::checkMessage(data, length, arena_.checkContext(false)) != net::Verdict::Accept) {
        ++counts_.dropped;
        return;
    }
    // The check passed: the header is there and the payload fits its type.
    const uint8_t type = data[0];
    const uint8_t slot = data[1];
    const uint8_t* payload = data + net::HeaderSize;
    const uint32_t payloadLength = static_cast<uint32_t>(length - net::HeaderSize);
    ++counts_.received[type];
    switch (type) {
    case net::Welcome: {
        const bool first = !welcomed();
        arena_.handleMessage(type, slot, payload, payloadLength); // prints "Allocated player N", sends the record
        if (first) chatTimer_ = unit() * chatEvery_; // the bots of a process do not all chat in one frame
        return;
    }
    case net::PlayerLeft:
        arena_.handleMessage(type, slot, payload, payloadLength);
        gaps_.paused(slot);
        ledger_.playerLeft(slot);
        if (reportsDepartures_) std::printf("Player %u left\n", slot);
        return;
    case net::PlayerRecord:
    case net::PlayerMove:
        arena_.handleMessage(type, slot, payload, payloadLength);
        if (sendsEveryFrame(slot)) gaps_.updated(slot, now);
        return;
    case net::PlayerKilled: {
        // Only the victim's silence matters here; a bot keeps no scores, and so prints no kills.
        int32_t victim;
        std::memcpy(&victim, payload, sizeof victim);
        gaps_.paused(static_cast<uint32_t>(victim));
        return;
    }
    case net::Chat:
        ledger_.received(slot, reinterpret_cast<const char*>(payload), payloadLength);
        return;
    default: // the arena size, health, shots (which fly here and can hit this bot) and walls
        arena_.handleMessage(type, slot, payload, payloadLength);
        return;
    }
}

void BotMachine::frame(float dt)
{
    Player* local = arena_.localPlayer();
    if (!local) return;
    if (local->respawnTimer > 0.0f) {
        local->respawnTimer -= dt;
        if (local->respawnTimer <= 0.0f) respawn(*local);
    } else {
        play(*local, dt);
    }
    arena_.deflectors().update(dt);
    arena_.bullets().update(dt);
    chat(*local, dt);
}

void BotMachine::respawn(Player& local)
{
    local.respawnTimer = 0.0f;
    local.record.position = arena_.randomPosition();
    local.record.health = Player::FullHealth;
    local.fireCooldown = 0.0f;
    arena_.send(net::PlayerRecord, static_cast<uint8_t>(local.slot()), &local.record, sizeof local.record);
}

void BotMachine::play(Player& local, float dt)
{
    walkTimer_ -= dt;
    if (walkTimer_ <= 0.0f) {
        heading_ = unit() * FullTurn;
        walkTimer_ = between(WalkMin, WalkMax);
    }
    local.record.position += Vec2::fromAngle(heading_) * dt * local.speed;
    // At an edge the bot turns in the next frame.
    if (arena_.clamp(local.record.position)) walkTimer_ = 0.0f;
    aimAngle_ += (unit() - 0.5f) * 2.0f * AimTurnPerSecond * dt;
    local.record.aim = Vec2::fromAngle(aimAngle_);

    local.fireCooldown -= dt;
    local.launchCooldown -= dt;
    triggerTimer_ -= dt;
    if (triggerTimer_ <= 0.0f) {
        triggerHeld_ = !triggerHeld_;
        triggerTimer_ = triggerHeld_ ? between(TriggerHeldMin, TriggerHeldMax) : between(TriggerRestMin, TriggerRestMax);
    }
    const bool fire = local.fireCooldown <= 0.0f && triggerHeld_;
    const bool launch = local.launchCooldown <= 0.0f && unit() < LaunchesPerSecond * dt;

    // A bot always walks, so it sends its move every frame, as a player holding a key does.
    const uint8_t slot = static_cast<uint8_t>(local.slot());
    const float move[4] = {local.record.position.x, local.record.position.y, local.record.aim.x, local.record.aim.y};
    arena_.send(net::PlayerMove, slot, move, sizeof move);
    if (fire) {
        arena_.bullets().fire(local.slot(), local.record.position, local.record.aim, ShotSpeed, ShotsPerVolley,
                              VolleySpread);
        local.fireCooldown = FireInterval;
    }
    if (launch) {
        const Vec2 origin = local.record.position + local.record.aim * local.radius();
        arena_.deflectors().launch(origin, local.record.aim, Player::DeflectorSpeed);
        const float launched[4] = {origin.x, origin.y, local.record.aim.x, local.record.aim.y};
        arena_.send(net::DeflectorLaunch, slot, launched, sizeof launched);
        local.launchCooldown = LaunchInterval;
    }
}

void BotMachine::chat(const Player& local, float dt)
{
    if (!chatting_ || chatEvery_ <= 0.0f) return;
    chatTimer_ -= dt;
    if (chatTimer_ > 0.0f) return;
    chatTimer_ += chatEvery_;
    if (chatTimer_ <= 0.0f) chatTimer_ = chatEvery_; // after a long stall, one line rather than a flood
    char text[net::ChatCapacity + 1];
    const uint32_t length = formatChatLine(text, sizeof text, id_, chatSequence_ + 1);
    ++chatSequence_;
    arena_.send(net::Chat, static_cast<uint8_t>(local.slot()), text, length);
}
