// The projectile system: a particle ring of shots that hit the arena's players and are announced as they fly.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Vec2.h"
#include "game/effects/Lanes.h"
#include "game/effects/Particles.h"

class Arena;
class Player;

class Bullets : public Particles {
public:
    static constexpr float HitDamage = 4.0f;

    Bullets(Arena& arena, uint32_t index, uint32_t capacity);

    // Fires count white shots from origin along the unit direction aim, scattered over spread radians,
    // each with a random head start, and announces each one.
    void fire(uint32_t owner, base::Vec2 origin, base::Vec2 aim, float speed, uint32_t count, float spread);
    // Adds a shot another machine fired: it flies and hits here as the shooter's machine flies it, but is
    // not announced again. Only its owner bits carry over; a deflector index means nothing on this machine.
    void land(const Particle& shot);
    // The particle update, then the hit test.
    void update(float dt) override;
    // Shots fade from their colour at the head to nothing at the tail.
    void render() override;

    // Tests every streak that is not spent against every live player, slot 0 first; each shot hits at most
    // one player, and is then spent.
    void hitPlayers();

    Arena& arena;   // not owned
    uint32_t index; // this system's index in the arena, sent as the player byte of every shot

private:
    // The box around each gathered streak, four shots at a time: a player whose centre lies a radius or
    // more outside it cannot be hit, which settles most pairs without the exact test's division.
    struct ShotBounds {
        Lanes left, right, bottom, top;
    };
    // The shots that can still hit, gathered four by four from the ring once per pass.
    struct ShotLanes {
        Lanes x, y;     // head
        Lanes sx, sy;   // the streak, from head to tail
        Lanes length2;  // its squared length
        LaneMasks spared; // the slot each shot cannot hit until it has rebounded, else -1
        LaneMasks active; // all bits set while the shot can hit
    };

    uint32_t gatherShots();
    // A hit on player by the shot at ring index i: a burst of the player's darkened colour, and damage
    // when the player is this machine's own. The shot is then spent.
    void hit(Player& player, uint32_t i);

    std::unique_ptr<ShotBounds[]> boxes;       // (capacity + 3) / 4 groups, allocated once
    std::unique_ptr<ShotLanes[]> shots;        // as many
    std::unique_ptr<uint32_t[]> shotIndices;   // ring index of each gathered shot
};
