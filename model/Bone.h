// One transform frame of a model's hierarchy, with the parts pose evaluation builds its matrix from.
#pragma once

#include <cstdint>

#include "base/Mat4.h"

namespace model {

// How pose evaluation treats a bone.
enum class BoneMode : int32_t {
    Animated = 0,       // sampled from the current animation set when there is one
    Locked = 1,         // keeps its local matrix; never sampled
    AlwaysAnimated = 2, // sampled even below a frozen bone
    Posed = 3,          // local rebuilt from its own rotation, translation and scale
    Frozen = 4,         // keeps its local matrix, and its descendants are frozen too
};

struct Bone {
    int32_t index = -1; // own position in the skeleton
    int32_t parent = 0; // a root is its own parent
    BoneMode mode = BoneMode::Animated;
    base::Mat4 local;
    base::Mat4 world;
    float rotation[4] = {0, 0, 0, 0}; // unit quaternion x, y, z, w
    float translation[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float markerSize = 1.0f;

    void setTranslation(float x, float y, float z)
    {
        translation[0] = x;
        translation[1] = y;
        translation[2] = z;
    }
    void setRotation(float x, float y, float z, float w)
    {
        rotation[0] = x;
        rotation[1] = y;
        rotation[2] = z;
        rotation[3] = w;
    }
    void setScale(float x, float y, float z)
    {
        scale[0] = x;
        scale[1] = y;
        scale[2] = z;
    }
    base::Mat4 worldMatrix() const { return world; }
};

} // namespace model
