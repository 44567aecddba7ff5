#pragma once
// What the three night-vision components share: the run of 20 s of game time and the gauge overlay
// (`RecordUI`) that counts it down. The gauge's text widget reads "a" for the first 5 s of a run, then
// "Z", "Y" and "X"; an early stop sets it back to "a". A run lights the lamp on the player's camera
// object (the Light of the registry's PlayerController), shared by every run: the first run to end
// puts it out for all.
//
// The runs are timed sequences of their component, so they stand still while the game is paused
// (time scale 0), take twice as long of real time under slow time (0.5) and stop with the component.

#include <array>
#include <string_view>

#include "host/core/Register.h"

namespace game::nightvision {

inline constexpr double kStageSeconds = 5;  // game seconds each gauge stage lasts; four make a run
inline constexpr std::array<std::string_view, 4> kGaugeStages{"a", "Z", "Y", "X"};

// The text widget on `recordUI` or below it (shown or not) reads `stage`; skipped without one.
void setGauge(const gm::ObjectRef& recordUI, std::string_view stage);
// The lamp on the player's camera object; skipped when the object or its light is missing.
void switchPlayerLight(bool on);

// One run. `turnOn` is the camera's NightVision.turnOn: that component's run sets it where the others
// switch the lamp on, and clears it at the end. The booth and the activator pass nullptr.
gm::Sequence run(gm::ObjectRef recordUI, bool& insequence, bool* turnOn);
// Ends `owner`'s run at once (every sequence of it): the overlay hidden, the gauge back to "a", and
// `turnOn` cleared where given, else the lamp put out.
void stop(gm::Component& owner, const gm::ObjectRef& recordUI, bool& insequence, bool* turnOn);

}  // namespace game::nightvision
