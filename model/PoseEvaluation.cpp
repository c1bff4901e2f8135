// Key sampling with remembered cursors, interpolation, local and world matrices, and the pose pass.
#include "model/PoseEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/MatrixMath.h"
#include "model/AnimationSet.h"
#include "model/Skeleton.h"

namespace model {

namespace {

// Where time falls in keys of ascending time: a is the key ending the segment (0: before the first key,
// count: after the last); f the fraction through segment a.
template <typename Key>
void locate(const std::vector<Key>& keys, float time, int32_t& cursor, int32_t& a, float& f)
{
    // The remembered cursor is reused while time stays inside its segment, from keys[a−1] to
    // keys[a]. For example, with keys at 0, 10, 20, cursor 2 and time 15, no search is needed and
    // f is 0.5. The keys must not be empty.
    const auto count = static_cast<int32_t>(keys.size());
    a = cursor;
    f = 0.0f;
    const bool insideCursorSegment = a >= 0 && a < count && !(time > static_cast<float>(keys[static_cast<size_t>(a)].time)) &&
        (a == 0 || time >= static_cast<float>(keys[static_cast<size_t>(a - 1)].time));
    if (!insideCursorSegment) {
        if (time > static_cast<float>(keys.back().time)) {
            a = count;
        } else {
            // upper_bound finds the first key later than time. A time equal to a key's time lands
            // in the next segment; for example, time 10 gives a = 2 and f = 0.
            const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                [](float t, const Key& key) { return t < static_cast<float>(key.time); });
            a = static_cast<int32_t>(after - keys.begin());
        }
        // The cursor changes only when a search was needed.
        cursor = a;
    }
    if (a == 0 || a == count) return;
    // Key times are integers. The difference is taken in 64 bits so that far-apart times cannot
    // overflow.
    const int64_t span = static_cast<int64_t>(keys[static_cast<size_t>(a)].time) - keys[static_cast<size_t>(a - 1)].time;
    // Two keys at one time (a cursor another set left can name such a segment): the later key holds.
    f = span == 0 ? 1.0f : (time - static_cast<float>(keys[static_cast<size_t>(a - 1)].time)) / static_cast<float>(span);
}

base::Vec3 sampleVector(const std::vector<VectorKey>& keys, float time, int32_t& cursor, const base::Vec3& fallback)
{
    // With no keys the default is used, and a single key holds for all times.
    if (keys.empty()) return fallback;
    if (keys.size() == 1) return base::Vec3(keys[0].x, keys[0].y, keys[0].z);
    int32_t a = 0;
    float f = 0.0f;
    locate(keys, time, cursor, a, f);
    if (a == 0) return base::Vec3(keys.front().x, keys.front().y, keys.front().z);
    if (a == static_cast<int32_t>(keys.size())) return base::Vec3(keys.back().x, keys.back().y, keys.back().z);
    const VectorKey& k0 = keys[static_cast<size_t>(a - 1)];
    const VectorKey& k1 = keys[static_cast<size_t>(a)];
    return base::Vec3(k0.x + f * (k1.x - k0.x), k0.y + f * (k1.y - k0.y), k0.z + f * (k1.z - k0.z));
}

base::Vec4 rotationOf(const RotationKey& key)
{
    return base::Vec4{key.x, key.y, key.z, key.w};
}

const AnimationTrack* trackOf(const AnimationSet& set, int32_t bone)
{
    // A bone past the set's tracks has no track and gets the defaults.
    return bone >= 0 && bone < set.count() ? &set.tracks[static_cast<size_t>(bone)] : nullptr;
}

// A bone whose parent is itself, negative or not earlier in order takes its local matrix as its
// world. Otherwise the parent's world, already updated earlier in the ascending pass, is
// multiplied in.
void setWorld(Skeleton& skeleton, int32_t i)
{
    Bone& bone = skeleton.bones[static_cast<size_t>(i)];
    if (bone.parent == i || bone.parent < 0 || bone.parent >= i) {
        bone.world = bone.local;
    } else {
        bone.world = base::multiply(skeleton.bones[static_cast<size_t>(bone.parent)].world, bone.local);
    }
}

void recombine(Skeleton& skeleton, int32_t i, uint8_t* flags)
{
    const int32_t parent = skeleton.bones[static_cast<size_t>(i)].parent;
    // A rebuilt parent marks the child rebuilt as well, even when the child is not sampled.
    if (parent >= 0 && parent < skeleton.count() && (flags[parent] & PassFlags::rebuilt)) flags[i] |= PassFlags::rebuilt;
    setWorld(skeleton, i);
}

} // namespace

