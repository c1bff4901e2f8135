// The model viewer's scene: one loaded model framed, lit, played looped and flown around.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/SceneState.h"
#include "model/XModel.h"

namespace viewer {

class ViewerState : public base::SceneState {
public:
    // Keys of the viewer, besides the camera's flight keys and Escape.
    static const int SkeletonKey; // K: show or hide the skeleton
    static const int PauseKey;    // Space: pause or resume the animation
    static const int NextSetKey;  // N: play the next animation set

    // Takes the model: skins its skinned meshes, frames it from its bind pose and plays its first set looped.
    explicit ViewerState(std::unique_ptr<model::XModel> model);

    void update(float dt) override;
    void renderScene() override;

    const model::XModel& model() const { return *model_; }
    bool showSkeleton = false;
    bool paused = false;
    // Lit only when every mesh drawn has normals.
    bool lit = false;
    // The names of the animation sets, in the order the file gave them.
    std::vector<std::string> setNames;
    size_t playing = 0;

private:
    void playSet(size_t index);

    std::unique_ptr<model::XModel> model_;
    float moveSpeed_ = 1.0f;
};

} // namespace viewer
