// The .x reader's file handling, header, top level, templates, frames and frame matrices.
#include "model/XLoader.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/ResourceLocation.h"
#include "model/XModel.h"

namespace model {

namespace {

// Deeper frames or skipped objects are refused, which keeps the reader's recursion off the stack's end.
constexpr int32_t MaxNesting = 256;

} // namespace

bool XLoader::verbose = false;
bool XLoader::lenient = false;

XLoader::XLoader(const char* text_) : XTokens(text_) {}

std::unique_ptr<XModel> XModel::LoadFile(const char* fileName)
{
    char found[base::ResourcePathSize];
    // When findResource locates the file, its path is used; otherwise the name is opened as given.
    const char* path = base::findResource(fileName, found) ? found : fileName;
    FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    // A directory opens too, but has no size to read.
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    // The size comes from the end position reached by the seek above; the file is then rewound to
    // read it.
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    // One extra byte holds the terminator, placed after the bytes actually read, which may be
    // fewer than the size.
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size) + 1]);
    const size_t read = std::fread(buffer.get(), 1, static_cast<size_t>(size), file);
    buffer[read] = '\0';
    std::fclose(file);
    // The loader points into the buffer, which stays alive until Load has returned.
    XLoader loader(buffer.get());
    return Load(loader);
}

std::unique_ptr<XModel> XModel::Load(XLoader& loader)
{
    if (!loader.readHeader()) return nullptr;
    auto model = std::make_unique<XModel>();
    // The readers reach the model through this pointer only while the text is read; it is cleared
    // before the model is returned or freed.
    loader.model = model.get();
    bool unaccepted = false;
    std::string unacceptedName;
    // A reader can record a rejection yet let the passes finish, so success also requires that no
    // rejection is set.
    const bool read = loader.readTopLevel(unaccepted, unacceptedName) && !loader.rejected();
    loader.model = nullptr;
    if (read) return model;

    // A rejection is printed even when verbose is off, and it takes precedence over the unaccepted
    // type.
    if (loader.rejected()) {
        std::printf("XLoader: %s on line %d\n", loader.rejection.c_str(), loader.lineOf(loader.rejectedAt));
    } else if (unaccepted && XLoader::verbose) {
        std::printf("XLoader::%s on line %d\n", unacceptedName.c_str(), loader.lineOf(loader.cursor));
    }
    if (XLoader::verbose) std::printf("XModel::Load Error\n");
    return nullptr;
}

bool XLoader::readHeader()
{
    if (!literal("xof ")) return false;
    if (bytesLeft() < 4) return false;
    cursor += 4; // the format version, whatever it is
    return literal("txt 0032");
}

bool XLoader::readTopLevel(bool& unaccepted, std::string& unacceptedName)
{
    // A single pass can read several objects, one for each keyword in turn. A pass that moved the
    // cursor but matched nothing goes round again; the check at the bottom stops a pass that
    // consumed nothing.
    for (;;) {
        const char* passStart = cursor;
        skipBlanksAndComments();
        if (keyword("template") && !readTemplate()) return false;
        if (keyword("Frame") && !readFrame(nullptr, 0)) return false;
        if (keyword("Mesh") && !readMesh(0)) return false;
        if (keyword("AnimationSet") && !readAnimationSet()) return false;
        if (atEnd()) return true;
        if (rejected()) return false;

        const char* typeStart = cursor;
        std::string type;
        if (name(type)) {
            // A name that begins with a quote is a string, not an object type, so it is never
            // skipped or read as a material.
            if (lenient && type == "Material" && typeStart[0] != '"') {
                if (!readNamedMaterial()) return false;
                continue;
            }
            if (lenient && typeStart[0] != '"' && skipDataObject()) continue;
            unaccepted = true;
            unacceptedName = type;
            return false;
        }
        if (cursor == passStart) return false;
    }
}

// Nested braces are not counted: the skip stops at the first '}'. When no '}' remains, the cursor
// is left at the end.
bool XLoader::skipToClosingBrace()
{
    while (cursor < end && *cursor != '}') ++cursor;
    if (cursor == end) return false;
    ++cursor;
    return true;
}

bool XLoader::readTemplate()
{
    skipBlanks();
    std::string templateName;
    // The result of name() is ignored, so an anonymous template is read with an empty name.
    name(templateName);
    skipBlanks();
    if (verbose) std::printf("XLoader::template %s\n", templateName.c_str());
    if (!literal("{")) return false;
    return skipToClosingBrace();
}

