// The .x reader's AnimationSet objects: animations per frame and their rotation, scale and position keys.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/XLoader.h"
#include "model/XModel.h"

namespace model {

namespace {

// These are the fewest characters of text that one value can occupy, which countFits uses to
// refuse key counts the rest of the text could not hold. A rotation key needs at least 1 + 4 * 3 =
// 13 bytes.
constexpr size_t FloatBytes = 3;
constexpr size_t IntegerBytes = 1;

// The key type numbers as the file writes them.
enum KeyType : int32_t { RotationKeys = 0, ScaleKeys = 1, PositionKeys = 2 };

// Holds a set being read; a set that fails is freed here.
struct SetHolder {
    // The set is created with the holder and released when the holder is destroyed, unless the
    // holder's pointer is cleared after ownership passes to the model.
    AnimationSet* set = new AnimationSet;
    ~SetHolder()
    {
        if (set) set->release();
    }
};

} // namespace

bool XLoader::readAnimationSet()
{
    const char* setAt = cursor;
    skipBlanks();
    std::string setName;
    name(setName);
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    if (verbose) std::printf("XLoader::readAnimationSet %s\n", setName.c_str());
    // Tracks are numbered by bone; without frames there is no bone to animate.
    if (!model->skeleton) return reject("animation set " + setName + " in a model without frames", setAt);

    SetHolder holder;
    // Only Animation objects are read here; whatever follows must be the set's closing brace.
    while (keyword("Animation")) {
        if (!readAnimation(*holder.set)) return false;
        skipBlanksAndComments();
    }
    skipBlanksAndComments();
    if (!literal("}")) return false;
    model->addAnimation(setName, holder.set);
    holder.set = nullptr;
    return true;
}

bool XLoader::readAnimation(AnimationSet& set)
{
    skipBlanks();
    std::string ownName; // not used further
    name(ownName);
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();

    // The animated frame is named inside its own pair of braces.
    if (!literal("{")) return false;
    skipBlanks();
    std::string frameName;
    name(frameName);
    skipBlanks();
    if (!literal("}")) return false;
    skipBlanksAndComments();

    // An unknown frame name is entered as bone 0, so its keys animate the first bone. The index is
    // -1 only for a skeleton without bones.
    const Bone* bone = model->skeleton->boneByName(frameName);
    const int32_t boneIndex = bone ? bone->index : -1;
    if (verbose) std::printf("XLoader::readAnimation %s [%d]\n", frameName.c_str(), boneIndex);
    if (boneIndex < 0) return false;
    AnimationTrack& track = set.track(boneIndex);

    for (;;) {
        const char* passStart = cursor;
        if (keyword("AnimationKey") && !readAnimationKey(track)) return false;
        // A closing brace ends the animation. AnimationKey blocks may come in any number before
        // it.
        if (literal("}")) return true;
        skipBlanksAndComments();
        if (lenient) {
            const char* typeStart = cursor;
            std::string type;
            // Keys are read by the next pass.
            if (name(type) && type != "AnimationKey" && typeStart[0] != '"' && skipDataObject()) continue;
            if (rejected()) return false;
            cursor = typeStart;
        }
        if (cursor == passStart) return false;
    }
}

bool XLoader::readAnimationKey(AnimationTrack& track)
{
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    int32_t type = 0;
    integer(type);
    literal(";");
    skipBlanksAndComments();
    int32_t count = 0;
    const char* countAt = cursor;
    integer(count);
    literal(";");
    skipBlanksAndComments();
    // A negative type is rejected with a message. A type above 2 fails without one, and is
    // reported only by Load's verbose line.
    if (type < 0) return reject("key type " + std::to_string(type) + " out of range", countAt);
    if (type > PositionKeys) return false;
    if (verbose) std::printf("XLoader::readAnimationKey %d - %d keyframes\n", type, count);
    const int32_t values = type == RotationKeys ? 4 : 3;
    if (!countFits(count, IntegerBytes + static_cast<size_t>(values) * FloatBytes, "key", countAt)) return false;

    std::vector<RotationKey> rotations;
    std::vector<VectorKey> vectors;
    (type == RotationKeys ? rotations.reserve(static_cast<size_t>(count)) : vectors.reserve(static_cast<size_t>(count)));
    int32_t valueCount = 0;
    // Times must not decrease, but equal times are taken. For example, 0, 10, 10 is read, while 10
    // followed by 5 is rejected.
    int32_t previousTime = INT32_MIN;
    for (int32_t k = 0; k < count; ++k) {
        int32_t time = 0;
        if (!integer(time)) return reject("key " + std::to_string(k) + " misses its time");
        if (time < previousTime) return reject("key time " + std::to_string(time) + " goes backwards");
        previousTime = time;
        literal(";");
        skipBlanks();
        integer(valueCount); // an absent count repeats the previous key's
        literal(";");
        skipBlanks();
        // For example, a rotation key that gives 3 values is rejected, because rotation keys need
        // 4.
        if (valueCount != values) {
            return reject("key " + std::to_string(k) + " has " + std::to_string(valueCount) + " values");
        }
        float read[4] = {0, 0, 0, 0};
        for (int32_t j = 0; j < values; ++j) {
            if (!number(read[j])) return reject("key " + std::to_string(k) + " misses a value");
            // The separators after values are optional, since their results are not checked.
            literal(j + 1 < values ? "," : ";");
            skipBlanks();
        }
        if (type == RotationKeys) {
            // The file's w, x, y, z, kept as the conjugate x, y, z, -w.
            rotations.push_back(RotationKey{time, read[1], read[2], read[3], -read[0]});
        } else {
            vectors.push_back(VectorKey{time, read[0], read[1], read[2]});
        }
        // The separators between keys are likewise not checked.
        literal(k + 1 < count ? ";," : ";;");
        skipBlanksAndComments();
    }
    // A second block of the same type in one animation replaces the keys of the first.
    switch (type) {
    case RotationKeys:
        track.rotationKeys = std::move(rotations);
        break;
    case ScaleKeys:
        track.scaleKeys = std::move(vectors);
        break;
    default:
        track.positionKeys = std::move(vectors);
        break;
    }
    return literal("}");
}

} // namespace model
