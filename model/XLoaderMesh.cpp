// The .x reader's Mesh objects with their normals, texture coordinates, materials and skin weights, and the
// split of a read mesh into one sub-mesh per material.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/XLoader.h"
#include "model/XModel.h"

namespace model {

// Smallest text each record can be written in: a float takes 3 characters ("0.0"), an integer 1, an object
// at least its braces and a name.
namespace {
constexpr size_t FloatBytes = 3;
constexpr size_t IntegerBytes = 1;
constexpr size_t ObjectBytes = 3;
// Eight floats per vertex: the position at 0 to 2, the normal from offset 3 and the texture u, v
// from offset 6, the offsets readMeshNormals and readTextureCoords write to.
constexpr int32_t FloatsPerVertex = 8;
// A sub-mesh's vertices are numbered by 16-bit indices.
constexpr size_t MaxSubMeshVertices = 65536;
// Bounds the work of handing skin weights to sub-meshes, which grows with their product.
constexpr size_t MaxSkinSplitWork = size_t{1} << 28;
} // namespace

// One SkinWeights object as read: vertexIndices and weights both get the object's weight count,
// entry i pairing vertex i with weight i, and offset holds the 16 values read after the weights.
struct XSkinRead {
    std::string name;
    std::vector<int32_t> vertexIndices; // read wide, checked against the vertex count
    std::vector<float> weights;
    float offset[16] = {};
};

// Filled by readMesh and the child readers it calls, then split by addSubMeshes.
struct XMeshData {
    int32_t vertexCount = 0;
    std::vector<float> vertices;    // vertexCount x 8: position, normal, texture u, v
    std::vector<int32_t> faceStart; // face f's indices are faceIndices[faceStart[f]] to faceStart[f + 1]
    std::vector<int32_t> faceIndices;
    std::vector<int32_t> faceMaterials; // 0 for faces the material list does not name
    bool hasMaterialList = false;
    int32_t materialCount = 0;
    std::vector<XMaterialRecord> materials;
    std::vector<XSkinRead> skins;

