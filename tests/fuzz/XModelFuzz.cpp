// libFuzzer entry for the .x reader: reads arbitrary bytes strictly and leniently, then checks that every
// loaded model keeps its indices inside its vertices and bones, and that a copy of it is independent.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/XLoader.h"
#include "model/XModel.h"

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

// No GL and no disk: every texture comes back unloaded.
base::Texture noTexture(const char*)
{
    return base::Texture();
}

void check(const model::XModel& model)
{
    const int32_t bones = model.skeleton ? model.skeleton->count() : 0;
    for (int32_t b = 0; b < bones; ++b) {
        const model::Bone& bone = model.skeleton->bones[static_cast<size_t>(b)];
        require(bone.index == b);
        require(bone.parent >= 0 && bone.parent <= b);
    }
    for (const model::ModelEntry& entry : model.entries) {
        require(entry.bone >= 0 && entry.bone < (bones > 0 ? bones : 1));
        const model::Mesh& mesh = *entry.mesh;
        require(mesh.vertices && mesh.indices);
        const int32_t vertices = mesh.vertices->count;
        require(vertices > 0 && vertices <= 65536);
        for (int32_t i = 0; i < vertices * mesh.stride; ++i) require(std::isfinite(mesh.vertices->data[static_cast<size_t>(i)]));
        require(mesh.indices->count % 3 == 0);
        for (int32_t i = 0; i < mesh.indices->count; ++i) require(mesh.indices->data[static_cast<size_t>(i)] < vertices);
        if (!mesh.skins) continue;
        for (const auto& set : mesh.skins->items) {
            require(set->count() > 0 && set->weights.size() == set->vertexIndices.size());
            for (const uint16_t index : set->vertexIndices) require(index < vertices);
        }
    }
    for (const model::AnimationSet* set : model.animationSets) {
        for (const model::AnimationTrack& track : set->tracks) {
            for (size_t k = 1; k < track.positionKeys.size(); ++k) require(track.positionKeys[k - 1].time <= track.positionKeys[k].time);
            for (size_t k = 1; k < track.rotationKeys.size(); ++k) require(track.rotationKeys[k - 1].time <= track.rotationKeys[k].time);
        }
    }
}

void loadAndCheck(const std::string& text, bool lenient)
{
    model::XLoader::lenient = lenient;
    model::XLoader::verbose = lenient; // the log lines' formatting is read too, once
    model::XLoader loader(text.c_str());
    std::unique_ptr<model::XModel> loaded = model::XModel::Load(loader);
    if (!loaded) return;
    check(*loaded);
    auto copy = std::make_unique<model::XModel>(*loaded);
    loaded.reset(); // the copy must stand on its own
    check(*copy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    model::XLoader::textureLookup = noTexture;
    const std::string text(reinterpret_cast<const char*>(data), size);
    loadAndCheck(text, false);
    loadAndCheck(text, true);
    return 0;
}
