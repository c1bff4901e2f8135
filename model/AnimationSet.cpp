// Track growth, time range and reference counting of animation sets.
#include "model/AnimationSet.h"

#include <algorithm>
#include <cstdint>

namespace model {

AnimationTrack& AnimationSet::track(int32_t boneIndex)
{
    const auto index = static_cast<size_t>(boneIndex);
    // Index 3 on a set with one track grows it to four tracks; growth may invalidate references
    // returned earlier.
    if (tracks.size() <= index) tracks.resize(index + 1);
    return tracks[index];
}

namespace {

template <typename Key>
int32_t lastTime(const std::vector<Key>& keys)
{
    // A bone with no keys of a kind counts as time 0.
    return keys.empty() ? 0 : keys.back().time;
}

} // namespace

void AnimationSet::timeRange(int32_t& startOut, int32_t& endOut)
{
    // The end is worked out only while start and end are both 0, and is then kept in end for later
    // calls.
    if (start == 0 && end == 0 && !tracks.empty()) {
        int32_t largest = INT32_MIN;
        for (const AnimationTrack& track : tracks) {
            // Last keys at 40, 80 and 60 ticks give an end of 80.
            largest = std::max({largest, lastTime(track.positionKeys), lastTime(track.scaleKeys), lastTime(track.rotationKeys)});
        }
        end = largest;
    }
    startOut = start;
    endOut = end;
}

void AnimationSet::release()
{
    // refs starts at 1, so one release without a retain frees the set.
    if (--refs <= 0) delete this;
}

} // namespace model