base::Vec3 samplePosition(const AnimationSet& set, int32_t bone, float time, int32_t& cursor)
{
    const AnimationTrack* track = trackOf(set, bone);
    return track ? sampleVector(track->positionKeys, time, cursor, base::Vec3(0, 0, 0)) : base::Vec3(0, 0, 0);
}

base::Vec3 sampleScale(const AnimationSet& set, int32_t bone, float time, int32_t& cursor)
{
    const AnimationTrack* track = trackOf(set, bone);
    return track ? sampleVector(track->scaleKeys, time, cursor, base::Vec3(1, 1, 1)) : base::Vec3(1, 1, 1);
}

base::Vec4 sampleRotation(const AnimationSet& set, int32_t bone, float time, int32_t& cursor)
{
    const AnimationTrack* track = trackOf(set, bone);
    if (!track || track->rotationKeys.empty()) return base::Vec4{};
    const std::vector<RotationKey>& keys = track->rotationKeys;
    if (keys.size() == 1) return rotationOf(keys[0]);
    int32_t a = 0;
    float f = 0.0f;
    locate(keys, time, cursor, a, f);
    if (a == 0) return rotationOf(keys.front());
    if (a == static_cast<int32_t>(keys.size())) return rotationOf(keys.back());
    return interpolateRotation(rotationOf(keys[static_cast<size_t>(a - 1)]), rotationOf(keys[static_cast<size_t>(a)]), f);
}

base::Vec4 interpolateRotation(const base::Vec4& q0, const base::Vec4& q1, float f)
{
    // The slerp weights come from the angle between the two quaternions. Near-parallel ones fall
    // back to the linear weights. For example, 90 degrees apart at f = 0.5 gives sin 45° / sin
    // 90°, about 0.707, each.
    const float d = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    const float angle = std::acos(d);
    const float s = std::sin(angle);
    float w0 = 1.0f - f;
    float w1 = f;
    if (s > 0.001f) { // also false for the NaN of a dot product rounded past 1
        w0 = std::sin((1.0f - f) * angle) / s;
        w1 = std::sin(f * angle) / s;
    }
    return base::Vec4{w0 * q0.x + w1 * q1.x, w0 * q0.y + w1 * q1.y, w0 * q0.z + w1 * q1.z, w0 * q0.w + w1 * q1.w};
}

// The matrix is column-major, with the translation in elements 12 to 14 as glMultMatrixf reads it.
// The rotation must be a unit quaternion.
base::Mat4 localMatrix(const float rotation[4], const float scale[3], const float translation[3])
{
    const float x = rotation[0], y = rotation[1], z = rotation[2], w = rotation[3];
    const float sx = scale[0], sy = scale[1], sz = scale[2];
    base::Mat4 m;
    // Each rotated axis is scaled as a whole, so that a rotated bone with a scale is not skewed.
    m.m[0] = sx * (1 - 2 * (y * y + z * z));
    m.m[1] = sx * (2 * (x * y + w * z));
    m.m[2] = sx * (2 * (x * z - w * y));
    m.m[3] = 0;
    m.m[4] = sy * (2 * (x * y - w * z));
    m.m[5] = sy * (1 - 2 * (x * x + z * z));
    m.m[6] = sy * (2 * (y * z + w * x));
    m.m[7] = 0;
    m.m[8] = sz * (2 * (x * z + w * y));
    m.m[9] = sz * (2 * (y * z - w * x));
    m.m[10] = sz * (1 - 2 * (x * x + y * y));
    m.m[11] = 0;
    m.m[12] = translation[0];
    m.m[13] = translation[1];
    m.m[14] = translation[2];
    m.m[15] = 1;
    return m;
}

