// Small hand-built skeletons, animation sets and meshes for the posing, skinning and drawing tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Mat4.h"
#include "model/AnimationSet.h"
#include "model/Mesh.h"

namespace testing_support {

// An animation set released with the holder.
struct HeldSet {
    model::AnimationSet* set = new model::AnimationSet;
    HeldSet() = default;
    HeldSet(const HeldSet&) = delete;
    HeldSet& operator=(const HeldSet&) = delete;
    ~HeldSet() { set->release(); }
    model::AnimationSet& operator*() const { return *set; }
    model::AnimationSet* operator->() const { return set; }
};

inline base::Mat4 translationMatrix(float x, float y, float z)
{
    base::Mat4 m;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

template <typename T>
std::unique_ptr<T[]> arrayOf(const std::vector<T>& values)
{
    std::unique_ptr<T[]> data(new T[values.size()]);
    std::copy(values.begin(), values.end(), data.get());
    return data;
}

// A new mesh (no holders yet) of the given layout; floats holds count times the layout's stride.
inline model::Mesh* meshOf(int32_t format, const std::vector<float>& floats, const std::vector<uint16_t>& indices)
{
    auto* mesh = new model::Mesh;
    const int32_t count = static_cast<int32_t>(floats.size()) / model::strideOf(format);
    mesh->setVertices(count, arrayOf(floats), format);
    if (!indices.empty()) mesh->setIndices(static_cast<int32_t>(indices.size()), arrayOf(indices));
    return mesh;
}

inline std::unique_ptr<model::SkinWeightSet> skinSet(int32_t bone, std::vector<uint16_t> vertices, std::vector<float> weights,
    const base::Mat4& offset = base::Mat4(), const std::string& name = std::string())
{
    auto set = std::make_unique<model::SkinWeightSet>();
    set->bone = bone;
    set->name = name;
    set->vertexIndices = std::move(vertices);
    set->weights = std::move(weights);
    std::copy_n(offset.m, 16, set->offset);
    return set;
}

} // namespace testing_support
