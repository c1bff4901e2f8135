// Building the bone array and decomposing frame matrices into rotation, translation and scale.
#include "model/Skeleton.h"

#include <cmath>

namespace model {

// A root is added with its own index as its parent: a parent equal to the new index passes the
// check below, and parentOf treats it as having no parent. A top-level frame read as the first
// bone is added this way, with parent 0 and index 0.
int32_t Skeleton::addBone(int32_t parent, const std::string& name, const base::Mat4* matrix)
{
    const int32_t index = count();
    if (parent < 0 || parent > index) return -1;
    Bone bone;
    bone.index = index;
    bone.parent = parent;
    // The stored matrix, the three key cursors and the pass flags each get an entry next to the
    // bone, so that the new index addresses them all.
    bones.push_back(bone);
    storedLocal.emplace_back();
    cursors.push_back({0, 0, 0});
    passFlags.push_back(0);
    boneIndex.set(name, static_cast<uint32_t>(index));
    if (matrix) setLocalMatrix(index, *matrix);
    return index;
}

void Skeleton::setLocalMatrix(int32_t index, const base::Mat4& matrix)
{
    if (!bone(index)) return;
    storedLocal[static_cast<size_t>(index)] = matrix;
    decompose(index);
}

void Skeleton::decompose(int32_t index)
{
    Bone* target = bone(index);
    if (!target) return;
    const float* m = storedLocal[static_cast<size_t>(index)].m;
    target->local = storedLocal[static_cast<size_t>(index)];
    target->setTranslation(m[12], m[13], m[14]);
    // Translation is read from elements 12 to 14, and each scale is the length of one of the first
    // three columns. For example, a matrix with 2 on the diagonal gives a scale of 2, 2, 2.
    target->setScale(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]),
        std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]));

    // The rotation comes from the upper 3 by 3 block as it stands; the scale is not divided out.
    const float trace = m[0] + m[5] + m[10];
    float x, y, z, w;
    // For the identity the trace is 3, so s = 0.5 / 2 = 0.25, w = 1 and x = y = z = 0. A trace of
    // zero or less picks the branch for the largest diagonal element, which keeps the square
    // root's argument large. For example, diagonal 1, -1, -1 takes the second branch, where s = 2
    // * sqrt(4) = 4 and x = 1.
    if (trace > 0) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        w = 0.25f / s;
        x = (m[9] - m[6]) * s;
        y = (m[2] - m[8]) * s;
        z = (m[4] - m[1]) * s;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const float s = 2.0f * std::sqrt(1.0f + m[0] - m[5] - m[10]);
        w = (m[9] - m[6]) / s;
        x = s / 4;
        y = (m[4] + m[1]) / s;
        z = (m[8] + m[2]) / s;
    } else if (m[5] > m[10]) {
        const float s = 2.0f * std::sqrt(1.0f + m[5] - m[0] - m[10]);
        w = (m[2] - m[8]) / s;
        x = (m[4] + m[1]) / s;
        y = s / 4;
        z = (m[9] + m[6]) / s;
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m[10] - m[0] - m[5]);
        w = (m[4] - m[1]) / s;
        x = (m[8] + m[2]) / s;
        y = (m[9] + m[6]) / s;
        z = s / 4;
    }
    target->setRotation(x, y, z, w);
}

void Skeleton::decomposeAll()
{
    for (int32_t i = 0; i < count(); ++i) decompose(i);
}

Bone* Skeleton::bone(int32_t index)
{
    return index >= 0 && index < count() ? &bones[static_cast<size_t>(index)] : nullptr;
}

const Bone* Skeleton::bone(int32_t index) const
{
    return index >= 0 && index < count() ? &bones[static_cast<size_t>(index)] : nullptr;
}

Bone* Skeleton::parentOf(const Bone& child)
{
    if (child.parent < 0) return nullptr;
    Bone* parent = bone(child.parent);
    // A parent that is not earlier in the array, such as the bone itself, counts as no parent, so
    // a walk up the chain always ends.
    return parent && parent->index < child.index ? parent : nullptr;
}

Bone* Skeleton::findBone(const std::string& name)
{
    return bone(static_cast<int32_t>(boneIndex.find(name)));
}

Bone* Skeleton::boneByName(const std::string& name)
{
    return bone(static_cast<int32_t>(boneIndex.lookupOrInsert(name)));
}

} // namespace model
