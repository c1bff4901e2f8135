// One of the arena's 32 player slots: its wire record, and the local player's controls, weapons and health.
#pragma once

#include <cstdint>

#include "base/Colour.h"
#include "base/Vec2.h"
#include "game/arena/PlayerRecord.h"

class Arena;

class Player {
public:
    static constexpr float Speed = 256.0f;        // world units per second
    static constexpr float FullHealth = 100.0f;
    static constexpr float RespawnTime = 5.0f;    // seconds a dead player stays out
    static constexpr float FirstSpawnDelay = 0.01f;
    static constexpr float DeflectorSpeed = 150.0f; // of every wall, launched here or on another machine

    // Not in use, white, at (0, 0).
    Player();

    // A new player in the slot: in use, but dead until it spawns FirstSpawnDelay seconds later.
    void reset(uint32_t slot);
    // Applies a received player record (3), move (4), health (5) or kill (6). A payload whose length does
    // not fit the type, or that carries a float that is not finite, changes nothing; false then.
    bool apply(uint8_t type, const void* payload, uint32_t length);
    // Copies the name in, cut to 31 characters.
    void setName(const char* text);
    void setColour(const base::Colour& colour);

    // The local player's frame: respawn countdown, movement, aim, firing and launching.
    void update(Arena& arena, float dt);
    // A hit of amount on the local player by the player in slot attacker; announces the new health and any death.
    void damage(float amount, uint32_t attacker, Arena& arena);
    // The outline circle, when alive; the caller sets the line width and blending.
    void draw() const;

    float radius() const { return record.health * 0.1f + 3.0f; }
    bool isAlive() const { return record.inUse != 0 && record.health > 0.0f; }
    bool isInUse() const { return record.inUse != 0; }
    void markUnused() { record.inUse = 0; }

    const char* name() const { return record.name; }
    const base::Colour& colour() const { return record.colour; }
    const base::Vec2& position() const { return record.position; }
    const base::Vec2& aim() const { return record.aim; }
    float health() const { return record.health; }
    int32_t score() const { return record.score; }
    uint32_t slot() const { return slot_; }

    PlayerRecord record;        // the bytes other machines see
    float fireCooldown = 0.0f;   // seconds until the next volley
    float launchCooldown = 0.0f; // seconds until the next deflector
    float speed = Speed;
    float respawnTimer = 0.0f;  // seconds until the player (re)spawns; 0 or less when alive

private:
    void respawn(Arena& arena);

    uint32_t slot_ = 0;
};
