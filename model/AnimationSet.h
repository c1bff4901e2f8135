// Named animation: per-bone tracks of rotation, scale and position keys, shared by reference count.
#pragma once

#include <cstdint>
#include <vector>

namespace model {

struct VectorKey {
    int32_t time = 0; // key ticks
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct RotationKey {
    int32_t time = 0; // key ticks
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// Keys of one bone, each list in ascending time. Empty lists leave the bone to its defaults.
struct AnimationTrack {
    std::vector<VectorKey> positionKeys;
    std::vector<VectorKey> scaleKeys;
    std::vector<RotationKey> rotationKeys;
};

class AnimationSet {
public:
    // A new set has no tracks and one holder.
    AnimationSet() = default;
    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;

    // The bone's track, growing the list with empty tracks up to it.
    AnimationTrack& track(int32_t boneIndex);
    int32_t count() const { return static_cast<int32_t>(tracks.size()); }

    // (start, end) in key ticks; an unset end is taken from the last keys of every track.
    void timeRange(int32_t& startOut, int32_t& endOut);

    // Every model entry and every playing model holds one reference; the last release frees the set.
    void retain() { ++refs; }
    void release();

    std::vector<AnimationTrack> tracks; // indexed by bone index
    int32_t start = 0;
    int32_t end = 0;
    int32_t refs = 1;

private:
    ~AnimationSet() = default;
};

} // namespace model
