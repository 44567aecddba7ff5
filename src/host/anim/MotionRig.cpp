#include "host/anim/MotionRig.h"

#include <algorithm>
#include <utility>

#include "host/anim/AnimationClip.h"
#include "host/core/Host.h"
#include "host/core/SceneObject.h"

namespace gm {

SceneObject* findByPath(SceneObject& owner, const std::string& path) {
    SceneObject* at = &owner;
    std::size_t start = 0;
    while (at && start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        at = at->findChild(std::string_view(path).substr(start, slash - start));
        start = slash + 1;
    }
    return at;
}

int MotionRig::bone(SceneObject& owner, const std::string& path) {
    auto it = std::find_if(bones_.begin(), bones_.end(), [&](const Bone& b) { return b.path == path; });
    if (it != bones_.end() && it->object) return static_cast<int>(it - bones_.begin());
    // First use, or the target was destroyed and may have been replaced: look it up again.
    SceneObject* found = findByPath(owner, path);
    if (!found) {
        // A misspelt target in the level data: said once, and the rest of the motion still plays.
        if (std::find(reportedMissing_.begin(), reportedMissing_.end(), path) == reportedMissing_.end()) {
            reportedMissing_.push_back(path);
            owner.host().log().error("animation on '" + owner.path() + "': no child at '" + path +
                                     "' to move; that target is skipped");
        }
        return -1;
    }
    Bone fresh;
    fresh.path = path;
    fresh.object = found;
    if (it != bones_.end()) {
        *it = fresh;
        return static_cast<int>(it - bones_.begin());
    }
    bones_.push_back(fresh);
    return static_cast<int>(bones_.size()) - 1;
}

const std::vector<int>& MotionRig::bonesOf(SceneObject& owner, AnimationClip& clip) {
    auto it =
        std::find_if(clips_.begin(), clips_.end(), [&](const ClipBones& c) { return c.clip.get() == &clip; });
    if (it == clips_.end()) {
        std::erase_if(clips_, [](const ClipBones& c) { return !c.clip; });
        ClipBones fresh{&clip, {}};
        for (const auto& track : clip.tracks()) fresh.bones.push_back(bone(owner, track.target));
        clips_.push_back(std::move(fresh));
        return clips_.back().bones;
    }
    // A target destroyed since, or missing before, is looked for again (a replaced part).
    const auto& tracks = clip.tracks();
    for (std::size_t i = 0; i < it->bones.size(); ++i) {
        int& b = it->bones[i];
        if (b < 0 || !bones_[static_cast<std::size_t>(b)].object) b = bone(owner, tracks[i].target);
    }
    return it->bones;
}

void MotionRig::apply(SceneObject& owner, std::span<const Layer> layers, bool withRoot) {
    float total = 0;
    for (const Layer& l : layers) total += l.weight;

    // The bones the layers' tracks reach.
    driven_.clear();
    for (const Layer& l : layers) {
        const std::vector<int>& map = bonesOf(owner, *l.clip);
        const auto& tracks = l.clip->tracks();
        for (std::size_t i = 0; i < map.size(); ++i) {
            if (map[i] < 0 || (!withRoot && tracks[i].target.empty())) continue;
            Bone& b = bones_[static_cast<std::size_t>(map[i])];
            if (b.driven) continue;
            b.driven = true;
            b.position = glm::vec3(0);
            b.rotation = glm::quat(1, 0, 0, 0);
            driven_.push_back(map[i]);
        }
    }

    // Blended in layer order; a layer without keys for a bone counts as no offset there.
    if (total > 0) {
        float soFar = 0;
        for (const Layer& l : layers) {
            if (!(l.weight > 0)) continue;
            for (int b : driven_) bones_[static_cast<std::size_t>(b)].offset = {};
            const std::vector<int>& map = bonesOf(owner, *l.clip);
            const auto& tracks = l.clip->tracks();
            for (std::size_t i = 0; i < map.size(); ++i)
                if (map[i] >= 0)
                    bones_[static_cast<std::size_t>(map[i])].offset =
                        AnimationClip::sample(tracks[i], l.seconds);
            const float w = l.weight / total;
            soFar += l.weight;
            for (int b : driven_) {
                Bone& bone = bones_[static_cast<std::size_t>(b)];
                bone.position += w * bone.offset.position;
                bone.rotation = glm::slerp(bone.rotation, bone.offset.rotation, l.weight / soFar);
            }
        }
    }

    for (Bone& b : bones_) {
        const bool driven = std::exchange(b.driven, false);
        if (!b.object) continue;
        Transform& t = b.object->transform();
        if (driven) {
            if (!b.held) {  // the rest pose is where the target stands when the rig first takes it
                b.restPosition = t.localPosition();
                b.restRotation = t.localRotation();
                b.held = true;
            }
            t.setLocalPosition(b.restPosition + b.position);
            t.setLocalRotation(b.restRotation * b.rotation);
        } else if (b.held) {
            // A target of earlier clips that nothing animates now goes back to rest, once, and is let go.
            t.setLocalPosition(b.restPosition);
            t.setLocalRotation(b.restRotation);
            b.held = false;
        }
    }
}

}  // namespace gm
