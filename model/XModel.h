// A loaded model: mesh entries placed on a skeleton's bones, and the named animation sets that move them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/AnimationSet.h"
#include "model/Mesh.h"
#include "model/NameTable.h"
#include "model/Skeleton.h"

namespace model {

class XLoader;

struct ModelEntry {
    Mesh* mesh = nullptr;   // one reference held
    Mesh* source = nullptr; // bind-pose mesh of a skinned entry, one reference held; null otherwise
    int32_t hidden = 0;
    std::string name;
    int32_t bone = 0; // 0: drawn in model space
};

class XModel {
public:
    XModel() = default;
    // A further instance: its own skeleton and deformed vertices, the same meshes otherwise, no named
    // animations, the current set shared.
    XModel(const XModel& other);
    XModel& operator=(const XModel&) = delete;
    ~XModel();

    // Reads a text .x file found through the resource locations, or null.
    static std::unique_ptr<XModel> LoadFile(const char* fileName);
    // Reads one whole text, or null.
    static std::unique_ptr<XModel> Load(XLoader& loader);

    void addMesh(Mesh* mesh, const std::string& name, int32_t boneIndex);
    // Null past the end.
    Mesh* mesh(int32_t entryIndex) const;
    // The mesh of the first entry of that name, or null.
    Mesh* findMesh(const std::string& name) const;
    bool isHidden(const Mesh* mesh) const;
    void setHidden(const Mesh* mesh, bool hidden);

    // Stores the set under the name, taking over the caller's reference; a set already stored under it is
    // let go.
    void addAnimation(const std::string& name, AnimationSet* set);
    // Null name: the set of the first occupied slot. Null when there is none.
    AnimationSet* animation(const char* name = nullptr) const;

    int32_t count() const { return static_cast<int32_t>(entries.size()); }
    // Sets the current animation set, holding a reference to it.
    void setCurrent(AnimationSet* set);

    // Playback. Every change of time poses the skeleton with the current set and skins the skinned entries.
    void setTime(float t);
    // Stores the range; a new range moves the time to its start first. A range already set is not restarted.
    void play(float rangeStart, float rangeEnd, bool looped);
    // The named set (the first one without a name; none when absent) over its whole time range.
    void playAnimation(const char* name, bool looped);
    void playAnimation(const char* name, float rangeStart, float rangeEnd, bool looped);
    // Moves the time by seconds times speed through the range: forwards, or backwards when the range
    // starts after its end; wrapping by one range length when looped, else stopping at the end.
    void advance(float seconds);
    void setSpeed(float ticksPerSecond) { speed = ticksPerSecond; }

    // Adds an entry drawing a copy of the bind mesh skinned in model space, and hides the bind mesh.
    void addSkinnedMesh(Mesh* bindMesh);
    // Adds an entry drawing a blend of the two meshes by the fraction, placed on the bone, and hides theirs.
    void addMorph(Mesh* a, Mesh* b, float fraction, int32_t boneIndex);

    // Draws every entry that is not hidden, placed on its bone unless that bone is 0.
    void draw() const;

    std::vector<ModelEntry> entries;
    std::unique_ptr<Skeleton> skeleton;
    NameTable animations; // name to position in animationSets
    std::vector<AnimationSet*> animationSets; // one reference held on each
    AnimationSet* current = nullptr;          // one reference held
    float start = 0.0f;
    float end = 0.0f;
    float time = 0.0f;
    float speed = 30.0f;
    bool loop = false;

private:
    void poseAt(float t);
    void addDerivedEntry(Mesh* mesh, Mesh* source, int32_t boneIndex);
};

} // namespace model