    // faceStart begins with a 0 before any face is read, so it has one entry more than there are
    // faces.
    int32_t faceCount() const { return static_cast<int32_t>(faceStart.size()) - 1; }
};

// Reads the name, vertices and faces, then loops over child objects until the mesh's closing
// brace, and hands the result to addSubMeshes; meshAt is kept so that errors found while splitting
// point at the mesh's start.
bool XLoader::readMesh(int32_t boneIndex)
{
    const char* meshAt = cursor;
    skipBlanks();
    std::string meshName;
    name(meshName);
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    if (verbose) std::printf("XLoader::readMesh %s\n", meshName.c_str());

    XMeshData mesh;
    if (!integer(mesh.vertexCount)) return false;
    // The second argument is the least text one vertex needs: three coordinates of FloatBytes
    // each.
    if (!countFits(mesh.vertexCount, 3 * FloatBytes, "vertex")) return false;
    literal(";");
    if (verbose) std::printf("%d vertices\n", mesh.vertexCount);
    // Zero-filled, so vertices that no MeshNormals or MeshTextureCoords object reaches keep zero
    // normals and texture coordinates.
    mesh.vertices.assign(static_cast<size_t>(mesh.vertexCount) * FloatsPerVertex, 0.0f);
    for (int32_t v = 0; v < mesh.vertexCount; ++v) {
        float* position = &mesh.vertices[static_cast<size_t>(v) * FloatsPerVertex];
        for (int axis = 0; axis < 3; ++axis) {
            skipBlanksAndComments();
            if (!number(position[axis])) return reject("vertex " + std::to_string(v) + " misses a coordinate");
            skipBlanks();
            literal(";");
        }
        skipBlanks();
        literal(v + 1 < mesh.vertexCount ? "," : ";");
    }

    skipBlanksAndComments();
    int32_t faceCount = 0;
    // integer writes only on success, so when no count is there faceCount stays 0 and the mesh has
    // no faces.
    integer(faceCount);
    if (!countFits(faceCount, IntegerBytes, "face")) return false;
    literal(";");
    if (verbose) std::printf("%d polygons\n", faceCount);
    mesh.faceStart.reserve(static_cast<size_t>(faceCount) + 1);
    // Each face then pushes the end of its indices; faces of 3 and 4 corners give faceStart {0, 3,
    // 7}.
    mesh.faceStart.push_back(0);
    int32_t indexCount = 0;
    for (int32_t f = 0; f < faceCount; ++f) {
        skipBlanksAndComments();
        // indexCount is kept across faces, so a face whose count cannot be read takes the previous
        // face's count.
        integer(indexCount);
        if (!countFits(indexCount, IntegerBytes, "face index")) return false;
        skipBlanks();
        literal(";");
        for (int32_t i = 0; i < indexCount; ++i) {
            skipBlanks();
            int32_t vertex = 0;
            if (!integer(vertex)) return reject("face " + std::to_string(f) + " misses a vertex index");
            // This range check lets addSubMeshes index renumbered and the vertex data by any face
            // index without further checks.
            if (vertex < 0 || vertex >= mesh.vertexCount) {
                return reject("vertex index " + std::to_string(vertex) + " out of range");
            }
            mesh.faceIndices.push_back(vertex);
            skipBlanks();
            literal(i + 1 < indexCount ? "," : ";");
        }
        mesh.faceStart.push_back(static_cast<int32_t>(mesh.faceIndices.size()));
        skipBlanks();
        literal(f + 1 < faceCount ? "," : ";");
    }
    // Every face starts at material 0, so without a material list all faces fall into the single
    // slot addSubMeshes then uses.
    mesh.faceMaterials.assign(static_cast<size_t>(faceCount), 0);

    // Each pass tries every known child object in turn, so several can be read in one pass; a pass
    // that moves the cursor nowhere and reaches no '}' ends the read instead of looping forever.
    for (;;) {
        const char* passStart = cursor;
        skipBlanksAndComments();
        if (keyword("MeshNormals") && !readMeshNormals(mesh)) return false;
        if (keyword("MeshTextureCoords") && !readTextureCoords(mesh)) return false;
        if (keyword("VertexDuplicationIndices") && !readTemplate()) return false;
        if (keyword("MeshMaterialList") && !readMaterialList(mesh)) return false;
        if (keyword("XSkinMeshHeader") && !readSkinHeader(mesh)) return false;
        if (keyword("SkinWeights")) {
            mesh.skins.emplace_back();
            if (!readSkin(mesh.skins.back(), mesh.vertexCount)) return false;
        }
        if (literal("}")) break;
        // A rejection recorded by any token reader in this pass ends the mesh.
        if (rejected()) return false;
        if (lenient) {
            const char* typeStart = cursor;
            std::string type;
            // In lenient mode an unknown object with a bare type name is skipped whole; a quoted
            // name is not taken as a type, and a failed skip puts the cursor back.
            if (name(type) && typeStart[0] != '"' && skipDataObject()) continue;
            if (rejected()) return false;
            cursor = typeStart;
        }
        if (atEnd() || cursor == passStart) return false;
    }
    return addSubMeshes(mesh, meshName, boneIndex, meshAt);
}

// Normal n goes to vertex n by position alone; whatever follows the normal list is left to
// skipToClosingBrace.
bool XLoader::readMeshNormals(XMeshData& mesh)
{
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    if (verbose) std::printf("XLoader::readMeshNormals\n");
    int32_t count = 0;
    if (!integer(count)) return false;
    if (!countFits(count, 3 * FloatBytes, "normal")) return false;
    literal(";");
    for (int32_t n = 0; n < count; ++n) {
        skipBlanksAndComments();
        float normal[3];
        for (int axis = 0; axis < 3; ++axis) {
            skipBlanks();
            if (!number(normal[axis])) return reject("normal " + std::to_string(n) + " misses a coordinate");
            skipBlanks();
            literal(";");
        }
        skipBlanks();
        literal(n + 1 < count ? "," : ";");
        // Normals beyond the vertices have nowhere to go.
        if (n < mesh.vertexCount) std::copy_n(normal, 3, &mesh.vertices[static_cast<size_t>(n) * FloatsPerVertex + 3]);
    }
    // Unlike readTextureCoords, text after the normals is passed over rather than required to be
    // the closing brace.
    return skipToClosingBrace();
}

// Coordinate c goes to vertex c at offsets 6 and 7; the object must close right after the list.
bool XLoader::readTextureCoords(XMeshData& mesh)
{
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    if (verbose) std::printf("XLoader::readTextureCoords\n");
    int32_t count = 0;
    if (!integer(count)) return false;
    if (!countFits(count, 2 * FloatBytes, "texture coordinate")) return false;
    literal(";");
    for (int32_t c = 0; c < count; ++c) {
        skipBlanksAndComments();
        float uv[2];
        for (int axis = 0; axis < 2; ++axis) {
            skipBlanks();
            if (!number(uv[axis])) return reject("texture coordinate " + std::to_string(c) + " misses a value");
            skipBlanks();
            literal(";");
        }
        skipBlanks();
        literal(c + 1 < count ? "," : ";");
        if (c < mesh.vertexCount) std::copy_n(uv, 2, &mesh.vertices[static_cast<size_t>(c) * FloatsPerVertex + 6]);
    }
    skipBlanksAndComments();
    return literal("}");
}

bool XLoader::readMaterialList(XMeshData& mesh)
{
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    if (verbose) std::printf("XLoader::readMaterialList\n");
    if (!integer(mesh.materialCount)) return false;
    if (!countFits(mesh.materialCount, ObjectBytes, "material")) return false;
    // Set only once the count is accepted; addSubMeshes then makes materialCount slots, so a list
    // of 0 materials yields no sub-mesh at all.
    mesh.hasMaterialList = true;
    literal(";");
    skipBlanksAndComments();
    int32_t indexCount = 0;
    if (!integer(indexCount)) return false;
    if (!countFits(indexCount, IntegerBytes, "face material")) return false;
    literal(";");
    for (int32_t i = 0; i < indexCount; ++i) {
        skipBlanksAndComments();
        int32_t material = 0;
        if (!integer(material)) return false;
        skipBlanks();
        literal(i + 1 < indexCount ? "," : ";");
        // Indices past the faces are read and dropped.
        if (i < mesh.faceCount()) mesh.faceMaterials[static_cast<size_t>(i)] = material;
    }
    // Exporters close the index list with ";;" as they do the face list.
    if (lenient && indexCount > 0) {
        skipBlanks();
        literal(";");
    }
    // A second MeshMaterialList in the same mesh replaces the materials of the first instead of
    // adding to them.
    mesh.materials.clear();
    mesh.materials.reserve(static_cast<size_t>(mesh.materialCount));
    // Every slot must be filled or the read fails, so on success materials has exactly
    // materialCount records, which addSubMeshes relies on when it indexes them by material.
    for (int32_t m = 0; m < mesh.materialCount; ++m) {
        skipBlanksAndComments();
        if (keyword("Material")) {
            mesh.materials.emplace_back();
            if (!readMaterial(mesh.materials.back())) return false;
        } else if (lenient && literal("{")) {
            // A reference to a material given at the top level.
            skipBlanksAndComments();
            std::string reference;
            name(reference);
            skipBlanksAndComments();
            if (!literal("}")) return false;
            // The name is looked up among namedMaterials_ and a copy of that record goes into the
            // mesh.
            const auto found = namedMaterials_.find(reference);
            if (found == namedMaterials_.end()) return reject("unknown material " + reference);
            mesh.materials.push_back(found->second);
        } else {
            if (rejected()) return false;
            return reject("material " + std::to_string(m) + " of " + std::to_string(mesh.materialCount) + " missing");
        }
    }
    skipBlanksAndComments();
    return literal("}");
}

// Each group's values are separated by ';'; the last value of a group of several is followed by
// ";;", the lone power by ";", as in "1.0;0.5;0.5;1.0;;" then "5.0;".
bool XLoader::readMaterial(XMaterialRecord& material)
{
    skipBlanks();
    name(material.name);
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    if (verbose) std::printf("XLoader::readMaterial %s\n", material.name.c_str());

    // Face colour (4), power (1), specular (3), emissive (3).
    float* const fields[] = {material.faceColour, &material.power, material.specular, material.emissive};
    const int sizes[] = {4, 1, 3, 3};
    for (int group = 0; group < 4; ++group) {
        for (int i = 0; i < sizes[group]; ++i) {
            if (!number(fields[group][i])) return reject("material " + material.name + " misses a value");
            const bool last = i + 1 == sizes[group];
            if (last && sizes[group] != 1) {
                literal(";;");
            } else {
                literal(";");
            }
            if (!last) skipBlanks();
        }
        skipBlanksAndComments();
    }
    // Cleared so that a material without TextureFilename has an empty name, which addSubMeshes
    // takes as no texture.
    material.textureFile.clear();
    if (keyword("TextureFilename") && !readTexture(material)) return false;
    skipBlanksAndComments();
    return literal("}");
}

bool XLoader::readTexture(XMaterialRecord& material)
{
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    // name reads a quoted file name up to its closing quote, or a bare word.
    name(material.textureFile);
    literal(";");
    if (verbose) std::printf("XLoader::readTexture %s\n", material.textureFile.c_str());
    skipBlanksAndComments();
    return literal("}");
}

bool XLoader::readSkinHeader(XMeshData& mesh)
{
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    if (verbose) std::printf("XLoader::readSkinHeader\n");
    int32_t values[3] = {0, 0, 0};
    const char* boneCountAt = cursor;
    for (int32_t& value : values) {
        // Ends up at the third integer, the bone count, so a count that does not fit is reported
        // there.
        boneCountAt = cursor;
        integer(value);
        literal(";");
        skipBlanksAndComments();
    }
    // The largest numbers of weights per vertex and per face are not used.
    const int32_t boneCount = values[2];
    if (!countFits(boneCount, ObjectBytes, "skin bone", boneCountAt)) return false;
    // Room for that many SkinWeights objects on top of those already read.
    mesh.skins.reserve(mesh.skins.size() + static_cast<size_t>(boneCount));
    skipBlanksAndComments();
    return literal("}");
}

bool XLoader::readSkin(XSkinRead& skin, int32_t vertexCount)
{
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    name(skin.name);
    literal(";");
    skipBlanksAndComments();
    if (verbose) std::printf("XLoader::readSkin %s\n", skin.name.c_str());

    int32_t count = 0;
    if (!integer(count)) return reject("skin " + skin.name + " misses its weight count");
    literal(";");
    // A skin of no weights fails the mesh without recording a message.
    if (count == 0) return false;
    if (!countFits(count, FloatBytes, "weight")) return false;

    skin.vertexIndices.resize(static_cast<size_t>(count));
    int32_t vertex = 0;
    for (int32_t i = 0; i < count; ++i) {
        skipBlanksAndComments();
        integer(vertex); // an absent index repeats the previous one
        // As for faces, this check lets addSubMeshes index renumbered by any skin vertex.
        if (vertex < 0 || vertex >= vertexCount) {
            return reject("skin vertex index " + std::to_string(vertex) + " out of range");
        }
        skin.vertexIndices[static_cast<size_t>(i)] = vertex;
        skipBlanks();
        literal(i + 1 < count ? "," : ";");
    }
    skin.weights.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        skipBlanksAndComments();
        if (!number(skin.weights[static_cast<size_t>(i)])) return reject("skin " + skin.name + " misses a weight");
        skipBlanks();
        literal(i + 1 < count ? "," : ";");
    }
    // The 16 offset values are separated by ',' and ended by ';', and a further ';' follows.
    for (int i = 0; i < 16; ++i) {
        skipBlanksAndComments();
        if (!number(skin.offset[i])) return reject("skin " + skin.name + " misses an offset value");
        skipBlanks();
        literal(i < 15 ? "," : ";");
    }
    literal(";");
    skipBlanksAndComments();
    return literal("}");
}

