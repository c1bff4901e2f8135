// Model playback: choosing a set and a range, moving the time, and posing and skinning at each new time.
#include "model/MeshBlend.h"
#include "model/PoseEvaluation.h"
#include "model/Skinning.h"
#include "model/XModel.h"

namespace model {

// The skeleton is posed from bone 0 at full weight under the current set, and then each entry with
// a bind source is re-skinned from that pose. Morph entries have no source and stay as made.
void XModel::poseAt(float t)
{
    if (skeleton) evaluate(*skeleton, current, 0, t, 1.0f);
    for (ModelEntry& entry : entries) {
        if (entry.source) skin(entry.mesh, entry.source, skeleton.get());
    }
}

void XModel::setTime(float t)
{
    // Asking for the time already shown does no posing or skinning.
    if (t == time) return;
    poseAt(t);
    time = t;
}

void XModel::play(float rangeStart, float rangeEnd, bool looped)
{
    // The model is re-posed only when the range changes and the time is not already at its start.
    // Playing the same range again keeps the current time.
    if (!(rangeStart == start && rangeEnd == end) && time != rangeStart) {
        poseAt(rangeStart);
        time = rangeStart;
    }
    start = rangeStart;
    end = rangeEnd;
    loop = looped;
}

void XModel::playAnimation(const char* name, bool looped)
{
    setCurrent(animation(name));
    int32_t first = 0;
    int32_t last = 0;
    // Without a set the range is 0 to 0, and advance then holds the time at 0.
    if (current) current->timeRange(first, last);
    play(static_cast<float>(first), static_cast<float>(last), looped);
}

void XModel::playAnimation(const char* name, float rangeStart, float rangeEnd, bool looped)
{
    setCurrent(animation(name));
    play(rangeStart, rangeEnd, looped);
}

void XModel::advance(float seconds)
{
    // A forward range moves time up, and a reversed range (start after end) moves it down. For
    // example, with start 0, end 10, time 9 and a step of 3, d is 12: a loop gives 2 and no loop
    // stops at 10. Stepping back past the start wraps by the range length even without looping.
    const float s = start;
    const float e = end;
    // An empty range (start equals end) pins the time at start.
    float next = s;
    if (s < e) {
        const float d = time + seconds * speed;
        if (d > e) {
            next = loop ? d - (e - s) : e;
        } else if (d < s) {
            next = d + (e - s);
        } else {
            next = d;
        }
    } else if (s > e) {
        const float d = time - seconds * speed;
        if (d < e) {
            next = loop ? d + (s - e) : e;
        } else if (d > s) {
            next = d - (s - e);
        } else {
            next = d;
        }
    }
    if (next == time) return;
    poseAt(next);
    time = next;
}

void XModel::addDerivedEntry(Mesh* mesh, Mesh* source, int32_t boneIndex)
{
    // The entry holds one reference to each mesh, so a bind source outlives its hiding and stays
    // readable for skinning.
    mesh->retain();
    if (source) source->retain();
    ModelEntry entry;
    entry.mesh = mesh;
    entry.source = source;
    entry.bone = boneIndex;
    entries.push_back(entry);
}

void XModel::addSkinnedMesh(Mesh* bindMesh)
{
    if (!bindMesh) return;
    // The first skin is made without a skeleton. The bind mesh is hidden so that only the skinned
    // copy is drawn.
    Mesh* skinned = skin(nullptr, bindMesh, nullptr);
    for (ModelEntry& entry : entries) {
        if (entry.mesh == bindMesh) entry.hidden = 1;
    }
    addDerivedEntry(skinned, bindMesh, 0);
}

void XModel::addMorph(Mesh* a, Mesh* b, float fraction, int32_t boneIndex)
{
    if (!a || !b) return;
    // The morph blends positions and normals only, and is never re-blended because its entry has
    // no source.
    Mesh* morph = blend(nullptr, a, b, fraction, BlendPositions);
    for (ModelEntry& entry : entries) {
        if (entry.mesh == a || entry.mesh == b) entry.hidden = 1;
    }
    addDerivedEntry(morph, nullptr, boneIndex);
}

} // namespace model
