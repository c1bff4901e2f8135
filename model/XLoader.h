// Reader of the text .x model format into an XModel: header, templates, frames, meshes and animation sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "base/Mat4.h"
#include "model/TextureLookup.h"
#include "model/XTokens.h"

namespace model {

class AnimationSet;
struct AnimationTrack;
class Skeleton;
class XModel;

// One material of a material list, as the file gives it.
struct XMaterialRecord {
    std::string name;
    float faceColour[4] = {0, 0, 0, 0};
    float power = 0.0f;
    float specular[3] = {0, 0, 0};
    float emissive[3] = {0, 0, 0};
    std::string textureFile; // empty: none
};

// What one Mesh object and one of its skin weight sets hold while they are read, before the split.
struct XMeshData;
struct XSkinRead;

class XLoader : public XTokens {
public:
    // The text must stay alive and unchanged while the loader reads it.
    explicit XLoader(const char* text);

    // Writes the readers' log lines. Off by default.
    static bool verbose;
    // Takes the files exporters write: unknown data objects are skipped, top-level materials are found by
    // name, several top-level frames hang under one added root bone. Off by default.
    static bool lenient;
    // The texture for a file name a material names; the engine's texture cache by default.
    static TextureLookup textureLookup;

    // Readers, each called after its keyword, each true on success.
    bool readHeader();
    // The passes of the top level; unaccepted is set when an object type the reader does not take stopped them.
    bool readTopLevel(bool& unaccepted, std::string& unacceptedName);
    bool readTemplate();
    bool readFrame(Skeleton* skeleton, int32_t parentIndex);
    bool readMatrix(base::Mat4& matrix);
    bool readMesh(int32_t boneIndex);
    bool readMeshNormals(XMeshData& mesh);
    bool readTextureCoords(XMeshData& mesh);
    bool readMaterialList(XMeshData& mesh);
    bool readMaterial(XMaterialRecord& material);
    bool readTexture(XMaterialRecord& material);
    bool readSkinHeader(XMeshData& mesh);
    bool readSkin(XSkinRead& skin, int32_t vertexCount);
    bool readAnimationSet();
    bool readAnimation(AnimationSet& set);
    bool readAnimationKey(AnimationTrack& track);

    // Lenient only: passes over a data object of an unknown type, after its type name.
    bool skipDataObject();
    // Lenient only: reads a top-level material for later reference by name.
    bool readNamedMaterial();

    // Sets the rejection when count records of at least minBytes each cannot fit in the rest of the text;
    // at is where the count was read, the cursor by default.
    bool countFits(int32_t count, size_t minBytes, const char* what, const char* at = nullptr);

    XModel* model = nullptr;

private:
    // The skip of a template body: to just after the next "}".
    bool skipToClosingBrace();
    // Splits a complete mesh into one sub-mesh per material and registers them; meshAt is where the mesh
    // began, for the refusal lines.
    bool addSubMeshes(XMeshData& mesh, const std::string& name, int32_t boneIndex, const char* meshAt);
    // Lenient only: hangs the existing skeleton under a new root bone, renumbering what refers to bones.
    void addRootBone();

    int32_t frameDepth_ = 0;
    bool addedRoot_ = false;
    std::map<std::string, XMaterialRecord> namedMaterials_;
};

} // namespace model
