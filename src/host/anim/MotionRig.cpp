#include "host/anim/MotionRig.h"

#include <algorithm>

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
    const Transform& t = found->transform();
    Bone fresh{path, found, t.localPosition(), t.localRotation(), false};
    if (it != bones_.end()) {
        *it = fresh;
        return static_cast<int>(it - bones_.begin());
    }
    bones_.push_back(fresh);
    return static_cast<int>(bones_.size()) - 1;
}

void MotionRig::apply(SceneObject& owner, std::span<const Layer> layers, bool withRoot) {
    for (Bone& b : bones_) b.driven = false;
    float total = 0;
    for (const Layer& l : layers) total += l.weight;

    // Each layer's tracks, then the bones they reach, blended in layer order. The lists are kept
    // between frames, so a playing animation allocates nothing once they have grown.
    std::vector<Blend>& blends = blends_;
    std::vector<const std::string*>& paths = paths_;
    blends.clear();
    paths.clear();
    for (const Layer& l : layers)
        for (const auto& track : l.clip->tracks())
            if ((withRoot || !track.target.empty()) &&
                std::none_of(paths.begin(), paths.end(),
                             [&](const std::string* p) { return *p == track.target; }))
                paths.push_back(&track.target);
    for (const std::string* path : paths)
        if (int b = bone(owner, *path); b >= 0) blends.push_back({b});

    if (total > 0) {
        for (Blend& blend : blends) {
            float soFar = 0;
            for (const Layer& l : layers) {
                if (!(l.weight > 0)) continue;
                AnimationClip::Offset offset;
                for (const auto& track : l.clip->tracks())
                    if (track.target == bones_[blend.bone].path)
                        offset = AnimationClip::sample(track, l.seconds);
                const float w = l.weight / total;
                blend.position += w * offset.position;
                soFar += l.weight;
                blend.rotation = glm::slerp(blend.rotation, offset.rotation, l.weight / soFar);
            }
        }
    }

    for (Blend& blend : blends) {
        Bone& b = bones_[blend.bone];
        b.driven = true;
        Transform& t = b.object->transform();
        t.setLocalPosition(b.restPosition + blend.position);
        t.setLocalRotation(b.restRotation * blend.rotation);
    }
    // Targets of earlier clips that nothing animates now go back to rest, once, and are let go.
    for (auto it = bones_.begin(); it != bones_.end();) {
        if (it->object && !it->driven) {
            Transform& t = it->object->transform();
            t.setLocalPosition(it->restPosition);
            t.setLocalRotation(it->restRotation);
        }
        if (it->object && it->driven) {
            ++it;
        } else {
            it = bones_.erase(it);
        }
    }
}

}  // namespace gm