bool XLoader::readFrame(Skeleton* skeleton, int32_t parentIndex)
{
    skipBlanks();
    std::string frameName;
    name(frameName);
    skipBlanks();
    if (!literal("{")) return false;

    // With a null skeleton the frame is top level. The first such frame creates the skeleton. In
    // lenient mode, a later one first moves the bones under a new bone 0, and then, because
    // parentIndex is 0, hangs itself under that bone.
    if (!skeleton) {
        if (model->skeleton) {
            // Replacing the skeleton would strand the bone numbers of what was read before.
            if (!lenient) return reject("second top-level frame");
            if (!addedRoot_) addRootBone();
        } else {
            model->skeleton = std::make_unique<Skeleton>();
        }
        skeleton = model->skeleton.get();
    }
    if (frameDepth_ >= MaxNesting) return reject("frames nested too deep");
    ++frameDepth_;
    struct DepthGuard {
        int32_t& depth;
        ~DepthGuard() { --depth; }
    } guard{frameDepth_};

    const int32_t index = skeleton->addBone(parentIndex, frameName);
    if (verbose) std::printf("XLoader::readFrame %s [%d]\n", frameName.c_str(), index);

    for (;;) {
        const char* passStart = cursor;
        skipBlanksAndComments();
        if (keyword("FrameTransformMatrix")) {
            base::Mat4 matrix;
            if (!readMatrix(matrix)) return false;
            skeleton->setLocalMatrix(index, matrix);
        } else if (keyword("Frame")) {
            if (!readFrame(skeleton, index)) return false;
        } else if (keyword("Mesh")) {
            if (!readMesh(index)) return false;
        } else if (literal("}")) {
            return true;
        } else if (atEnd()) {
            return false;
        } else if (lenient) {
            const char* typeStart = cursor;
            std::string type;
            if (name(type) && typeStart[0] != '"' && skipDataObject()) continue;
            if (rejected()) return false;
            // Restoring the cursor makes the progress check below see a pass that consumed
            // nothing.
            cursor = typeStart;
        }
        // A pass that consumed nothing ends the loop and returns true, which keeps it from
        // spinning.
        if (cursor == passStart) return true;
    }
}

// The sixteen numbers fill m[0] to m[15] in file order, separated by commas, with a ';' after the
// last. decompose later reads the translation from 12 to 14.
bool XLoader::readMatrix(base::Mat4& matrix)
{
    skipBlanks();
    if (!literal("{")) return false;
    skipBlanksAndComments();
    for (int i = 0; i < 16; ++i) {
        if (!number(matrix.m[i])) return false;
        skipBlanks();
        if (!literal(i < 15 ? "," : ";")) return false;
        skipBlanksAndComments();
    }
    // The second semicolon is optional, since the result is not checked.
    literal(";");
    skipBlanksAndComments();
    return literal("}");
}

// Braces are counted, and quoted strings are passed over so that braces inside them do not count.
// For example, "Foo { a { b } }" goes to depth 1, 2, 1 and then 0. Running out of text restores
// the cursor. Too deep a nesting rejects and leaves the cursor where it stopped.
bool XLoader::skipDataObject()
{
    const char* start = cursor;
    skipBlanksAndComments();
    std::string ignored;
    name(ignored);
    skipBlanksAndComments();
    if (!literal("{")) {
        cursor = start;
        return false;
    }
    int32_t depth = 1;
    while (depth > 0) {
        if (atEnd()) {
            cursor = start;
            return false;
        }
        const char c = *cursor++;
        if (c == '{') {
            if (++depth > MaxNesting) return reject("objects nested too deep");
        } else if (c == '}') {
            --depth;
        } else if (c == '"') {
            while (cursor < end && *cursor != '"') ++cursor;
            if (cursor < end) ++cursor;
        }
    }
    return true;
}

bool XLoader::readNamedMaterial()
{
    XMaterialRecord material;
    if (!readMaterial(material)) return false;
    // A later material with the same name replaces the earlier one.
    namedMaterials_[material.name] = material;
    return true;
}

void XLoader::addRootBone()
{
    addedRoot_ = true;
    Skeleton& skeleton = *model->skeleton;
    Bone root;
    root.index = 0;
    for (Bone& bone : skeleton.bones) {
        // A root, whose parent is its own index, is moved under the new bone 0. Any other bone
        // keeps its parent, shifted by one. For example, bones 0 (parent 0) and 1 (parent 0)
        // become 1 (parent 0) and 2 (parent 1).
        bone.parent = bone.index == bone.parent ? 0 : bone.parent + 1;
        ++bone.index;
    }
    skeleton.bones.insert(skeleton.bones.begin(), root);
    skeleton.storedLocal.insert(skeleton.storedLocal.begin(), base::Mat4());
    skeleton.cursors.insert(skeleton.cursors.begin(), {0, 0, 0});
    // Every name's index is shifted so that the names still reach the same bones.
    skeleton.boneIndex.forEach([](const std::string&, uint32_t& value) { ++value; });
    // Entries on bone 0 stay in model space; the others follow their bone.
    for (ModelEntry& entry : model->entries) {
        if (entry.bone > 0) ++entry.bone;
    }
    for (AnimationSet* set : model->animationSets) {
        // Tracks are numbered by bone, so an empty track at the front moves each track to its
        // bone's new index.
        if (!set->tracks.empty()) set->tracks.insert(set->tracks.begin(), AnimationTrack());
    }
}

bool XLoader::countFits(int32_t count, size_t minBytes, const char* what, const char* at)
{
    if (!at) at = cursor;
    if (count < 0) return reject(std::string(what) + " count " + std::to_string(count) + " is negative", at);
    // Dividing the space left avoids overflowing count times minBytes. For example, with 1000
    // bytes left and 13 bytes per record, at most 76 records fit, so a count of 100 is rejected.
    if (static_cast<size_t>(count) > bytesLeft() / minBytes) {
        return reject(std::string(what) + " count " + std::to_string(count) + " exceeds the file", at);
    }
    return true;
}

} // namespace model
