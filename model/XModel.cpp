// Model entries, the animation table and instancing by copy.
#include "model/XModel.h"


namespace model {

// Named animations are not copied, and current is shared through setCurrent, which adds a
// reference.
XModel::XModel(const XModel& other)
    : start(other.start), end(other.end), time(other.time), speed(other.speed), loop(other.loop)
{
    if (other.skeleton) skeleton = std::make_unique<Skeleton>(*other.skeleton);
    entries.reserve(other.entries.size());
    for (const ModelEntry& entry : other.entries) {
        ModelEntry copy = entry;
        // Skinned entries get a mesh of their own and an extra reference on the shared source;
        // other entries share the mesh, which gains a reference below.
        if (entry.source) {
            // The copy deforms its own vertices from the shared bind pose.
            copy.mesh = new Mesh(*entry.mesh, true, false);
            copy.source->retain();
        }
        copy.mesh->retain();
        entries.push_back(copy);
    }
    setCurrent(other.current);
}

// Lets go of each reference the model holds.
XModel::~XModel()
{
    for (ModelEntry& entry : entries) {
        entry.mesh->release();
        if (entry.source) entry.source->release();
    }
    for (AnimationSet* set : animationSets) set->release();
    if (current) current->release();
}

void XModel::addMesh(Mesh* mesh, const std::string& name, int32_t boneIndex)
{
    mesh->retain();
    ModelEntry entry;
    entry.mesh = mesh;
    entry.name = name;
    entry.bone = boneIndex;
    entries.push_back(entry);
}

Mesh* XModel::mesh(int32_t entryIndex) const
{
    return entryIndex >= 0 && entryIndex < count() ? entries[static_cast<size_t>(entryIndex)].mesh : nullptr;
}

Mesh* XModel::findMesh(const std::string& name) const
{
    for (const ModelEntry& entry : entries) {
        if (entry.name == name) return entry.mesh;
    }
    return nullptr;
}

bool XModel::isHidden(const Mesh* mesh) const
{
    for (const ModelEntry& entry : entries) {
        if (entry.mesh == mesh) return entry.hidden != 0;
    }
    return false;
}

void XModel::setHidden(const Mesh* mesh, bool hidden)
{
    for (ModelEntry& entry : entries) {
        // Every entry with that mesh changes, while isHidden reports the first one.
        if (entry.mesh == mesh) entry.hidden = hidden ? 1 : 0;
    }
}

void XModel::addAnimation(const std::string& name, AnimationSet* set)
{
    // Replacing lets go of the old set's reference, and the name keeps its position.
    if (animations.contains(name)) {
        AnimationSet*& slot = animationSets[animations.find(name)];
        slot->release();
        slot = set;
        return;
    }
    animations.set(name, static_cast<uint32_t>(animationSets.size()));
    animationSets.push_back(set);
}

AnimationSet* XModel::animation(const char* name) const
{
    if (!name) return animations.used() > 0 ? animationSets[animations.first()] : nullptr;
    if (!animations.contains(name)) return nullptr;
    return animationSets[animations.find(name)];
}

// Retaining before releasing keeps a set passed in again from being let go before it is retained.
void XModel::setCurrent(AnimationSet* set)
{
    if (set) set->retain();
    if (current) current->release();
    current = set;
}

} // namespace model
