// Speed of the particle update and drawing, each beside a baseline of the same size in the same run.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "base/Game.h"
#include "tests/bench/FrameCounters.h"
#include "base/Random.h"
#include "base/ScreenSpace.h"
#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"

using base::Colour;
using base::Vec2;

namespace {

constexpr uint32_t Capacity = 100000;
constexpr uint32_t Held = Capacity - 1;
constexpr float FrameTime = 1.0f / 60;

// 99999 records moving at up to speed in the middle of a 1024 arena. Drag stops a record within
// speed / 0.1 units, so at speed 20 none ever reaches an edge, however long the run.
std::unique_ptr<Particles> movingRing(float speed)
{
    base::restartRand();
    auto system = std::make_unique<Particles>(Capacity);
    for (uint32_t n = 0; n < Held; ++n) {
        const Vec2 position(base::randRange(300, 724), base::randRange(300, 724));
        const Vec2 velocity = Vec2::fromAngle(base::randRange(0, 6.283185f)) * base::randRange(0.5f, 1.0f) * speed;
        Particle& record = system->emit(position, velocity, Colour::orange);
        record.life = 1e6f; // keeps moving however many iterations the run takes
    }
    for (int n = 0; n < 8; ++n) system->update(FrameTime); // streaks grown to full length
    return system;
}

void perRecord(benchmark::State& state, uint32_t records)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * records);
}

// The baseline: one streaming read-modify-write pass over the same 4.8 MB, one float per 48-byte record.
void StreamingPassBaseline(benchmark::State& state)
{
    std::vector<Particle> records(Capacity);
    for (auto _ : state) {
        for (Particle& record : records) record.life += 1.0f;
        benchmark::ClobberMemory();
    }
    perRecord(state, Capacity);
}
BENCHMARK(StreamingPassBaseline);

// A ring of 99999 moving records inside the arena, with no deflectors attached.
void UpdateMoving(benchmark::State& state)
{
    auto system = movingRing(20);
    for (auto _ : state) {
        system->update(FrameTime);
        benchmark::ClobberMemory();
    }
    perRecord(state, Held);
}
BENCHMARK(UpdateMoving);

// The same with 16 launched deflectors, grown for a second along the bottom of the arena, away from
// every streak: every record is tested against every wall and none rebounds. Its time over that of
// UpdateMoving, per record and wall, is the cost of one wall test.
void UpdateMovingWith16Deflectors(benchmark::State& state)
{
    auto system = movingRing(20);
    Deflectors walls(512, 32.0f, 8.0f);
    for (int k = 0; k < 16; ++k) walls.launch(Vec2(32.0f + 64.0f * static_cast<float>(k), 200), Vec2(0, -1), 150);
    walls.update(1.0f);
    system->attachDeflectors(walls);
    for (auto _ : state) {
        system->update(FrameTime);
        benchmark::ClobberMemory();
    }
    perRecord(state, Held);
    state.counters["pairs"] = static_cast<double>(Held) * 16;
}
BENCHMARK(UpdateMovingWith16Deflectors);

// A ring of 99999 finished records: every one is skipped, none retires. With liveAtHead, the oldest
// record is a moving one instead, so the run of finished records never starts at the head and every
// pass reads all the others again.
void updateFinished(benchmark::State& state, bool liveAtHead)
{
    Particles system(Capacity);
    for (uint32_t n = 0; n < Held; ++n) {
        Particle& record = system.emit(Vec2(500, 500), Vec2(10, 0), Colour::orange);
        if (liveAtHead && n == 0) {
            record.life = 1e6f;
            continue;
        }
        record.life = 0.0f;
        record.streak = -0.01f;
        record.flags = Particle::Spent;
    }
    for (auto _ : state) {
        system.update(FrameTime);
        benchmark::ClobberMemory();
    }
    perRecord(state, Held);
}

void UpdateFinished(benchmark::State& state)
{
    updateFinished(state, false);
}
BENCHMARK(UpdateFinished);

void UpdateFinishedBehindALiveOne(benchmark::State& state)
{
    updateFinished(state, true);
}
BENCHMARK(UpdateFinishedBehindALiveOne);

// A window drawn the way the arena draws: screen space, untextured, additive glow.
bool openWindow()
{
    static base::Game game(1024, 768, 32, false);
    static const bool opened = [] {
        if (game.refused() || SDL_GetVideoSurface() == nullptr) return false;
        base::setupScreenSpace(1024, 768);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        return true;
    }();
    return opened;
}

// The driver compiles its drawing code and sizes its buffers over the first frames: those are not timed.
// Its buffers come from the heap, which the Game set up to keep large blocks (base/HeapTuning.h), so the
// timed frames do not depend on what the earlier cases allocated.
constexpr int WarmUpFrames = 10;


// Drawing 99999 streaks, a frame each iteration; the argument is the particles' speed (20: streaks of
// about 2 pixels, 600: the spray's streaks of about 45).
void RenderStreaks(benchmark::State& state)
{
    if (!openWindow()) return state.SkipWithError("no OpenGL window");
    auto system = movingRing(static_cast<float>(state.range(0)));
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        system->render();
        glFinish();
    };
    for (int n = 0; n < WarmUpFrames; ++n) frame();
    const FrameCounters counters;
    for (auto _ : state) frame();
    counters.report(state);
}
BENCHMARK(RenderStreaks)->Arg(20)->Arg(600)->UseRealTime()->Unit(benchmark::kMillisecond);

// The drawing baseline: the same lines and colours in one glDrawArrays from a client array.
void ClientArrayDraw(benchmark::State& state)
{
    if (!openWindow()) return state.SkipWithError("no OpenGL window");
    auto system = movingRing(static_cast<float>(state.range(0)));
    struct Vertex {
        Vec2 position;
        Colour colour;
    };
    std::vector<Vertex> lines;
    for (uint32_t i = system->head; i != system->tail; i = (i + 1) % system->capacity) {
        const Particle& r = system->records[i];
        lines.push_back({r.position, r.colour});
        lines.push_back({r.position - r.velocity * r.streak, r.colour});
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &lines[0].position);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &lines[0].colour);
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
        glFinish();
    };
    for (int n = 0; n < WarmUpFrames; ++n) frame();
    const FrameCounters counters;
    for (auto _ : state) frame();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    counters.report(state);
}
BENCHMARK(ClientArrayDraw)->Arg(20)->Arg(600)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
