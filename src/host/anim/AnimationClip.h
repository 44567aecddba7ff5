#pragma once
// One motion of an object ("AnimationClip"): a state of the object's Animator and, by the same name, a
// clip of its legacy Animation player. The game has no rigged models, so a clip moves and turns child
// transforms over time relative to their rest pose: the gun's pivot kicks back and returns on "Fire",
// dips on "Reload", a zombie lunges on an attack, tips over on "death", flinches on "damage".
//
// Level data, one component per clip on the animated object; key i is the four lists at index i:
//   { "type": "AnimationClip", "fields": {
//       "name": "Fire", "length": 0.2, "loop": false, "next": "",
//       "targets":   ["Pivot",   "Pivot",       "Pivot"],     // child path from the animated object
//       "times":     [0,         0.05,          0.2],         // seconds into the clip
//       "positions": [[0,0,0],   [0,0.02,-0.08], [0,0,0]],    // metres, added to the rest position
//       "rotations": [[0,0,0],   [-12,0,0],     [0,0,0]],     // Euler degrees, turned after the rest
//       rotation "events": [ { "target": {"path": "Gun"}, "component": "Gun", "method": "Eject", "time": 0.05
//       } ] } }
// Keys of one target must come in time order. Between keys the offsets are interpolated linearly;
// before a target's first key it holds that key, after its last key it holds the last. The target ""
// is the animated object itself (root motion, see Animator). Events fire once each time the clip's
// playback passes their time (0..length); their calls go through the method table by name.
//
// The key lists are read the first time the clip is played; later changes to them are not seen.
// Length, loop, next and events are read as playback goes.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Register.h"
#include "host/core/Value.h"

namespace gm {

class AnimationClip : public Component {
    GM_COMPONENT(AnimationClip)
public:
    static constexpr float kMaxLengthSeconds = 3600;

    std::string name;
    float length = 1;  // seconds, above 0 and at most kMaxLengthSeconds
    bool loop = false;
    std::string next;  // Animator only: the state that follows when this one ends ("" holds the last pose)
    std::vector<std::string> targets;
    std::vector<float> times;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> rotations;
    std::vector<EventBinding> events;

    struct Key {
        float time;
        glm::vec3 position;
        glm::vec3 rotation;
    };
    struct Track {
        std::string target;
        std::vector<Key> keys;
    };
    struct Offset {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };

    // Empty when the clip can be played; otherwise why not (uneven lists, keys out of order, a length
    // that is not positive).
    const std::string& problem();
    // The keys grouped by target, targets in order of first appearance.
    const std::vector<Track>& tracks();

    // Playback is counted in clock ticks (Clock.h), so frames add up exactly and an event at 0.1 s
    // fires in the frame that reaches 0.1 s, not one frame late through rounding.
    std::int64_t lengthTicks() const;  // at least 1 for a playable clip
    // Seconds into the clip after `elapsed` ticks of playback: wrapped when looping, else held at the end.
    double localTime(std::int64_t elapsed) const;
    static Offset sample(const Track& track, double seconds);
    // Events whose time playback reaches going from `from` to `to` ticks since the clip started (not
    // wrapped): times in (from, to], and times of 0 when playback leaves its start. A looping clip
    // fires its events once per pass; times beyond the length never fire.
    void dueEvents(std::int64_t from, std::int64_t to, std::vector<EventBinding>& out) const;

private:
    void build();

    bool built_ = false;
    std::string problem_;
    std::vector<Track> tracks_;
};

}  // namespace gm
