// All bones of a model in one flat array, parents before children, with their stored frame matrices.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Mat4.h"
#include "model/Bone.h"
#include "model/NameTable.h"

namespace model {

class AnimationSet;

class Skeleton {
public:
    // Appends a bone under the parent and returns its index. A parent outside 0 to the new index is refused
    // with -1. With a matrix, it is stored and decomposed; without one the bone's local matrix is the identity.
    int32_t addBone(int32_t parent, const std::string& name, const base::Mat4* matrix = nullptr);
    // Stores the matrix as the bone's frame matrix and decomposes it into the bone.
    void setLocalMatrix(int32_t index, const base::Mat4& matrix);
    // Sets the bone's local matrix, translation, scale and rotation from its stored matrix.
    void decompose(int32_t index);
    void decomposeAll();

    // Null for an index outside the skeleton.
    Bone* bone(int32_t index);
    const Bone* bone(int32_t index) const;
    // Null for a root.
    Bone* parentOf(const Bone& child);
    // An unknown name yields the first bone; null only without bones.
    Bone* findBone(const std::string& name);
    // As findBone, but an unknown name is entered with index 0.
    Bone* boneByName(const std::string& name);

    int32_t count() const { return static_cast<int32_t>(bones.size()); }

    std::vector<Bone> bones;
    std::vector<base::Mat4> storedLocal;
    NameTable boneIndex;
    AnimationSet* current = nullptr; // not owned; set before each evaluation
    std::vector<std::array<int32_t, 3>> cursors; // rotation, position and scale key cursors
    std::vector<uint8_t> passFlags; // one pose pass's flags per bone, kept so that a pass allocates nothing
};

} // namespace model
