// Linear congruential generator with the constants and output bits of the classic C runtime rand.
#include "base/Random.h"

#include <cstdint>

namespace base {

namespace {
constexpr uint32_t StartState = 1; // the runtime's state when nothing ever seeds it
uint32_t state = StartState;
} // namespace

int rand()
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fffu);
}

float randUnit()
{
    return static_cast<float>(rand()) / static_cast<float>(RandMax);
}

float randRange(float a, float b)
{
    return a + randUnit() * (b - a);
}

void restartRand()
{
    state = StartState;
}

} // namespace base