// Returns false for a bone out of range, or for one where neither it nor its parent is in the
// pass. A bone with an invalid parent stands for its own parent, so it joins only when already
// flagged.
bool evaluateBone(Skeleton& skeleton, int32_t i, float time, uint8_t* flags, float weight)
{
    if (i < 0 || i >= skeleton.count()) return false;
    Bone& bone = skeleton.bones[static_cast<size_t>(i)];
    const int32_t parent = bone.parent >= 0 && bone.parent < skeleton.count() ? bone.parent : i;
    if (!(flags[i] & PassFlags::inPass) && !(flags[parent] & PassFlags::inPass)) return false;

    flags[i] |= PassFlags::inPass;
    // Freezing passes down from the parent.
    if (bone.mode == BoneMode::Frozen || (flags[parent] & PassFlags::frozen)) flags[i] |= PassFlags::frozen;
    const bool frozen = (flags[i] & PassFlags::frozen) != 0;
    // AlwaysAnimated bones are sampled even when frozen. Animated and Posed bones are sampled only
    // when not frozen.
    const bool sampled = bone.mode == BoneMode::AlwaysAnimated ||
        (!frozen && (bone.mode == BoneMode::Animated || bone.mode == BoneMode::Posed));
    // An unsampled bone, or a non-Posed bone when no set is current, keeps its local matrix; only
    // its world is recombined.
    if (!sampled || (bone.mode != BoneMode::Posed && !skeleton.current)) {
        recombine(skeleton, i, flags);
        return true;
    }

    if (bone.mode != BoneMode::Posed) {
        // Each bone keeps three cursors, for rotation, position and scale.
        std::array<int32_t, 3>& cursor = skeleton.cursors[static_cast<size_t>(i)];
        const base::Vec4 q = sampleRotation(*skeleton.current, i, time, cursor[0]);
        const base::Vec3 p = samplePosition(*skeleton.current, i, time, cursor[1]);
        const base::Vec3 s = sampleScale(*skeleton.current, i, time, cursor[2]);
        // Weight 1 replaces the stored parts. A smaller weight moves from the stored values toward
        // the sample; for example, weight 0.25 takes a translation of 0 toward 8 to 2.
        if (weight == 1.0f) {
            bone.setRotation(q.x, q.y, q.z, q.w);
            bone.setTranslation(p.x, p.y, p.z);
            bone.setScale(s.x, s.y, s.z);
        } else {
            const base::Vec4 old{bone.rotation[0], bone.rotation[1], bone.rotation[2], bone.rotation[3]};
            const base::Vec4 blended = interpolateRotation(old, q, weight);
            bone.setRotation(blended.x, blended.y, blended.z, blended.w);
            float* t = bone.translation;
            bone.setTranslation(t[0] + weight * (p.x - t[0]), t[1] + weight * (p.y - t[1]), t[2] + weight * (p.z - t[2]));
            float* k = bone.scale;
            bone.setScale(k[0] + weight * (s.x - k[0]), k[1] + weight * (s.y - k[1]), k[2] + weight * (s.z - k[2]));
        }
    }
    // Posed bones skip sampling but still get their local matrix rebuilt from the stored parts.
    bone.local = localMatrix(bone.rotation, bone.scale, bone.translation);
    flags[i] |= PassFlags::rebuilt;
    setWorld(skeleton, i);
    return true;
}

void evaluate(Skeleton& skeleton, AnimationSet* set, int32_t firstBone, float time, float weight)
{
    // A null set leaves non-Posed bones on their stored local matrices.
    skeleton.current = set;
    evaluate(skeleton, firstBone, time, weight);
}

void evaluate(Skeleton& skeleton, int32_t firstBone, float time, float weight)
{
    if (firstBone < 0 || firstBone >= skeleton.count()) return;
    // Bones put in place other than by addBone (the reader's added root) leave these short; they grow once.
    const auto bones = static_cast<size_t>(skeleton.count());
    if (skeleton.passFlags.size() != bones) skeleton.passFlags.resize(bones);
    if (skeleton.cursors.size() != bones) skeleton.cursors.resize(bones, {0, 0, 0});
    uint8_t* flags = skeleton.passFlags.data();
    // The flags are cleared each pass and only firstBone is seeded. So the pass covers firstBone
    // and the later bones whose parent joined, while earlier bones stay untouched.
    std::memset(flags, 0, skeleton.passFlags.size());
    flags[firstBone] = PassFlags::inPass;
    for (int32_t i = firstBone; i < skeleton.count(); ++i) evaluateBone(skeleton, i, time, flags, weight);
}

} // namespace model
