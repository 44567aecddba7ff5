#pragma once
// The transforms an animation player moves, each with the rest pose it had before the player first
// moved it. Shared by Animator and Animation; not a component.
//
// A target's pose is its rest pose plus the weighted offsets of the clips playing: rest position +
// offset, rest rotation turned by the offset. A clip that has no keys for a target counts as no offset
// there, so a cross-fade eases targets in from rest and out back to rest. A target that no clip being
// applied animates is put back at rest once and then left to the game. A target path that names no
// child writes one error line and is skipped.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <vector>

#include "host/anim/AnimationClip.h"
#include "host/core/Handle.h"

namespace gm {

class SceneObject;

class MotionRig {
public:
    struct Layer {
        AnimationClip* clip;
        double seconds;  // into the clip (already wrapped or held)
        float weight;    // >= 0; the layers' weights are normalised (all 0: the rest pose)
    };

    // Poses every target of `layers` (paths from `owner`). withRoot false skips the target "" (the
    // owner itself), which the Animator moves by root motion instead.
    void apply(SceneObject& owner, std::span<const Layer> layers, bool withRoot);

private:
    struct Bone {
        std::string path;
        ObjectRef object;
        glm::vec3 restPosition;
        glm::quat restRotation;
        bool held = false;    // posed by the rig since it last went back to rest
        bool driven = false;  // by the layers of this apply
        // This apply's blend, and the offset of the layer being blended.
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        AnimationClip::Offset offset;
    };
    // The bone of each of a clip's tracks (-1: a target that names no child), looked up by path
    // the first time the clip is applied.
    struct ClipBones {
        Ref<AnimationClip> clip;
        std::vector<int> bones;
    };
    int bone(SceneObject& owner, const std::string& path);  // index in bones_, -1 when missing
    const std::vector<int>& bonesOf(SceneObject& owner, AnimationClip& clip);

    std::vector<Bone> bones_;  // once met, a target keeps its place, so the clips' lists stay good
    std::vector<ClipBones> clips_;
    std::vector<int> driven_;  // apply's working list, kept for reuse
    std::vector<std::string> reportedMissing_;
};

// The object at `path` below `owner` ("" is the owner, "Arm/Hand" a grandchild); nullptr when missing.
SceneObject* findByPath(SceneObject& owner, const std::string& path);

}  // namespace gm
