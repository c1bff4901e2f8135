// A player's received messages, the local player's per-frame controls, and its damage, death and respawn.
#include "game/arena/Player.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Game.h"
#include "game/arena/Arena.h"
#include "game/effects/Bullets.h"
#include "game/effects/Deflectors.h"
#include "game/net/MessageTable.h"

using base::Colour;
using base::Game;
using base::Vec2;

namespace {

// Keys as the platform reports them.
constexpr int KeyUp = 273;
constexpr int KeyDown = 274;
constexpr int KeyRight = 275;
constexpr int KeyLeft = 276;
constexpr int KeyW = 119;
constexpr int KeyS = 115;
constexpr int KeyD = 100;
constexpr int KeyA = 97;
// Bit masks tested against the button byte that Game::mouseState returns, so both buttons can be
// held at once.
constexpr uint8_t LeftButton = 1;
constexpr uint8_t RightButton = 4;

// Seconds between volleys. At 60 frames per second (dt about 0.0167), a held button fires every
// second frame: 0.03 - 0.0167 leaves 0.0133 above zero, and the next frame drops it below zero.
// That makes about 30 volleys, or 90 shots, a second.
constexpr float FireInterval = 0.03f;
constexpr float LaunchInterval = 0.8f;
constexpr float ShotSpeed = 300.0f;
constexpr uint32_t ShotsPerVolley = 3;
// Radians in total, so each shot strays at most 0.05 either side of the aim.
constexpr float VolleySpread = 0.1f;

// The position and aim part of the record, as a move message carries it.
constexpr size_t MovePart = offsetof(PlayerRecord, position);
// Four floats: position x and y, then aim x and y, which the static_assert below keeps next to
// each other in the record.
constexpr size_t MoveSize = 16;
static_assert(offsetof(PlayerRecord, aim) == MovePart + 8, "a move is position then aim");

// Fails on the first NaN or infinity, so one bad float rejects the whole message.
bool finite(const float* values, size_t count)
{
    for (size_t n = 0; n < count; ++n) {
        if (!std::isfinite(values[n])) return false;
    }
    return true;
}

} // namespace

Player::Player()
{
    // The value-initialised record starts with inUse at 0, health at 0 and an empty name.
    record = PlayerRecord{};
    record.colour = Colour::white;
}

void Player::reset(uint32_t slot)
{
    record = PlayerRecord{};
    record.colour = Colour::white;
    record.inUse = 1;
    fireCooldown = 0.0f;
    launchCooldown = 0.0f;
    speed = Speed;
    slot_ = slot;
    // Health stays 0 during this delay, so isAlive is false until update counts the delay down and
    // calls respawn.
    respawnTimer = FirstSpawnDelay;
}

bool Player::apply(uint8_t type, const void* payload, uint32_t length)
{
    const net::MessageKind* kind = net::messageKind(type);
    // Nothing is read from payload until the table has accepted both the type and the length.
    if (!kind || !net::payloadLengthValid(*kind, length)) return false;
    switch (type) {
    case net::PlayerRecord: {
        PlayerRecord received;
        // Copied into a local first, so a record that fails the checks leaves the current one
        // untouched.
        std::memcpy(&received, payload, sizeof received);
        const float floats[] = {received.health,     received.colour.r,   received.colour.g,
                                received.colour.b,   received.colour.a,   received.position.x,
                                received.position.y, received.aim.x,      received.aim.y};
        if (!finite(floats, sizeof floats / sizeof floats[0])) return false;
        // A name is printed and drawn: it must end within its 32 bytes whatever the sender wrote.
        received.name[PlayerRecord::NameSize - 1] = '\0';
        record = received;
        return true;
    }
    case net::PlayerMove: {
        float move[4];
        std::memcpy(move, payload, MoveSize);
        if (!finite(move, 4)) return false;
        // Only the 16 bytes of position and aim are overwritten; name, score, health and inUse
        // keep their values.
        std::memcpy(reinterpret_cast<unsigned char*>(&record) + MovePart, move, MoveSize);
        return true;
    }
    case net::PlayerHealth: {
        float health;
        std::memcpy(&health, payload, sizeof health);
        if (!std::isfinite(health)) return false;
        record.health = health;
        return true;
    }
    case net::PlayerKilled: {
        uint32_t victim;
        std::memcpy(&victim, payload, sizeof victim);
        // Every accepted kill message adds 10; the victim's slot is only printed.
        record.score += 10;
        std::printf("Killed %u\n", victim);
        return true;
    }
    default:
        return false;
    }
}

