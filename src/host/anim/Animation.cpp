/*
 * Plays clips by name as a list of layers, each with its own elapsed ticks, weight and fade rate.
 * Starting or fading a clip edits that list; the late update then advances the layers, gathers the
 * events they passed, poses the targets through the rig and drops the layers that are done. Events
 * are called last, from a local list, because a handler may start or stop clips or destroy this
 * component.
 */
#include "host/anim/Animation.h"

#include <algorithm>

#include "host/core/Host.h"

namespace gm {

GM_REGISTER(Animation, "Animation", Component) {
    t.field<&Animation::clip>("clip")
        .field<&Animation::playAutomatically>("playAutomatically")
        .method<&Animation::play>("Play")
        .method<&Animation::crossFadeByName>("CrossFade")
        .method<&Animation::stop>("Stop");
}

AnimationClip* Animation::findClip(const std::string& name) const {
    AnimationClip* found = nullptr;
    for (AnimationClip* c : object().getComponents<AnimationClip>())
        if (c->name == name) {
            found = c;
            break;
        }
    if (!found) {
        host().log().error("Animation on '" + object().path() + "': no clip named '" + name + "'");
        return nullptr;
    }
    if (const std::string& problem = found->problem(); !problem.empty()) {
        host().log().error("Animation on '" + object().path() + "': clip '" + name +
                           "' cannot play: " + problem);
        return nullptr;
    }
    return found;
}

bool Animation::play(const std::string& name) {
    AnimationClip* found = findClip(name);
    if (!found) return false;
    started_ = true;
    layers_.assign(1, Layer{found});
    pose();
    return true;
}

bool Animation::crossFade(const std::string& name, float seconds) {
    // The negated test also sends a negative or NaN duration to play(), so the division below has
    // a positive divisor.
    if (!(seconds > 0)) return play(name);
    AnimationClip* found = findClip(name);
    if (!found) return false;
    started_ = true;
    // A layer of this clip that is already fading out is not taken up again. A second one starts
    // from 0 beside it, which is why weight() adds up layers of the same name.
    auto in = std::find_if(layers_.begin(), layers_.end(),
                           [&](const Layer& l) { return l.clip == found && l.fadeRate >= 0; });
    if (in == layers_.end()) in = layers_.insert(layers_.end(), Layer{found, 0, 0, 0});
    // Over 0.5 seconds the rates are +2 and -2 per second, so after 0.25 seconds a new clip and a
    // lone old one both weigh 0.5.
    for (Layer& l : layers_) l.fadeRate = (&l == &*in ? 1 : -1) / seconds;
    return true;
}

void Animation::stop() {
    layers_.clear();
}

bool Animation::isPlaying(const std::string& name) const {
    return std::any_of(layers_.begin(), layers_.end(),
                       [&](const Layer& l) { return l.clip && l.clip->name == name; });
}

float Animation::weight(const std::string& name) const {
    float w = 0;
    for (const Layer& l : layers_)
        if (l.clip && l.clip->name == name) w += l.weight;
    return w;
}

void Animation::pose() {
    poseLayers_.clear();  // kept between frames: posing allocates nothing once it has grown
    for (const Layer& l : layers_)
        if (AnimationClip* c = l.clip.get()) poseLayers_.push_back({c, c->localTime(l.elapsed), l.weight});
    rig_.apply(object(), poseLayers_, true);
}

void Animation::onLateUpdate() {
    if (!started_ && playAutomatically && !clip.empty()) play(clip);
    // This is set even when there was nothing to play, so turning playAutomatically on after the
    // first late update starts nothing.
    started_ = true;  // a missing automatic clip is reported once, not every frame
    std::erase_if(layers_, [](const Layer& l) { return !l.clip; });
    // Posing with no layers would make the rig send its targets back to rest; returning here keeps
    // the last pose.
    if (layers_.empty()) return;

    const double dt = host().clock().deltaTime();
    const std::int64_t ticks = secondsToTicks(dt);
    std::vector<EventBinding> events;
    for (Layer& l : layers_) {
        const std::int64_t from = l.elapsed;
        l.elapsed += ticks;
        // Stopping exactly at the length makes the last pose the clip's end and still reaches an
        // event placed there.
        if (!l.clip->loop) l.elapsed = std::min(l.elapsed, l.clip->lengthTicks());
        l.weight = std::clamp(l.weight + static_cast<float>(l.fadeRate * dt), 0.0f, 1.0f);
        l.clip->dueEvents(from, l.elapsed, events);
    }
    pose();
    // Clips that reached their end, or faded out, stop; their targets keep the pose just set.
    std::erase_if(layers_, [](const Layer& l) {
        return (l.fadeRate < 0 && l.weight <= 0) || (!l.clip->loop && l.elapsed >= l.clip->lengthTicks());
    });
    for (const EventBinding& e : events) {
        host().call(e);
        if (destroyed()) return;
    }
}

}  // namespace gm
