/*
 * Plays one clip at a time as the current state and changes it by direct calls, by rules on bool
 * parameters or by the clip's `next`. All of these go through play(), which resets the playback
 * fields together and poses the first frame at once. The late update enters the default state if
 * nothing was played before, then advances the clip, poses it, moves the root if asked and calls
 * the due events. The rig is told to leave the object's own transform alone, because only
 * moveRoot() may change it here.
 */
#include "host/anim/Animator.h"

#include <cctype>
#include <cmath>

#include "host/core/Host.h"

namespace gm {

GM_REGISTER(Animator, "Animator", Component) {
    t.field<&Animator::defaultState>("defaultState")
        .field<&Animator::rules>("rules")
        .field<&Animator::applyRootMotion>("applyRootMotion")
        .method<&Animator::play>("Play")
        .method<&Animator::stop>("Stop");
}

AnimationClip* Animator::findState(const std::string& name) const {
    AnimationClip* found = nullptr;
    object().forEachComponent<AnimationClip>([&](AnimationClip& clip) {
        // The walk has no early exit, so the test on `found` is what makes the first of several
        // clips with one name win.
        if (!found && clip.name == name) found = &clip;
    });
    return found;
}

bool Animator::play(const std::string& state) {
    AnimationClip* clip = findState(state);
    if (!clip) {
        host().log().error("Animator on '" + object().path() + "': no state named '" + state + "'");
        return false;
    }
    if (const std::string& problem = clip->problem(); !problem.empty()) {
        host().log().error("Animator on '" + object().path() + "': state '" + state +
                           "' cannot play: " + problem);
        return false;
    }
    // Nothing is changed before this point, so a refused state leaves the current one playing.
    started_ = true;
    current_ = state;
    clip_ = clip;
    elapsed_ = 0;
    ended_ = false;
    const MotionRig::Layer layer{clip, 0.0, 1.0f};
    rig_.apply(object(), {&layer, 1}, false);
    return true;
}

void Animator::stop() {
    current_.clear();
    clip_ = nullptr;
    elapsed_ = 0;
    ended_ = false;
}

double Animator::normalizedTime() const {
    const AnimationClip* clip = clip_.get();
    if (!clip || clip->lengthTicks() <= 0) return 0;
    // The elapsed ticks of a looping state are not wrapped: 250 ticks of a 100-tick clip give 2.5.
    return static_cast<double>(elapsed_) / static_cast<double>(clip->lengthTicks());
}

void Animator::parseRules() {
    // Rules are parsed once; later changes to `rules` are not seen.
    rulesParsed_ = true;
    for (const std::string& text : rules) {
        const std::size_t arrow = text.find("->");
        auto trim = [](std::string s) {
            while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
            while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
            return s;
        };
        std::string parameter = arrow == std::string::npos ? "" : trim(text.substr(0, arrow));
        const std::string state = arrow == std::string::npos ? "" : trim(text.substr(arrow + 2));
        // An empty parameter has no front character to look at, so it is tested first. "! attack
        // -> Idle" becomes parameter "attack", value false, state "Idle", while a lone "!" ends up
        // empty and is refused below.
        const bool value = parameter.empty() || parameter.front() != '!';
        if (!value) parameter = trim(parameter.substr(1));
        if (parameter.empty() || state.empty()) {
            host().log().error("Animator on '" + object().path() + "': rule '" + text +
                               "' is not of the form 'parameter -> State' or '!parameter -> State'; ignored");
            continue;
        }
        parsedRules_.push_back({parameter, value, state});
    }
}

void Animator::setBool(const std::string& parameter, bool value) {
    // A parameter not seen before is created as false, so setting it to false first is no change
    // and runs no rule.
    bool& slot = parameters_[parameter];
    if (slot == value) return;
    slot = value;
    if (!rulesParsed_) parseRules();
    for (const Rule& rule : parsedRules_) {
        if (rule.parameter != parameter || rule.value != value) continue;
        if (rule.state != current_) play(rule.state);
        // The first matching rule ends the search even when its state is already current or cannot
        // be played.
        return;
    }
}

bool Animator::getBool(const std::string& parameter) const {
    auto it = parameters_.find(parameter);
    return it != parameters_.end() && it->second;
}

// Everything a first change of state would build is built as the object starts: a zombie's first
// strike in the middle of a wave then costs no more than its next.
void Animator::onStart() {
    // setBool() may have parsed the rules before the object started; parsing again would add each
    // of them twice.
    if (!rulesParsed_) parseRules();
    // Asking for the problem builds the clip's tracks. The answer is dropped here because play()
    // reports it when the state is wanted.
    object().forEachComponent<AnimationClip>([](AnimationClip& clip) { (void)clip.problem(); });
}

void Animator::onLateUpdate() {
    if (!started_ && !defaultState.empty()) play(defaultState);
    started_ = true;  // a missing default state is reported once, not every frame
    AnimationClip* clip = clip_.get();
    if (!clip || ended_) return;
    advance(*clip, secondsToTicks(host().clock().deltaTime()));
}

void Animator::advance(AnimationClip& clip, std::int64_t ticks) {
    const std::int64_t from = elapsed_;
    elapsed_ += ticks;
    if (!clip.loop && elapsed_ >= clip.lengthTicks()) {
        // Ticks past the end are dropped, so a following state starts from 0 rather than from the
        // overshoot.
        elapsed_ = clip.lengthTicks();
        ended_ = true;
    }
    const MotionRig::Layer layer{&clip, clip.localTime(elapsed_), 1.0f};  // one state, no blending
    rig_.apply(object(), {&layer, 1}, false);
    if (applyRootMotion) moveRoot(clip, from, elapsed_);

    std::vector<EventBinding> events;
    clip.dueEvents(from, elapsed_, events);
    // An event that plays another clip changes clip_, and one that replays this state or stops
    // playback clears ended_. Both are compared after the calls, so `next` does not override what
    // an event chose.
    const Ref<AnimationClip> playing = clip_;
    const std::string next = clip.next;  // an event may destroy the clip
    for (const EventBinding& e : events) {
        host().call(e);
        // The component may be gone after a handler, so no member is touched past this point.
        if (destroyed()) return;
    }
    // An event may have played another state already; only the state that ended goes on.
    if (ended_ && clip_ == playing && !next.empty()) play(next);
}

void Animator::moveRoot(AnimationClip& clip, std::int64_t from, std::int64_t to) {
    const AnimationClip::Track* root = nullptr;
    // Tracks are grouped by target, so at most one has the empty name.
    for (const auto& track : clip.tracks())
        if (track.target.empty()) root = &track;
    if (!root || to <= from) return;

    // The change between the two sample times, across the loop's seam when playback wrapped. Moves
    // are in the axes the object had before the state's own turning, so a zombie that pitches over
    // while it lunges still lunges along the ground.
    const std::int64_t len = clip.lengthTicks();
    const auto a = AnimationClip::sample(*root, clip.localTime(from));
    const auto b = AnimationClip::sample(*root, clip.localTime(to));
    // The object already carries the turn sampled at `from`, so undoing it expresses the move and
    // turn in the axes the object has now.
    const glm::quat unturn = glm::inverse(a.rotation);
    glm::vec3 move = unturn * (b.position - a.position);
    glm::quat turn = unturn * b.rotation;
    // A state that does not loop also reaches a quotient of 1 at its end, though it has no seam,
    // hence the test on `loop`. For a walk from z 0 to 2 over 100 ticks, going from 90 to 110
    // samples 1.8 and 0.2. The plain difference would be -1.6; adding the parts on either side of
    // the seam gives 0.2 + 0.2 = 0.4.
    if (clip.loop && to / len > from / len) {
        const auto start = AnimationClip::sample(*root, 0);
        const auto end = AnimationClip::sample(*root, ticksToSeconds(len));
        // The new pass begins with the heading the old one ended with, so its part of the move is
        // turned by that heading, less any turn the first key already has.
        const glm::quat atSeam = unturn * end.rotation * glm::inverse(start.rotation);
        move = unturn * (end.position - a.position) + atSeam * (b.position - start.position);
        turn = atSeam * b.rotation;
    }
    Transform& t = transform();
    // The move is in the axes from before this frame's turn, so it must be applied before the
    // rotation changes.
    t.translate(move, Transform::Space::Self);
    t.setLocalRotation(t.localRotation() * turn);
}

}  // namespace gm
