#pragma once
// A state-machine animator ("Animator"). Its states are the AnimationClip components on the same
// object, by name (AnimationClip.h has the level-data format of a state's motion). One state plays at
// a time; play() starts a state from its beginning. Bool parameters pick states through rules:
//
//   { "type": "Animator", "fields": {
//       "defaultState": "Idle",                     // entered before the first frame ("" for none)
//       "rules": ["attack -> Attack", "!attack -> Idle", "death -> death"],
//       "applyRootMotion": false } }
//
// A rule "name -> State" fires when the parameter `name` turns true, "!name -> State" when it turns
// false; the first rule that matches the change plays its state, unless that state is already the
// current one. Setting a parameter to the value it has changes nothing. Parameters need no declaring:
// an unset one reads false. Rules are read at the first parameter change; a malformed one writes one
// error line and is skipped.
//
// Targets of the previous state that the new one does not animate go back to their rest pose when a
// state is played. A state that does not loop holds its last pose when it ends, or goes on to its `next`
// state. Time is game time: a state stands still at time scale 0 and runs at half speed at 0.5. The animator
// advances in its late hook, after delayed calls and sequences, so a state played during a frame
// shows its first frame of motion in that same frame.
//
// Root motion: keys of the target "" are the animated object's own motion, in its own axes (+z is
// forward) as they were before the state's own turning. With applyRootMotion they move and turn the
// object by their change each frame, and the object keeps where they took it (a looping walk carries
// it on pass after pass); without it they are ignored and only child targets move.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/anim/AnimationClip.h"
#include "host/anim/MotionRig.h"
#include "host/core/Component.h"
#include "host/core/Register.h"

namespace gm {

class Animator : public Component {
    GM_COMPONENT(Animator)
public:
    std::string defaultState;
    std::vector<std::string> rules;
    bool applyRootMotion = false;

    // Starts the state from its beginning, also when it is the current one. An unknown or unusable
    // state writes one error line and changes nothing (false).
    bool play(const std::string& state);
    // Stops playback: the current state is none and targets stay where they are.
    void stop();

    void setBool(const std::string& parameter, bool value);
    bool getBool(const std::string& parameter) const;

    const std::string& currentState() const { return current_; }  // "" when none plays
    // Seconds into the current state over its length: 0..1 for a state that does not loop (1 once
    // ended); for a looping state the whole part counts the finished loops.
    double normalizedTime() const;
    bool stateEnded() const { return ended_; }

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    struct Rule {
        std::string parameter;
        bool value;
        std::string state;
    };
    AnimationClip* findState(const std::string& name) const;
    void parseRules();
    void advance(AnimationClip& clip, std::int64_t ticks);
    void moveRoot(AnimationClip& clip, std::int64_t from, std::int64_t to);

    std::string current_;
    Ref<AnimationClip> clip_;
    std::int64_t elapsed_ = 0;  // clock ticks since the state started
    bool ended_ = false;
    bool started_ = false;  // a state was played (or the default entered) at least once
    std::unordered_map<std::string, bool> parameters_;
    std::vector<Rule> parsedRules_;
    bool rulesParsed_ = false;
    MotionRig rig_;
};

}  // namespace gm
