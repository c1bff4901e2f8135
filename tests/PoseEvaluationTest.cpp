// Posing skeletons: key sampling whatever the cursors hold, interpolation, local matrices, modes and blending.
#include <gtest/gtest.h>

#include <cmath>

#include "base/MatrixMath.h"
#include "model/AnimationSet.h"
#include "model/PoseEvaluation.h"
#include "model/Skeleton.h"
#include "tests/support/ModelBuilding.h"

using namespace model;
using testing_support::HeldSet;
using testing_support::translationMatrix;

namespace {

void expectMatrixNear(const base::Mat4& actual, const base::Mat4& expected, float tolerance = 1e-5f)
{
    // Compares element by element within the tolerance, naming the failing element.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

bool sameMatrix(const base::Mat4& a, const base::Mat4& b)
{
    // Exact element equality, used to tell touched bones from untouched ones.
    return std::equal(a.m, a.m + 16, b.m);
}

// A position track from (0, 0, 0) at tick 0 to (10, 0, 0) at tick 10 on every bone up to count.
void slideAlongX(AnimationSet& set, int32_t count)
{
    // Keys read as {tick, x, y, z}.
    for (int32_t b = 0; b < count; ++b) set.track(b).positionKeys = {{0, 0, 0, 0}, {10, 10, 0, 0}};
}

} // namespace

TEST(KeySampling, PositionTrackWhateverTheCursorHeld)
{
    HeldSet set;
    set->track(0).positionKeys = {{0, 0, 0, 0}, {10, 10, 0, 0}};
    struct Case {
        float time;
        float x;
    };
    // Times before the first key clamp to it and times after the last clamp to it.
    const Case cases[] = {{5, 5}, {-3, 0}, {10, 10}, {20, 10}, {0, 0}, {2.5f, 2.5f}};
    // Cursors as a fresh skeleton, a previous sample, or another set with more keys would have left them.
    for (int32_t cursorBefore : {0, 1, 2, 7, -4}) {
        for (const Case& c : cases) {
            int32_t cursor = cursorBefore;
            // samplePosition takes the set, bone, time and a cursor it updates in place.
            const base::Vec3 p = samplePosition(*set, 0, c.time, cursor);
            EXPECT_FLOAT_EQ(p.x, c.x) << "time " << c.time << ", cursor " << cursorBefore;
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_GE(cursor, 0);
            EXPECT_LE(cursor, 2);
        }
    }
}

TEST(KeySampling, CursorFollowsRisingTimesAndSearchesOnlyOnLeaving)
{
    HeldSet set;
    // Five keys at ticks 0, 10, 20, 30 and 40 with x scale equal to the key index.
    for (int32_t k = 0; k < 5; ++k) set->track(0).scaleKeys.push_back({k * 10, static_cast<float>(k), 1, 1});
    int32_t cursor = 0;
    EXPECT_FLOAT_EQ(sampleScale(*set, 0, 15, cursor).x, 1.5f);
    // The cursor ends on the first key later than the time: for 15 that is the key at 20, index 2.
    EXPECT_EQ(cursor, 2);
    EXPECT_FLOAT_EQ(sampleScale(*set, 0, 19, cursor).x, 1.9f);
    // 19 still lies before key 2, so the cursor stays.
    EXPECT_EQ(cursor, 2);
    EXPECT_FLOAT_EQ(sampleScale(*set, 0, 31, cursor).x, 3.1f);
    // 31 leaves the segment; the first later key is at 40, index 4.
    EXPECT_EQ(cursor, 4);
    EXPECT_FLOAT_EQ(sampleScale(*set, 0, 99, cursor).x, 4.0f);
    // Past the last key the value clamps to 4 and the cursor becomes the key count, 5.
    EXPECT_EQ(cursor, 5);
}

TEST(KeySampling, DefaultsOneKeyAndMissingTracks)
{
    HeldSet set;
    // Rotation keys read as {tick, x, y, z, w}; one key at tick 5.
    set->track(1).rotationKeys = {{5, 0, 0, 1, 0}};
    int32_t cursor = 0;
    // Bone 0 has an empty track; bone 3 has none at all.
    for (int32_t bone : {0, 3}) {
        const base::Vec3 p = samplePosition(*set, bone, 4, cursor);
        const base::Vec3 s = sampleScale(*set, bone, 4, cursor);
        const base::Vec4 q = sampleRotation(*set, bone, 4, cursor);
        // Missing or empty tracks give zero translation, unit scale and a rotation whose
        // components sum to 0.
        EXPECT_EQ(p.x + p.y + p.z, 0.0f);
        EXPECT_EQ(s.x * s.y * s.z, 1.0f);
        EXPECT_EQ(q.x + q.y + q.z + q.w, 0.0f);
    }
    // With a single key, any time, even -100, gives that key.
    const base::Vec4 q = sampleRotation(*set, 1, -100, cursor);
    EXPECT_EQ(q.z, 1.0f);
}

TEST(KeySampling, TwoKeysAtOneTimeGiveTheLaterKey)
{
    HeldSet set;
    // Two keys share tick 10.
    set->track(0).positionKeys = {{0, 0, 0, 0}, {10, 1, 0, 0}, {10, 2, 0, 0}, {20, 3, 0, 0}};
    // A cursor left on the segment that ends at the second key of tick 10.
    int32_t cursor = 2;
    const base::Vec3 p = samplePosition(*set, 0, 10, cursor);
    // At the shared tick the later key, x 2, wins.
    EXPECT_EQ(p.x, 2.0f);
    cursor = 0;
    // From cursor 0 the result must still be finite across the zero-length segment between the two
    // tick 10 keys.
    EXPECT_TRUE(std::isfinite(samplePosition(*set, 0, 10, cursor).x));
}

TEST(RotationInterpolation, EighthTurnAndNearlyEqualKeys)
{
    HeldSet set;
    const float h = std::sqrt(0.5f);
    set->track(0).rotationKeys = {{0, 0, 0, 0, 1}, {10, 0, 0, h, h}};
    set->track(1).rotationKeys = {{0, 0.6f, 0, 0, 0.8f}, {10, 0.6f, 0, 0, 0.8f}};
    int32_t cursor = 0;
    // Halfway between identity and a quarter turn about z is an eighth turn, whose half angle is
    // pi / 8.
    const base::Vec4 eighth = sampleRotation(*set, 0, 5, cursor);
    EXPECT_NEAR(eighth.z, std::sin(M_PI / 8), 1e-6);
    EXPECT_NEAR(eighth.w, std::cos(M_PI / 8), 1e-6);
    EXPECT_EQ(eighth.x, 0.0f);

    cursor = 0;
    // Identical keys, zero angle apart, must give back the key itself.
    const base::Vec4 same = sampleRotation(*set, 1, 3, cursor);
    EXPECT_FLOAT_EQ(same.x, 0.6f);
    EXPECT_FLOAT_EQ(same.w, 0.8f);

    // No shorter arc: from q to -q the way goes through the zero quaternion's side, not nowhere.
    const base::Vec4 q0{0, 0, 0, 1};
    const base::Vec4 q1{0, 0, h, -h};
    // The dot product of q0 and q1 is -h, below zero, yet q1 is not negated; mid.z > 0 shows the
    // path heads toward q1 itself.
    const base::Vec4 mid = interpolateRotation(q0, q1, 0.5f);
    EXPECT_GT(mid.z, 0.0f);
    EXPECT_NEAR(mid.w, std::sin(M_PI / 8), 1e-5); // 135 degrees apart: half way is 67.5 from each
}

TEST(LocalMatrix, RotatedScaledBoneIsNotSkewed)
{
    const float h = std::sqrt(0.5f);
    const float quarterTurnZ[4] = {0, 0, h, h};
    const float scale[3] = {2, 3, 4};
    const float move[3] = {1, 2, 3};
    // localMatrix takes rotation, scale and translation; the expected columns show each axis
    // scaled and then rotated.
    const base::Mat4 m = localMatrix(quarterTurnZ, scale, move);
    // x goes to y twice as long, y to -x three times as long, z stays along z four times as long.
    base::Mat4 expected;
    // Column-major: elements 12 to 14 hold the translation (1, 2, 3).
    const float columns[16] = {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    std::copy(columns, columns + 16, expected.m);
    expectMatrixNear(m, expected);

    const float zero[4] = {0, 0, 0, 0};
    const float one[3] = {1, 1, 1};
    const float none[3] = {0, 0, 0};
    // A zero quaternion with unit scale and no translation gives the identity, so an all-zero
    // rotation counts as none.
    expectMatrixNear(localMatrix(zero, one, none), base::Mat4());
}

TEST(PosePass, NoSetKeepsLocalAndChainsWorld)
{
    Skeleton skeleton;
    const base::Mat4 up = translationMatrix(0, 1, 0);
    const base::Mat4 right = translationMatrix(2, 0, 0);
    skeleton.addBone(0, "root", &up);
    skeleton.addBone(0, "arm", &right);
    // After the set come the first bone, the time and the blend weight; with no set the locals
    // stay and the arm's world is (2, 1, 0), its own (2, 0, 0) on the root's (0, 1, 0).
    evaluate(skeleton, nullptr, 0, 7, 1);
    expectMatrixNear(skeleton.bones[0].world, up);
    expectMatrixNear(skeleton.bones[1].world, translationMatrix(2, 1, 0));
    expectMatrixNear(skeleton.bones[1].local, right);
}

TEST(PosePass, WeightBlendsFurtherEachPass)
{
    Skeleton skeleton;
    skeleton.addBone(0, "root");
    HeldSet set;
    set->track(0).positionKeys = {{0, 2, 0, 0}};
    set->track(0).rotationKeys = {{0, 0, 0, 0, 1}};
    skeleton.bones[0].setRotation(0, 0, 0, 1);
    // Weight 0.5 moves the translation half way from 0 toward the key's 2, giving 1, and the world
    // matrix follows.
    evaluate(skeleton, set.set, 0, 0, 0.5f);
    EXPECT_FLOAT_EQ(skeleton.bones[0].translation[0], 1.0f);
    EXPECT_FLOAT_EQ(skeleton.bones[0].world.m[12], 1.0f);
    // A second pass moves half way again, from 1 to 1.5.
    evaluate(skeleton, set.set, 0, 0, 0.5f);
    EXPECT_FLOAT_EQ(skeleton.bones[0].translation[0], 1.5f);
    EXPECT_FLOAT_EQ(skeleton.bones[0].world.m[12], 1.5f);
    // Equal rotations stay at w 1 under blending.
    EXPECT_FLOAT_EQ(skeleton.bones[0].rotation[3], 1.0f);
}

TEST(PosePass, FromOneBoneTouchesOnlyItsBranch)
{
    // 0 root; 1 and 2 a chain under it; 3 with its child 4; 5 another child of the root.
    Skeleton skeleton;
    // Each bone starts at local translation (0, b, 0) under the listed parent.
    const int32_t parents[6] = {0, 0, 1, 0, 3, 0};
    for (int32_t b = 0; b < 6; ++b) {
        const base::Mat4 start = translationMatrix(0, static_cast<float>(b), 0);
        skeleton.addBone(parents[b], "bone" + std::to_string(b), &start);
    }
    evaluate(skeleton, nullptr, 0, 0, 1);
    const Skeleton before = skeleton;
    HeldSet set;
    slideAlongX(*set, 6);
    // Posing from bone 3 at tick 5 must touch only bone 3 and its child 4.
    evaluate(skeleton, set.set, 3, 5, 1);
    for (int32_t b = 0; b < 6; ++b) {
        const bool inBranch = b == 3 || b == 4;
        EXPECT_EQ(!sameMatrix(skeleton.bones[b].local, before.bones[b].local), inBranch) << "bone " << b;
        EXPECT_EQ(!sameMatrix(skeleton.bones[b].world, before.bones[b].world), inBranch) << "bone " << b;
    }
    // Bone 4 chains onto bone 3's new world: both slid to x 5 along their parents.
    EXPECT_FLOAT_EQ(skeleton.bones[4].world.m[12], 10.0f);
    // Tracks past the skeleton's bones are not read.
    HeldSet longer;
    slideAlongX(*longer, 40);
    // From the root at tick 5, bone 5 slides to x 5 on top of the root's 5, giving 10.
    evaluate(skeleton, longer.set, 0, 5, 1);
    EXPECT_FLOAT_EQ(skeleton.bones[5].world.m[12], 10.0f);
}

TEST(PosePass, ModesAndFrozenBranches)
{
    // 0 root; 1 under it; 2 under 1; 3 under 2. Every bone starts at local translation (0, 7, 0).
    struct Case {
        const char* what;
        BoneMode modes[4];
        bool sampled[4]; // whether each bone's local ends at the set's (5, 0, 0)
    };
    // Locked keeps only its own local; Frozen keeps its own and its branch's, except
    // AlwaysAnimated bones; a Posed bone under a Frozen root keeps (0, 7, 0) too.
    const Case cases[] = {
        {"all animated", {BoneMode::Animated, BoneMode::Animated, BoneMode::Animated, BoneMode::Animated}, {true, true, true, true}},
        {"locked bone", {BoneMode::Animated, BoneMode::Locked, BoneMode::Animated, BoneMode::Animated}, {true, false, true, true}},
        {"frozen branch, always animated below",
            {BoneMode::Animated, BoneMode::Frozen, BoneMode::Animated, BoneMode::AlwaysAnimated}, {true, false, false, true}},
        {"posed below a frozen bone", {BoneMode::Frozen, BoneMode::Posed, BoneMode::Animated, BoneMode::Animated},
            {false, false, false, false}},
    };
    for (const Case& c : cases) {
        Skeleton skeleton;
        const base::Mat4 start = translationMatrix(0, 7, 0);
        for (int32_t b = 0; b < 4; ++b) {
            skeleton.addBone(b == 0 ? 0 : b - 1, "bone" + std::to_string(b), &start);
            skeleton.bones[static_cast<size_t>(b)].mode = c.modes[b];
        }
        HeldSet set;
        slideAlongX(*set, 4);
        evaluate(skeleton, set.set, 0, 5, 1);
        // With only translations, each world x and y is the running sum of locals down the chain.
        float parentX = 0, parentY = 0;
        for (int32_t b = 0; b < 4; ++b) {
            const Bone& bone = skeleton.bones[static_cast<size_t>(b)];
            const float x = c.sampled[b] ? 5.0f : 0.0f;
            const float y = c.sampled[b] ? 0.0f : 7.0f;
            EXPECT_FLOAT_EQ(bone.local.m[12], x) << c.what << ", bone " << b;
            EXPECT_FLOAT_EQ(bone.local.m[13], y) << c.what << ", bone " << b;
            parentX += x;
            parentY += y;
            EXPECT_FLOAT_EQ(bone.world.m[12], parentX) << c.what << ", bone " << b;
            EXPECT_FLOAT_EQ(bone.world.m[13], parentY) << c.what << ", bone " << b;
        }
    }
}

TEST(PosePass, PosedBoneBuildsFromItsOwnFieldsWithOrWithoutSet)
{
    for (bool withSet : {false, true}) {
        Skeleton skeleton;
        skeleton.addBone(0, "root");
        Bone& bone = skeleton.bones[0];
        bone.mode = BoneMode::Posed;
        bone.setRotation(0, 0, 0, 1);
        bone.setScale(1, 1, 1);
        bone.setTranslation(3, 4, 5);
        HeldSet set;
        slideAlongX(*set, 1);
        // The Posed bone's world comes from its own rotation, scale and translation whether or not
        // a set is given.
        evaluate(skeleton, withSet ? set.set : nullptr, 0, 5, 1);
        expectMatrixNear(bone.world, translationMatrix(3, 4, 5));
    }
}

TEST(PosePass, BonesPutInPlaceWithoutAddBoneArePosedToo)
{
    // The lenient reader puts an added root in front of the bones directly.
    Skeleton skeleton;
    skeleton.addBone(0, "only");
    Bone root;
    root.index = 0;
    // Inserting shifts "only" to index 1, so its index field and local are set by hand.
    skeleton.bones.insert(skeleton.bones.begin(), root);
    skeleton.bones[1].index = 1;
    skeleton.bones[1].local = translationMatrix(0, 2, 0);
    HeldSet set;
    set->track(1).positionKeys = {{0, 3, 0, 0}};
    evaluate(skeleton, set.set, 0, 0, 1);
    // The pass resizes its per-bone flags and cursors to the two bones.
    EXPECT_EQ(skeleton.passFlags.size(), 2u);
    EXPECT_EQ(skeleton.cursors.size(), 2u);
    // Bone 1 takes track 1's key, x 3, and the root adds no x.
    EXPECT_FLOAT_EQ(skeleton.bones[1].world.m[12], 3.0f);
}
