// Bind-pose bounds of a model and the camera distance, clipping range and flight speed they call for.
#include "tools/viewer/ModelFraming.h"

#include <algorithm>
#include <cmath>

#include "base/MatrixMath.h"
#include "model/XModel.h"

namespace viewer {

namespace {

struct Extent {
    base::Vec3 low{INFINITY, INFINITY, INFINITY};
    base::Vec3 high{-INFINITY, -INFINITY, -INFINITY};
    bool empty = true;

    void add(float x, float y, float z)
    {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
        low.set(std::min(low.x, x), std::min(low.y, y), std::min(low.z, z));
        high.set(std::max(high.x, x), std::max(high.y, y), std::max(high.z, z));
        empty = false;
    }
};

} // namespace

Bounds modelBounds(const model::XModel& model)
{
    Extent extent;
    for (const model::ModelEntry& entry : model.entries) {
        if (entry.hidden || !entry.mesh->vertices) continue;
        const model::Bone* bone = model.skeleton && entry.bone != 0 ? model.skeleton->bone(entry.bone) : nullptr;
        const base::Mat4 place = bone ? bone->world : base::Mat4();
        const model::VertexBuffer& vertices = *entry.mesh->vertices;
        for (int32_t v = 0; v < vertices.count; ++v) {
            const float* p = vertices.data.get() + static_cast<size_t>(v) * static_cast<size_t>(entry.mesh->stride);
            const base::Vec4 at = base::transform(place, base::Vec4{p[0], p[1], p[2], 1.0f});
            extent.add(at.x, at.y, at.z);
        }
    }
    Bounds bounds;
    bounds.hasMeshes = !extent.empty;
    if (extent.empty && model.skeleton) {
        for (const model::Bone& bone : model.skeleton->bones) extent.add(bone.world.m[12], bone.world.m[13], bone.world.m[14]);
    }
    if (extent.empty) return bounds;
    bounds.centre.set((extent.low.x + extent.high.x) / 2, (extent.low.y + extent.high.y) / 2, (extent.low.z + extent.high.z) / 2);
    const base::Vec3 half((extent.high.x - extent.low.x) / 2, (extent.high.y - extent.low.y) / 2, (extent.high.z - extent.low.z) / 2);
    // A single point or a flat line still needs a size to look at.
    bounds.radius = std::max(half.length(), 1e-3f * std::max({1.0f, std::fabs(bounds.centre.x), std::fabs(bounds.centre.y), std::fabs(bounds.centre.z)}));
    return bounds;
}

bool drawsNormals(const model::XModel& model)
{
    bool anyDrawn = false;
    for (const model::ModelEntry& entry : model.entries) {
        if (entry.hidden || !entry.mesh->vertices) continue;
        anyDrawn = true;
        if (entry.mesh->format == model::PositionOnly) return false;
        // The reader gives every mesh room for normals; a mesh read without them has only zeros there.
        const model::VertexBuffer& vertices = *entry.mesh->vertices;
        bool someNormal = false;
        for (int32_t v = 0; v < vertices.count && !someNormal; ++v) {
            const float* n = vertices.data.get() + static_cast<size_t>(v) * static_cast<size_t>(entry.mesh->stride) + 3;
            someNormal = n[0] != 0.0f || n[1] != 0.0f || n[2] != 0.0f;
        }
        if (!someNormal) return false;
    }
    return anyDrawn;
}

Framing frameSphere(const Bounds& bounds)
{
    Framing framing;
    // Through a 90-degree view the sphere fits at distance radius times the square root of 2; a little more
    // leaves a margin.
    const float distance = 2.5f * bounds.radius;
    // From the front, a little above and to the right, so that bone markers (along each bone's z) show
    // their length.
    base::Vec3 direction(1.0f, 1.0f, 4.0f);
    direction.normalise();
    framing.eye.set(bounds.centre.x + distance * direction.x, bounds.centre.y + distance * direction.y,
        bounds.centre.z + distance * direction.z);
    framing.near = 0.01f * bounds.radius;
    framing.far = 100.0f * bounds.radius;
    framing.moveSpeed = bounds.radius;
    return framing;
}

} // namespace viewer
