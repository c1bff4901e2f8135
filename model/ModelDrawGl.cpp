// OpenGL edge of the model subsystem: meshes, whole models and the skeleton view through client arrays.
#include <GL/gl.h>

#include <cstdint>

#include "base/Material.h"
#include "base/Program.h"
#include "model/Mesh.h"
#include "model/ModelDraw.h"
#include "model/XModel.h"

namespace model {

namespace {

// The marker of one bone: a pyramid from the bone's origin to a point one unit along z.
const float markerPoints[6][3] = {
    {0.0f, 0.0f, 0.0f}, {0.06f, 0.06f, 0.1f}, {0.06f, -0.06f, 0.1f}, {-0.06f, -0.06f, 0.1f}, {-0.06f, 0.06f, 0.1f}, {0.0f, 0.0f, 1.0f},
};
// Six line segments, given as index pairs into markerPoints, drawn as GL_LINES with byte indices.
const uint8_t markerLines[12] = {1, 5, 2, 1, 0, 2, 3, 5, 4, 3, 0, 4};

} // namespace

// The state carries the enabled arrays from mesh to mesh in one batch, so each array is enabled
// only once. The caller must end the batch with endBatch to turn them off again.
void Mesh::draw(int32_t& state) const
{
    if (!vertices) return;
    if (!(state & VertexArray)) {
        glEnableClientState(GL_VERTEX_ARRAY);
        state |= VertexArray;
    }
    // Layout 0 has neither normals nor texture coordinates.
    const bool hasNormals = format != PositionOnly;
    if (hasNormals) {
        if (!(state & NormalArray)) {
            glEnableClientState(GL_NORMAL_ARRAY);
            state |= NormalArray;
        }
        if (!(state & TexCoordArray)) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            state |= TexCoordArray;
        }
    } else {
        // Left on from an earlier mesh, they would read that mesh's layout past this one's vertices.
        if (state & NormalArray) glDisableClientState(GL_NORMAL_ARRAY);
        if (state & TexCoordArray) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        state &= ~(NormalArray | TexCoordArray);
    }
    material.apply();

    // The arrays are interleaved. For layout 1 the stride is 8 × 4 = 32 bytes, with normals 3
    // floats in, texture coordinates 6 floats in and tangents 8 floats in.
    const GLsizei strideBytes = stride * 4;
    const float* data = vertices->data.get();
    glVertexPointer(3, GL_FLOAT, strideBytes, data);
    if (hasNormals) {
        glNormalPointer(GL_FLOAT, strideBytes, data + 3);
        glTexCoordPointer(2, GL_FLOAT, strideBytes, data + 6);
    }
    if (format == PositionNormalUvTangent) {
        // Tangents have no fixed-function array, so they go to the current program's attribute
        // named tangent.
        base::currentProgram().setAttribPointer("tangent", 3, GL_FLOAT, false, strideBytes, data + 8);
    }
    if (indices && indices->count >= 3) {
        // The count is rounded down to whole triangles; for example, 10 indices draw 9. Fewer than
        // 3 indices draw nothing.
        glDrawElements(GL_TRIANGLES, indices->count / 3 * 3, GL_UNSIGNED_SHORT, indices->data.get());
    }
}

void endBatch(int32_t state)
{
    // Only the arrays the state records are turned off.
    if (state & Mesh::VertexArray) glDisableClientState(GL_VERTEX_ARRAY);
    if (state & Mesh::NormalArray) glDisableClientState(GL_NORMAL_ARRAY);
    if (state & Mesh::TexCoordArray) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void drawMesh(const Mesh& mesh)
{
    // A fresh state makes the mesh enable everything it needs, and endBatch then turns it all off.
    int32_t state = 0;
    mesh.draw(state);
    endBatch(state);
}

void XModel::draw() const
{
    // One state serves the whole model, so arrays stay enabled across entries.
    int32_t state = 0;
    for (const ModelEntry& entry : entries) {
        if (entry.hidden) continue;
        // Bone 0, or a model without a skeleton, draws the entry in the model's own frame. A found
        // bone's world matrix is pushed for that entry alone.
        const Bone* bone = skeleton && entry.bone != 0 ? skeleton->bone(entry.bone) : nullptr;
        if (bone) {
            glPushMatrix();
            glMultMatrixf(bone->world.m);
            entry.mesh->draw(state);
            glPopMatrix();
        } else {
            entry.mesh->draw(state);
        }
    }
    endBatch(state);
}

void drawSkeleton(const Skeleton& skeleton)
{
    // An empty skeleton draws nothing and leaves every GL state as it was.
    if (skeleton.count() == 0) return;
    // A default material keeps the last mesh's material off the markers.
    const base::Material plain;
    plain.apply();
    // With the depth test off, markers show through the meshes. The test is turned on again at the
    // end.
    glDisable(GL_DEPTH_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, markerPoints);
    for (const Bone& bone : skeleton.bones) {
        glPushMatrix();
        glMultMatrixf(bone.world.m);
        // The pyramid is one unit long, so its tip lands markerSize along the bone's z axis.
        glScalef(bone.markerSize, bone.markerSize, bone.markerSize);
        glColor3f(0.4f, 0.0f, 1.0f);
        glDrawElements(GL_LINES, 12, GL_UNSIGNED_BYTE, markerLines);
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_DEPTH_TEST);
}

} // namespace model
