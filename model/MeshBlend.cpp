// Mesh tools on the vertex arrays: blending two meshes and generating tangents.
#include "model/MeshBlend.h"

#include <algorithm>
#include <cmath>

#include "base/Vec3.h"
#include "model/Mesh.h"

namespace model {

namespace {

// A mesh without a vertex buffer counts 0, so the min in blend makes it blend no vertices.
int32_t vertexCount(const Mesh& mesh)
{
    return mesh.vertices ? mesh.vertices->count : 0;
}

// The vertex buffer must exist. Vertex v starts v × stride floats into the data.
float* vertexAt(const Mesh& mesh, int32_t v)
{
    return mesh.vertices->data.get() + static_cast<size_t>(v) * static_cast<size_t>(mesh.stride);
}

// x = 0 gives a and x = 1 gives b, while other values extrapolate. For example, a = 2, b = 6, x =
// 0.25 gives 3.
void lerpFloats(float* out, const float* a, const float* b, float x, int n)
{
    for (int i = 0; i < n; ++i) out[i] = a[i] + x * (b[i] - a[i]);
}

base::Vec3 vec(const float* p)
{
    return base::Vec3(p[0], p[1], p[2]);
}

base::Vec3 minus(const base::Vec3& a, const base::Vec3& b)
{
    return base::Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

base::Vec3 scaled(const base::Vec3& a, float k)
{
    return base::Vec3(a.x * k, a.y * k, a.z * k);
}

float dot(const base::Vec3& a, const base::Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The tangent of a triangle's first vertex, from its edges made perpendicular to that vertex's normal.
base::Vec3 firstVertexTangent(const float* v1, const float* v2, const float* v3)
{
    const base::Vec3 p1 = vec(v1);
    const base::Vec3 n = vec(v1 + 3);
    const base::Vec3 e1 = minus(vec(v2), p1);
    const base::Vec3 e2 = minus(vec(v3), p1);
    // Taking away each edge's part along the normal at offsets 3 to 5 lays both edges in the
    // vertex's tangent plane. The projection is exact only for a unit normal.
    const base::Vec3 q1 = minus(e1, scaled(n, dot(e1, n)));
    const base::Vec3 q2 = minus(e2, scaled(n, dot(e2, n)));
    // Offsets 6 and 7 hold the u and v coordinates.
    const float ds1 = v2[6] - v1[6];
    float dt1 = v2[7] - v1[7];
    const float ds2 = v3[6] - v1[6];
    float dt2 = v3[7] - v1[7];
    // Flipping both v differences when ds1·dt2 − ds2·dt1 is positive makes g the absolute value of
    // that determinant times the tangent. So g points toward growing u whichever way the texture
    // is wound. For example, e1 = (1,0,0) with ds1 = 1, dt1 = 0, and e2 = (0,1,0) with ds2 = 0,
    // dt2 = 1, flips to dt2 = −1 and gives g = q1 = (1,0,0).
    if (ds2 * dt1 < ds1 * dt2) {
        dt1 = -dt1;
        dt2 = -dt2;
    }
    base::Vec3 g = minus(scaled(q2, dt1), scaled(q1, dt2));
    const float length = g.length();
    // A degenerate triangle or texture mapping gives a zero vector instead of a division by zero.
    return length != 0.0f ? scaled(g, 1.0f / length) : g;
}

} // namespace

Mesh* blend(Mesh* destination, Mesh* a, Mesh* b, float x, int32_t parts)
{
    // Without both sources the destination comes back unchanged, even when it is null.
    if (!a || !b) return destination;
    if (!destination) {
        // The copy has its own vertices, shares A's indices and has no skins. At x = 0 it already
        // equals A.
        destination = new Mesh(*a, true, false);
        if (x == 0.0f) return destination;
    }
    if (parts == 0 || !a->vertices || !b->vertices || !destination->vertices) return destination;

    const int32_t count = std::min({vertexCount(*a), vertexCount(*b), vertexCount(*destination)});
    // Normals and texture coordinates sit at offsets 3 and 6 in both layouts 1 and 2, so a mix of
    // those two layouts blends alike.
    const bool allHaveNormals = a->format != PositionOnly && b->format != PositionOnly && destination->format != PositionOnly;
    for (int32_t v = 0; v < count; ++v) {
        const float* va = vertexAt(*a, v);
        const float* vb = vertexAt(*b, v);
        float* out = vertexAt(*destination, v);
        if (parts & BlendPositions) {
            lerpFloats(out, va, vb, x, 3);
            if (allHaveNormals) lerpFloats(out + 3, va + 3, vb + 3, x, 3);
        }
        // Texture coordinates exist only in the layouts that have normals, so the same test guards
        // them.
        if ((parts & BlendTextureCoords) && allHaveNormals) lerpFloats(out + 6, va + 6, vb + 6, x, 2);
    }
    return destination;
}

void computeTangents(Mesh& mesh)
{
    // The re-lay adds zeroed tangents, so a vertex in no triangle keeps a zero tangent.
    if (mesh.format != PositionNormalUvTangent) mesh.setFormat(PositionNormalUvTangent);
    if (!mesh.vertices) return;
    const int32_t count = mesh.vertices->count;
    float* data = mesh.vertices->data.get();
    const auto stride = static_cast<size_t>(mesh.stride);

    // Without indices, each run of three consecutive vertices is a triangle. One or two leftover
    // corners are skipped by the t + 2 < corners test.
    const int32_t corners = mesh.indices ? mesh.indices->count : count;
    for (int32_t t = 0; t + 2 < corners; t += 3) {
        int32_t v[3] = {t, t + 1, t + 2};
        if (mesh.indices) {
            for (int c = 0; c < 3; ++c) v[c] = mesh.indices->data[static_cast<size_t>(t + c)];
        }
        if (v[0] >= count || v[1] >= count || v[2] >= count) continue; // an index past the vertices
        float* corner[3];
        for (int c = 0; c < 3; ++c) corner[c] = data + static_cast<size_t>(v[c]) * stride;
        // The tangent comes from the first corner's normal and is written to all three corners, at
        // offsets 8 to 10.
        const base::Vec3 tangent = firstVertexTangent(corner[0], corner[1], corner[2]);
        for (float* p : corner) {
            p[8] = tangent.x;
            p[9] = tangent.y;
            p[10] = tangent.z;
        }
    }
}

} // namespace model
