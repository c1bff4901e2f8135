// Speed of the shot hit test and of a busy match frame, each beside a baseline of the same size in the same run.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <GL/gl.h>

#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

#include "base/Font.h"
#include "base/Game.h"
#include "tests/bench/FrameCounters.h"
#include "base/Random.h"
#include "base/ScreenSpace.h"
#include "game/arena/Arena.h"
#include "game/effects/Bullets.h"
#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"

using base::Colour;
using base::Vec2;

namespace {

constexpr float FrameTime = 1.0f / 60;
constexpr uint32_t Slots = 32;

// An owner that sends nowhere: the benchmark measures the arena alone.
class SilentOwner : public ArenaOwner {
public:
    void send(uint8_t, uint8_t, const void*, uint32_t, uint8_t, bool) override { ++sent; }
    uint32_t ping() const override { return 12; }
    const char* playerName() const override { return "Local"; }
    base::Colour playerColour() const override { return Colour::cyan; }
    uint64_t sent = 0;
};

// A 1024 arena with the local player in slot 0 at the centre and the other 31 slots alive in a row near the
// top, and 1023 slow shots in a band near the bottom, none of which ever reaches a player: every pass tests
// every pair. The view, on the local player, shows the players, most shots and the effects of fillEffects.
std::unique_ptr<Arena> crowdedArena(SilentOwner& owner)
{
    base::restartRand();
    auto arena = std::make_unique<Arena>(owner, 1024, 1024);
    arena->handleMessage(net::Welcome, 0, nullptr, 0);
    for (uint32_t s = 0; s < Slots; ++s) {
        Player& p = arena->player(s);
        p.record.inUse = 1;
        p.record.health = 100.0f;
        p.record.position = Vec2(16.0f + 32.0f * static_cast<float>(s), 880);
        p.record.colour = Colour::named[2 + s % 9];
        std::snprintf(p.record.name, sizeof p.record.name, "Player %u", s);
        p.record.score = static_cast<int32_t>(s * 37 % 11) * 10;
    }
    arena->localPlayer()->respawnTimer = 0.0f;
    arena->localPlayer()->record.position = Vec2(512, 512);
    Bullets& shots = arena->bullets();
    for (uint32_t n = 0; n + 1 < shots.capacity; ++n) {
        // Drag stops a shot within 50 units at this speed: it stays between y = 50 and 250.
        const Vec2 head(base::randRange(100, 924), base::randRange(100, 200));
        Particle& r = shots.emit(head, Vec2::fromAngle(base::randRange(0, 6.283185f)) * 5.0f, Colour::white);
        r.flags = (n % Slots) << Particle::OwnerShift;
        r.life = 1e6f;
        r.streak = 0.3f;
    }
    return arena;
}

void perPair(benchmark::State& state, uint32_t shots)
{
    const double pairs = static_cast<double>(shots) * Slots;
    state.counters["pair"] = benchmark::Counter(pairs * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// (e) The hit test of 1023 live shots against 32 live players.
void HitTest(benchmark::State& state)
{
    SilentOwner owner;
    auto arena = crowdedArena(owner);
    Bullets& shots = arena->bullets();
    for (auto _ : state) {
        shots.hitPlayers();
        benchmark::ClobberMemory();
    }
    if (arena->effects().written != 0) state.SkipWithError("a shot hit a player");
    perPair(state, shots.capacity - 1);
}
BENCHMARK(HitTest);

// Its baseline: one plain pass per player over the same records, reading each shot's position and streak.
void HitTestReadBaseline(benchmark::State& state)
{
    SilentOwner owner;
    auto arena = crowdedArena(owner);
    const Bullets& shots = arena->bullets();
    for (auto _ : state) {
        for (uint32_t s = 0; s < Slots; ++s) {
            const Vec2 centre = arena->player(s).position();
            float sum = 0.0f;
            for (uint32_t i = shots.head; i != shots.tail; i = i + 1 == shots.capacity ? 0 : i + 1) {
                const Particle& r = shots.records[i];
                sum += (r.position.x - centre.x) * r.velocity.x + (r.position.y - centre.y) * r.velocity.y + r.streak;
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    perPair(state, shots.capacity - 1);
}
BENCHMARK(HitTestReadBaseline);

// The window the game draws in, set up as its main loop sets it up.
bool openWindow()
{
    static base::Game game(1024, 768, 32, false);
    static const bool opened = [] {
        if (game.refused() || SDL_GetVideoSurface() == nullptr) return false;
        base::setupScreenSpace(1024, 768);
        return true;
    }();
    return opened;
}

// 99999 slow effect particles around the centre that never reach an edge or a wall, and 16 walls along
// the bottom that never expire.
void fillEffects(Arena& arena)
{
    Particles& effects = arena.effects();
    for (uint32_t n = 0; n + 1 < effects.capacity; ++n) {
        const Vec2 position(base::randRange(300, 724), base::randRange(300, 724));
        const Vec2 velocity = Vec2::fromAngle(base::randRange(0, 6.283185f)) * base::randRange(0.5f, 1.0f) * 20.0f;
        effects.emit(position, velocity, Colour::orange).life = 1e6f;
    }
    for (uint32_t k = 0; k < 16; ++k) {
        const float x = 32.0f + 64.0f * static_cast<float>(k);
        Deflector& wall = arena.deflectors().addFixed(Vec2(x - 20, 30), Vec2(x + 20, 30), Colour(0xFFD060u));
        wall.strength = 1e9f;
    }
}


constexpr int WarmUpFrames = 10;

// Streaks grown to full length, the view on the local player: the state both drawing cases start from.
std::unique_ptr<Arena> busyArena(SilentOwner& owner)
{
    auto arena = crowdedArena(owner);
    fillEffects(*arena);
    for (int n = 0; n < 8; ++n) arena->update(FrameTime);
    return arena;
}

// Drag slows the effect particles a little every frame, and slower particles draw shorter streaks: each
// frame starts again from the same records, untimed, so that the frame measured stays the same.
class EffectsSnapshot {
public:
    explicit EffectsSnapshot(const Particles& effects)
        : records_(effects.records.get(), effects.records.get() + effects.capacity)
    {
    }
    void restore(Particles& effects) const { std::copy(records_.begin(), records_.end(), effects.records.get()); }

private:
    std::vector<Particle> records_;
};

// (f) A busy match frame: update, world and HUD with 32 players, 1023 shots, 99999 effect particles and 16 walls.
void BusyMatchFrame(benchmark::State& state)
{
    if (!openWindow()) return state.SkipWithError("no OpenGL window");
    static base::Font font(ARVEX_ASSETS_DIR "/freeserif16.png");
    SilentOwner owner;
    auto arena = busyArena(owner);
    arena->setFont(&font);
    for (uint32_t n = 0; n < 6; ++n) arena->addMessage("a line of chat in the log", Colour::green, n);
    const EffectsSnapshot snapshot(arena->effects());
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        arena->update(FrameTime);
        arena->renderWorld();
        arena->renderHud();
        glFinish();
    };
    for (int n = 0; n < WarmUpFrames; ++n) frame();
    const FrameCounters counters;
    for (auto _ : state) {
        state.PauseTiming();
        snapshot.restore(arena->effects());
        state.ResumeTiming();
        frame();
    }
    counters.report(state);
}
BENCHMARK(BusyMatchFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

// Its baseline: the effect particles' drawing alone, of the same records through the same view.
void EffectsRenderAlone(benchmark::State& state)
{
    if (!openWindow()) return state.SkipWithError("no OpenGL window");
    SilentOwner owner;
    auto arena = busyArena(owner);
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glPushMatrix();
    glTranslatef(512.0f - arena->view().x, 384.0f - arena->view().y, 0.0f);
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        arena->effects().render();
        glFinish();
    };
    for (int n = 0; n < WarmUpFrames; ++n) frame();
    const FrameCounters counters;
    for (auto _ : state) frame();
    counters.report(state);
    glPopMatrix();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
}
BENCHMARK(EffectsRenderAlone)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
