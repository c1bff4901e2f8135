// Busy frames of particles and deflectors, and busy match frames of the whole arena, allocate no memory.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Font.h"
#include "game/arena/Arena.h"
#include "game/effects/Bullets.h"

#include "game/effects/Deflectors.h"
#include "game/effects/Particles.h"
#include "tests/support/GlWindow.h"

using base::Colour;
using base::Vec2;
using testing_support::GlWindow;

namespace {

// Counted on the test's own thread only: the GL driver's worker threads are not ours.
thread_local bool counting = false;
size_t allocations = 0;

void* allocate(std::size_t size)
{
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (counting) ++allocations;
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}

class AllocationCount {
public:
    AllocationCount() : start_(allocations) { counting = true; }
    ~AllocationCount() { counting = false; }
    size_t made() const { return allocations - start_; }

private:
    size_t start_;
};

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {
int* volatile escaped = nullptr; // keeps the compiler from folding the probe allocation away
} // namespace

TEST(ParticlesAllocation, CounterSeesAnAllocation)
{
    AllocationCount count;
    escaped = new int(1);
    delete escaped;
    EXPECT_EQ(count.made(), 1u);
}

TEST(ParticlesAllocation, BusyFramesAllocateNothingAfterConstruction)
{
    GlWindow window;
    ASSERT_TRUE(window.ok());
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    Particles effects(20000);
    Deflectors walls(512, 32.0f, 8.0f);
    effects.setBounds(Vec2(1024, 768));
    effects.attachDeflectors(walls);
    const float dt = 1.0f / 60;
    auto frame = [&](int n) {
        walls.launch(Vec2(512, 384), Vec2::fromAngle(0.7f * static_cast<float>(n)), 150);
        effects.burst(Vec2(static_cast<float>(50 + n * 37 % 900), 60), 10, 500, 600, Colour::orange);
        effects.emit(Vec2(512, 384), Vec2(500, -500), Colour::white);
        walls.update(dt);
        effects.update(dt);
        window.clear();
        effects.render();
        walls.render();
        glFinish();
    };
    // The driver builds its drawing code on first use; that is not ours to count.
    for (int n = 0; n < 5; ++n) frame(n);

    size_t made = 0;
    {
        AllocationCount count;
        for (int n = 5; n < 50; ++n) frame(n);
        made = count.made();
    }
    EXPECT_EQ(made, 0u);

    // The frames were busy: the ring ran full and streaks folded at edges and walls.
    EXPECT_EQ(effects.written, effects.capacity);
    bool offAnEdge = false;
    bool offAWall = false;
    for (uint32_t i = effects.head; i != effects.tail; i = (i + 1) % effects.capacity) {
        const Particle& r = effects.records[i];
        if (r.flags & Particle::Rebounded) (r.lastDeflector >= 0 ? offAWall : offAnEdge) = true;
    }
    EXPECT_TRUE(offAnEdge);
    EXPECT_TRUE(offAWall);
}

namespace {

// Sends nowhere and keeps nothing, so that only the arena's own allocations are counted.
class CountingOwner : public ArenaOwner {
public:
    void send(uint8_t type, uint8_t, const void*, uint32_t, uint8_t, bool) override { ++sent[type]; }
    uint32_t ping() const override { return 25; }
    const char* playerName() const override { return "Counter"; }
    base::Colour playerColour() const override { return Colour::yellow; }
    uint32_t sent[256] = {};
};

} // namespace

TEST(ArenaAllocation, BusyMatchFramesAllocateNothing)
{
    GlWindow window;
    ASSERT_TRUE(window.ok());
    base::Font font("freeserif16.png");
    CountingOwner owner;
    Arena arena(owner, 1024, 1024);
    arena.setFont(&font);
    arena.handleMessage(net::Welcome, 0, nullptr, 0);
    for (uint32_t s = 1; s < 32; ++s) {
        PlayerRecord record{};
        std::snprintf(record.name, sizeof record.name, "Remote %u", s);
        record.health = 100.0f;
        record.colour = Colour::named[s % 11];
        record.position = Vec2(static_cast<float>(s) * 30.0f, 500);
        record.inUse = 1;
        arena.handleMessage(net::PlayerRecord, static_cast<uint8_t>(s), &record, sizeof record);
    }
    const float dt = 1.0f / 60;
    auto frame = [&](int n) {
        Player& local = *arena.localPlayer();
        // Volleys across the row of players, hits on the local player, walls, chat and moves arriving.
        arena.bullets().fire(static_cast<uint32_t>(n % 32), Vec2(static_cast<float>(n * 29 % 960), 300),
                             Vec2(0, 1), 300, 3, 0.1f);
        arena.bullets().fire(5, local.position() - Vec2(0, 20), Vec2(0, 1), 300, 1, 0.0f);
        arena.deflectors().launch(Vec2(512, 200), Vec2::fromAngle(0.7f * static_cast<float>(n)), 150);
        arena.effects().burst(Vec2(700, 700), 10, 500, 600, Colour::orange);
        const char chat[] = "a line of chat";
        arena.handleMessage(net::Chat, static_cast<uint8_t>(1 + n % 31), chat, sizeof chat - 1);
        const float move[4] = {static_cast<float>(n), 400, 0, 1};
        arena.handleMessage(net::PlayerMove, 7, move, sizeof move);
        arena.update(dt);
        window.clear();
        arena.renderWorld();
        arena.renderHud();
        glFinish();
    };
    for (int n = 0; n < 5; ++n) frame(n); // the driver builds its drawing code on first use

    size_t made = 0;
    {
        AllocationCount count;
        for (int n = 5; n < 45; ++n) frame(n);
        made = count.made();
    }
    EXPECT_EQ(made, 0u);
    // The frames were busy: shots hit, the local player died, chat lines filled the log.
    EXPECT_GT(owner.sent[net::PlayerHealth], 0u);
    EXPECT_GT(owner.sent[net::PlayerKilled], 0u);
    EXPECT_GT(owner.sent[net::Shot], 100u);
    EXPECT_EQ(arena.log().count, 31u);
    EXPECT_GT(arena.effects().written, 20000u);
}
