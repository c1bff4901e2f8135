// Deterministic, never-seeded random source with the 0..32767 range the game's draws are defined on.
#pragma once

namespace base {

constexpr int RandMax = 32767;

// Next value of the sequence, 0 to RandMax; every run draws the same sequence.
int rand();
// Uniform draw in [0, 1]: rand() / RandMax.
float randUnit();
// Uniform draw in the range (a, b): a + randUnit() * (b - a).
float randRange(float a, float b);
// Puts the sequence back to its start, as at program start-up (for tests that need known draws).
void restartRand();

} // namespace base