void Player::setName(const char* text)
{
    // strnlen caps the length at 31, so the zero always lands inside name. A 40-character text
    // keeps its first 31, and a null text gives an empty name.
    const size_t length = text ? strnlen(text, PlayerRecord::NameSize - 1) : 0;
    std::memcpy(record.name, text ? text : "", length);
    record.name[length] = '\0';
}

void Player::setColour(const Colour& colour)
{
    record.colour = colour;
}

void Player::respawn(Arena& arena)
{
    // Zeroing the timer sends the next update down the live path.
    respawnTimer = 0.0f;
    record.position = arena.randomPosition();
    record.health = FullHealth;
    fireCooldown = 0.0f;
    std::printf("Player %d respawned\n", static_cast<int>(slot_));
    // The whole 80-byte record goes out, so other machines learn the new position and the full
    // health together.
    arena.send(net::PlayerRecord, static_cast<uint8_t>(slot_), &record, sizeof record);
}

void Player::update(Arena& arena, float dt)
{
    // With FirstSpawnDelay 0.01 and dt 0.016, the timer reaches -0.006 and the player respawns in
    // that same frame.
    if (respawnTimer > 0.0f) {
        respawnTimer -= dt;
        if (respawnTimer > 0.0f) return;
        respawn(arena);
        return;
    }

    Vec2 direction;
    if (Game::keyHeld(KeyUp) || Game::keyHeld(KeyW)) direction.y += 1.0f;
    if (Game::keyHeld(KeyDown) || Game::keyHeld(KeyS)) direction.y -= 1.0f;
    if (Game::keyHeld(KeyRight) || Game::keyHeld(KeyD)) direction.x += 1.0f;
    if (Game::keyHeld(KeyLeft) || Game::keyHeld(KeyA)) direction.x -= 1.0f;
    // Normalising keeps diagonal movement no faster than straight movement.
    direction.normalise();
    record.position += direction * dt * speed;
    arena.clamp(record.position);

    // The pointer's world point through the view of the previous frame, which is what the screen shows.
    int mouseX = 0;
    int mouseY = 0;
    const uint8_t buttons = Game::mouseState(mouseX, mouseY);
    int width = 0;
    int height = 0;
    Game::screenSize(width, height);
    // The pointer's offset from the screen centre, shifted by the arena's view.
    const Vec2 pointed = Vec2(static_cast<float>(mouseX - width / 2), static_cast<float>(mouseY - height / 2)) +
                         arena.view();
    Vec2 aim = pointed - record.position;
    aim.normalise();
    record.aim = aim;

    fireCooldown -= dt;
    launchCooldown -= dt;
    // Cooldowns keep falling while the button is up, so the first press after a pause fires at
    // once.
    const bool fire = fireCooldown <= 0.0f && (buttons & LeftButton);
    const bool launch = launchCooldown <= 0.0f && (buttons & RightButton);

    // A change of aim alone is not sent; it reaches other machines with the next movement or
    // volley.
    if (direction.x != 0.0f || direction.y != 0.0f || fire) {
        arena.send(net::PlayerMove, static_cast<uint8_t>(slot_), reinterpret_cast<const unsigned char*>(&record) + MovePart,
                   MoveSize);
    }
    if (fire) {
        arena.bullets().fire(slot_, record.position, record.aim, ShotSpeed, ShotsPerVolley, VolleySpread);
        fireCooldown = FireInterval;
    }
    if (launch) {
        // Every machine launches the same wall, so that shots rebound alike on every screen.
        const Vec2 origin = record.position + record.aim * radius();
        arena.deflectors().launch(origin, record.aim, DeflectorSpeed);
        const float launched[4] = {origin.x, origin.y, record.aim.x, record.aim.y};
        // Only origin and aim are sent; the speed is DeflectorSpeed on every machine.
        arena.send(net::DeflectorLaunch, static_cast<uint8_t>(slot_), launched, sizeof launched);
        launchCooldown = LaunchInterval;
    }
}

void Player::damage(float amount, uint32_t attacker, Arena& arena)
{
    record.health -= amount;
    if (record.health <= 0.0f) {
        std::printf("Player %d died\n", static_cast<int>(slot_));
        record.health = 0.0f;
        // Health is clamped at 0, and update sits out RespawnTime before respawning.
        respawnTimer = RespawnTime;
        const int32_t victim = static_cast<int32_t>(slot_);
        arena.send(net::PlayerKilled, static_cast<uint8_t>(attacker), &victim, sizeof victim);
    }
    // Sent after every hit, including the 0 of a death.
    arena.send(net::PlayerHealth, static_cast<uint8_t>(slot_), &record.health, sizeof record.health);
}
