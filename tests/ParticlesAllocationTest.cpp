// Busy frames of particles and deflectors (emission, bursts, rebounds, drawing) allocate no memory.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <new>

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
