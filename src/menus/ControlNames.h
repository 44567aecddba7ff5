#pragma once
// The player's actions as the key-bindings screen and How to Play name them, and the names of the
// inputs bound to them: for the screen ("Left Shift", "Right Mouse", "Right Trigger") and for the
// rebinding data the input system stores ("key:LeftShift", "pad:RightTrigger"). Not a component:
// shared by KeyBindingsMenu and HowToPlayText.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/input/Bindings.h"

namespace controls {

// Which list of a binding an action owns: a named button's sources, or one direction of an axis.
enum class Part { Button, Positive, Negative };

struct Action {
    std::string_view id;       // the row's name and the key-bindings screen's argument: "MoveForward"
    std::string_view label;    // "Move forward"
    std::string_view binding;  // the named button or axis: "Vertical", "Jump"
    Part part = Part::Button;
};

// Every action a player can rebind, in the order the screen lists them.
std::span<const Action> actions();
const Action* actionNamed(std::string_view id);

// The action's source list in `bindings`; nullptr when the name is not bound at all.
const std::vector<gm::InputSource>* sourcesOf(const gm::Bindings& bindings, const Action& action);

// Keys and pointer buttons (what a keyboard-and-mouse player presses), as against pad sources and
// pointer motion.
bool isKeyboardOrMouse(const gm::InputSource& source);
bool isPad(const gm::InputSource& source);

// "W", "Left Shift", "Left Mouse", "A", "Left Stick Click", "Right Trigger", "Left Stick".
std::string displayName(const gm::InputSource& source);
// The keyboard and mouse sources of a list, " / " between them ("W / Up"); "-" when there are none.
std::string keyboardText(const std::vector<gm::InputSource>* sources);
// The first source of the list that `which` accepts, by its display name; "-" when there is none.
std::string firstName(const std::vector<gm::InputSource>* sources, bool (*which)(const gm::InputSource&));

// The source as bindings write it ("key:LeftShift", "-pad:LeftTrigger"); "" for a source without a name.
std::string sourceText(const gm::InputSource& source);

// Rebinding data that, applied over Bindings::defaults(), gives `bindings`: every button list and
// axis field that differs from the defaults, in the form Bindings::apply reads. "{}" when none does.
std::string rebindingJson(const gm::Bindings& bindings);

// Makes `key` the first keyboard or mouse source of the action (in place of the one there, or in
// front when there is none) and takes it away from every other action that had it. Returns the
// labels of the actions that lost it.
std::vector<std::string_view> bindKey(gm::Bindings& bindings, const Action& action, gm::Key key);

}  // namespace controls
