// Posing a skeleton from an animation set: key sampling with cursors, interpolation, bone modes and blending.
#pragma once

#include <cstdint>

#include "base/Mat4.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

namespace model {

class AnimationSet;
class Skeleton;

// Flag bits of one bone in one pose pass.
struct PassFlags {
    static constexpr uint8_t inPass = 1;  // evaluated in this pass
    static constexpr uint8_t frozen = 2;  // in mode Frozen or below a frozen bone
    static constexpr uint8_t rebuilt = 4; // local matrix rebuilt in this pass
};

// The value of one of the bone's tracks at a time in key ticks. The cursor names the key that ends the
// segment last used; it is moved only when the time leaves that segment. A bone without a track, or a
// track without keys, gives position 0, scale 1 and the zero rotation.
base::Vec3 samplePosition(const AnimationSet& set, int32_t bone, float time, int32_t& cursor);
base::Vec3 sampleScale(const AnimationSet& set, int32_t bone, float time, int32_t& cursor);
base::Vec4 sampleRotation(const AnimationSet& set, int32_t bone, float time, int32_t& cursor);

// Spherical interpolation along the arc the two quaternions span as given (no shorter arc sought, no
// normalising); linear where the arc is too small to divide by.
base::Vec4 interpolateRotation(const base::Vec4& q0, const base::Vec4& q1, float f);
// Rotation, then scale along the rotated axes, then translation. The zero quaternion is no rotation.
base::Mat4 localMatrix(const float rotation[4], const float scale[3], const float translation[3]);

// Evaluates bone i when it or its parent is in the pass; flags holds one byte per bone.
bool evaluateBone(Skeleton& skeleton, int32_t i, float time, uint8_t* flags, float weight);
// Makes the set current, then poses the branch below and including the first bone.
void evaluate(Skeleton& skeleton, AnimationSet* set, int32_t firstBone, float time, float weight);
// The same with the skeleton's current set.
void evaluate(Skeleton& skeleton, int32_t firstBone, float time, float weight);

} // namespace model
