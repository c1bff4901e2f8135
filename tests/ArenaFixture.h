// An arena driven frame by frame through the scripted platform, with a recording owner in place of the network.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "base/Game.h"
#include "base/Random.h"
#include "game/arena/Arena.h"
#include "game/effects/Bullets.h"
#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"
#include "game/net/MessageTable.h"
#include "tests/support/RecordingOwner.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/ScriptedState.h"

namespace testing_support {

struct ArenaFixture : ::testing::Test {
    ScriptedPlatform platform;
    base::Game game{1024, 768, 32, false, platform};
    ScriptedState state{"S", nullptr, 0.0f, 0.0f, base::GameState::Persistent};
    RecordingOwner owner;
    Arena arena{owner, 1024, 1024};

    void SetUp() override
    {
        game.setState(&state);
        base::restartRand();
        frame(0.0f); // the chat line starts open without the focus; the first frame closes it
    }

    // Reads this frame's scripted input, then runs the arena's update.
    int frame(float dt)
    {
        game.frame();
        return arena.update(dt);
    }

    // Makes slot the local player, spawned (at a random point) and then moved to at, with the view on it.
    Player& spawnLocal(uint32_t slot, base::Vec2 at)
    {
        arena.handleMessage(net::Welcome, static_cast<uint8_t>(slot), nullptr, 0);
        frame(0.02f);
        Player& local = *arena.localPlayer();
        local.record.position = at;
        frame(0.0f);
        owner.sent.clear();
        return local;
    }

    // Puts another machine's player into slot, alive at the given place.
    Player& placeRemote(uint32_t slot, base::Vec2 at, base::Colour colour = base::Colour::green)
    {
        PlayerRecord record{};
        std::snprintf(record.name, sizeof record.name, "P%u", slot);
        record.health = 100.0f;
        record.colour = colour;
        record.position = at;
        record.inUse = 1;
        arena.handleMessage(net::PlayerRecord, static_cast<uint8_t>(slot), &record, sizeof record);
        return arena.player(slot);
    }

    // The pointer at a screen point given with y up, as the device reports it (y from the top).
    void pointAt(int x, int y) { platform.movePointer(x, 768 - y); }
};

} // namespace testing_support