// Groups faces by material, then builds one sub-mesh per material that has triangles, with its own
// vertex numbering, 16-bit triangle indices, material and the part of each skin that falls inside
// it.
bool XLoader::addSubMeshes(XMeshData& mesh, const std::string& name, int32_t boneIndex, const char* meshAt)
{
    const int32_t materialSlots = mesh.hasMaterialList ? mesh.materialCount : 1;
    const int32_t faceCount = mesh.faceCount();

    // Faces grouped by material, in file order within each group; faces of no material are left out.
    std::vector<int32_t> groupStart(static_cast<size_t>(materialSlots) + 1, 0);
    std::vector<int64_t> triangles(static_cast<size_t>(materialSlots), 0);
    for (int32_t f = 0; f < faceCount; ++f) {
        const int32_t m = mesh.faceMaterials[static_cast<size_t>(f)];
        if (m < 0 || m >= materialSlots) continue;
        ++groupStart[static_cast<size_t>(m) + 1];
        const int32_t corners = mesh.faceStart[static_cast<size_t>(f) + 1] - mesh.faceStart[static_cast<size_t>(f)];
        // A face of k corners becomes k - 2 triangles; faces under 3 corners add none.
        if (corners >= 3) triangles[static_cast<size_t>(m)] += corners - 2;
    }
    for (size_t m = 0; m < static_cast<size_t>(materialSlots); ++m) groupStart[m + 1] += groupStart[m];
    std::vector<int32_t> grouped(static_cast<size_t>(groupStart.back()));
    {
        std::vector<int32_t> next(groupStart.begin(), groupStart.end() - 1);
        for (int32_t f = 0; f < faceCount; ++f) {
            const int32_t m = mesh.faceMaterials[static_cast<size_t>(f)];
            if (m >= 0 && m < materialSlots) grouped[static_cast<size_t>(next[static_cast<size_t>(m)]++)] = f;
        }
    }

    size_t subMeshes = 0;
    for (const int64_t count : triangles) subMeshes += count > 0 ? 1 : 0;
    size_t weightTotal = 0;
    for (const XSkinRead& skin : mesh.skins) weightTotal += skin.vertexIndices.size();
    // Dividing instead of multiplying keeps the test from overflowing; 1000 weights allow at most
    // 268435 sub-meshes.
    if (weightTotal > 0 && subMeshes > MaxSkinSplitWork / weightTotal) {
        return reject("skin weights too many for " + std::to_string(subMeshes) + " sub-meshes", meshAt);
    }

    // Original vertex to its number in the sub-mesh being built, -1 otherwise; every entry set for
    // a sub-mesh is put back to -1 before the next one or a rejection, so the array is all -1 at
    // the start of each.
    std::vector<int32_t> renumbered(static_cast<size_t>(mesh.vertexCount), -1);
    std::vector<int32_t> used;
    for (int32_t m = 0; m < materialSlots; ++m) {
        const int64_t triangleCount = triangles[static_cast<size_t>(m)];
        if (triangleCount == 0) continue;

        used.clear();
        // Sized to the triangle count found above, which written matches exactly once all faces of
        // the group are done.
        std::unique_ptr<uint16_t[]> indices(new uint16_t[static_cast<size_t>(triangleCount) * 3]);
        size_t written = 0;
        for (int32_t g = groupStart[static_cast<size_t>(m)]; g < groupStart[static_cast<size_t>(m) + 1]; ++g) {
            const int32_t f = grouped[static_cast<size_t>(g)];
            const int32_t* corner = &mesh.faceIndices[0] + mesh.faceStart[static_cast<size_t>(f)];
            const int32_t corners = mesh.faceStart[static_cast<size_t>(f) + 1] - mesh.faceStart[static_cast<size_t>(f)];
            // Vertices are numbered in first-seen order; corners of faces too small to form a
            // triangle are numbered here as well and so are carried into the sub-mesh.
            for (int32_t i = 0; i < corners; ++i) {
                int32_t& number = renumbered[static_cast<size_t>(corner[i])];
                if (number >= 0) continue;
                // 65536 vertices use numbers 0 to 65535, the most a 16-bit index holds, so one
                // vertex more cannot be numbered.
                if (used.size() == MaxSubMeshVertices) {
                    for (const int32_t v : used) renumbered[static_cast<size_t>(v)] = -1;
                    return reject("sub-mesh " + std::to_string(m) + " needs over 65536 vertices", meshAt);
                }
                number = static_cast<int32_t>(used.size());
                used.push_back(corner[i]);
            }
            // A fan from the first corner: corners c0 to c4 give (c0, c1, c2), (c0, c2, c3), (c0,
            // c3, c4).
            for (int32_t i = 2; i < corners; ++i) {
                indices[written++] = static_cast<uint16_t>(renumbered[static_cast<size_t>(corner[0])]);
                indices[written++] = static_cast<uint16_t>(renumbered[static_cast<size_t>(corner[i - 1])]);
                indices[written++] = static_cast<uint16_t>(renumbered[static_cast<size_t>(corner[i])]);
            }
        }

        std::unique_ptr<float[]> vertices(new float[used.size() * FloatsPerVertex]);
        for (size_t v = 0; v < used.size(); ++v) {
            std::copy_n(&mesh.vertices[static_cast<size_t>(used[v]) * FloatsPerVertex], FloatsPerVertex,
                &vertices[v * FloatsPerVertex]);
        }
        Mesh* subMesh = new Mesh;
        // Every sub-mesh of the mesh is added under the same name and bone, so findMesh returns
        // the first of them.
        model->addMesh(subMesh, name, boneIndex);
        subMesh->setVertices(static_cast<int32_t>(used.size()), std::move(vertices), PositionNormalUv);
        subMesh->setIndices(static_cast<int32_t>(written), std::move(indices));

        // Ambient takes a tenth of the diffuse red, green and blue; the specular and emissive
        // values read are not carried over.
        if (!mesh.materials.empty()) {
            const XMaterialRecord& record = mesh.materials[static_cast<size_t>(m)];
            base::Material& material = subMesh->material;
            material.diffuse = base::Colour(record.faceColour[0], record.faceColour[1], record.faceColour[2], record.faceColour[3]);
            material.ambient.r = 0.1f * record.faceColour[0];
            material.ambient.g = 0.1f * record.faceColour[1];
            material.ambient.b = 0.1f * record.faceColour[2];
            material.shininess = record.power;
            if (!record.textureFile.empty()) material.textures[0] = textureLookup(record.textureFile.c_str());
        }

        // Only the skin's entries whose vertices lie in this sub-mesh are kept, renumbered; a skin
        // on vertices 4 and 9, with only 9 here as number 2, gives a set holding index 2 with
        // vertex 9's weight.
        for (const XSkinRead& skin : mesh.skins) {
            size_t inside = 0;
            for (const int32_t v : skin.vertexIndices) inside += renumbered[static_cast<size_t>(v)] >= 0 ? 1 : 0;
            if (inside == 0) continue;
            auto set = std::make_unique<SkinWeightSet>();
            set->name = skin.name;
            std::copy_n(skin.offset, 16, set->offset);
            set->vertexIndices.reserve(inside);
            set->weights.reserve(inside);
            for (size_t i = 0; i < skin.vertexIndices.size(); ++i) {
                const int32_t number = renumbered[static_cast<size_t>(skin.vertexIndices[i])];
                if (number < 0) continue;
                set->vertexIndices.push_back(static_cast<uint16_t>(number));
                set->weights.push_back(skin.weights[i]);
            }
            if (verbose) std::printf("Adding skin %s with %zu weights\n", skin.name.c_str(), inside);
            subMesh->addSkinWeights(std::move(set));
        }
        if (verbose) {
            std::printf("XLoader: Mesh added with %zu vertices and %lld polygons\n", used.size(),
                static_cast<long long>(triangleCount));
        }
        for (const int32_t v : used) renumbered[static_cast<size_t>(v)] = -1;
    }
    return true;
}

} // namespace model
