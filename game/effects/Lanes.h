// Four floats worked on side by side (SSE on x86, NEON on ARM), for the particle and wall passes.
#pragma once

#include <cstdint>
#include <cstring>

typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneMasks __attribute__((vector_size(16))); // all bits set in a lane where a test holds

inline Lanes splat(float value)
{
    return Lanes{value, value, value, value};
}

// The 16 bytes at offset within an object of plain data, as four floats.
template <typename Record>
Lanes loadLanes(const Record& record, size_t offset)
{
    Lanes lanes;
    std::memcpy(&lanes, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof lanes);
    return lanes;
}

template <typename Record>
void storeLanes(Record& record, size_t offset, Lanes lanes)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + offset, &lanes, sizeof lanes);
}

inline bool anyLane(LaneMasks masks)
{
    uint64_t halves[2];
    std::memcpy(halves, &masks, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

inline bool anyOfLowerTwoLanes(LaneMasks masks)
{
    uint64_t lower;
    std::memcpy(&lower, &masks, sizeof lower);
    return lower != 0;
}

inline bool allLanes(LaneMasks masks)
{
    uint64_t halves[2];
    std::memcpy(halves, &masks, sizeof halves);
    return (halves[0] & halves[1]) == ~uint64_t{0};
}

// a in the lanes where mask is set, b elsewhere.
inline Lanes selectLanes(LaneMasks mask, Lanes a, Lanes b)
{
    return (Lanes)(((LaneMasks)a & mask) | ((LaneMasks)b & ~mask));
}
