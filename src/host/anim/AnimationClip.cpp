/*
 * Turns a clip's parallel key lists into one track per target, and answers the timing questions of
 * the players that use it. The lists are checked and grouped once, on the first call of problem()
 * or tracks(). Playback position stays with the caller as ticks since the start, which localTime()
 * maps to a sample time and dueEvents() compares with event times. One clip therefore holds no
 * playback state of its own.
 */
#include "host/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "host/core/Clock.h"

namespace gm {

GM_REGISTER(AnimationClip, "AnimationClip", Component) {
    t.field<&AnimationClip::name>("name")
        .field<&AnimationClip::length>("length")
        .field<&AnimationClip::loop>("loop")
        .field<&AnimationClip::next>("next")
        .field<&AnimationClip::targets>("targets")
        .field<&AnimationClip::times>("times")
        .field<&AnimationClip::positions>("positions")
        .field<&AnimationClip::rotations>("rotations")
        .field<&AnimationClip::events>("events");
}

namespace {

// The world's Euler convention (Transform.h): roll first, then pitch, then yaw.
glm::quat eulerOffset(glm::vec3 degrees) {
    return glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
}

}  // namespace

const std::string& AnimationClip::problem() {
    build();
    return problem_;
}

const std::vector<AnimationClip::Track>& AnimationClip::tracks() {
    build();
    return tracks_;
}

void AnimationClip::build() {
    if (built_) return;
    // Set before the checks, so a clip that fails keeps its first problem and is not examined
    // again.
    built_ = true;
    // A positive length too short to make one tick is refused here as well.
    if (lengthTicks() <= 0) {
        problem_ = "its length must be above 0 and at most " +
                   std::to_string(static_cast<int>(kMaxLengthSeconds)) + " seconds";
        return;
    }
    const std::size_t n = targets.size();
    if (times.size() != n || positions.size() != n || rotations.size() != n) {
        problem_ = "targets, times, positions and rotations must be lists of the same length";
        return;
    }
    std::vector<Track> built;
    for (std::size_t i = 0; i < n; ++i) {
        // Keys of different targets may be interleaved in the lists, because the time order is
        // checked only within a track.
        auto track =
            std::find_if(built.begin(), built.end(), [&](const Track& t) { return t.target == targets[i]; });
        if (track == built.end()) track = built.insert(built.end(), Track{targets[i], {}});
        if (!std::isfinite(times[i]) || times[i] < 0 ||
            (!track->keys.empty() && times[i] < track->keys.back().time)) {
            problem_ = "the keys of '" + targets[i] + "' must have times of 0 or more in rising order";
            return;
        }
        track->keys.push_back({times[i], positions[i], rotations[i]});
    }
    // Tracks are published only once every key has passed, so a clip with a problem has none.
    tracks_ = std::move(built);
}

std::int64_t AnimationClip::lengthTicks() const {
    if (!(length > 0 && length <= kMaxLengthSeconds)) return 0;  // also refuses NaN
    return secondsToTicks(length);
}

double AnimationClip::localTime(std::int64_t elapsed) const {
    const std::int64_t len = lengthTicks();
    if (len <= 0) return 0;
    // With a length of 100 ticks, 100 elapsed ticks give 0 when looping and the clip's end
    // otherwise; 250 give tick 50 or the end.
    return ticksToSeconds(loop ? elapsed % len : std::min(elapsed, len));
}

AnimationClip::Offset AnimationClip::sample(const Track& track, double seconds) {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    // The search is for a key strictly later than the sample time. Of two keys at the same time
    // the later one in the list is then the starting key, which makes a jump, and the divisor
    // below cannot be 0.
    auto after = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.time > seconds; });
    if (after == keys.begin()) return {keys.front().position, eulerOffset(keys.front().rotation)};
    if (after == keys.end()) return {keys.back().position, eulerOffset(keys.back().rotation)};
    const Key& a = *(after - 1);
    const Key& b = *after;
    // Between keys at 0.05 and 0.2 seconds, a sample at 0.125 gives 0.5.
    const float f = static_cast<float>((seconds - a.time) / (b.time - a.time));
    // The Euler angles are mixed before they become a quaternion, so keys of 0 and 360 degrees
    // make a full turn instead of standing still.
    return {glm::mix(a.position, b.position, f), eulerOffset(glm::mix(a.rotation, b.rotation, f))};
}

void AnimationClip::dueEvents(std::int64_t from, std::int64_t to, std::vector<EventBinding>& out) const {
    const std::int64_t len = lengthTicks();
    if (len <= 0 || to <= from) return;
    // Events are added in list order, not time order: all firings of one event in this advance
    // come before those of the next.
    for (const EventBinding& e : events) {
        if (!(e.time >= 0 && e.time <= length)) continue;
        const std::int64_t at = secondsToTicks(e.time);
        if (loop && at == len) continue;  // a loop's end is its next start
        if (!loop) {
            // The start of the range is excluded so that an event on a frame boundary fires once;
            // an event at 0 needs its own case, since no range begins before 0.
            if ((at > from || (at == 0 && from == 0)) && at <= to) out.push_back(e);
            continue;
        }
        // Every pass this advance touches, so a long frame still fires the event once per pass.
        for (std::int64_t pass = from / len; pass * len <= to; ++pass) {
            // With a length of 100 ticks and an event at 30, going from 90 to 250 tries 30, 130
            // and 230: the first has passed already and the other two fire.
            const std::int64_t when = pass * len + at;
            if ((when > from || (when == 0 && from == 0)) && when <= to) out.push_back(e);
        }
    }
}

}  // namespace gm
