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

#include "host/core/Handle.h"

namespace gm {

class AnimationClip;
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
        bool driven;
    };
    struct Blend {
        int bone;
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };
    int bone(SceneObject& owner, const std::string& path);  // index in bones_, -1 when missing

    std::vector<Bone> bones_;
    std::vector<Blend> blends_;              // apply's working lists, kept for reuse
    std::vector<const std::string*> paths_;  // track targets of the layers being applied
    std::vector<std::string> reportedMissing_;
};

// The object at `path` below `owner` ("" is the owner, "Arm/Hand" a grandchild); nullptr when missing.
SceneObject* findByPath(SceneObject& owner, const std::string& path);

}  // namespace gm
