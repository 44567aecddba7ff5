#pragma once
// Which sources drive which named axes and buttons. The defaults are in Bindings.cpp, written in the
// same JSON form that rebinding uses:
//
//   {
//     "buttons": { "Fire1": ["mouse:Left", "pad:RightTrigger"] },
//     "axes": {
//       "Horizontal": { "positive": ["key:D", "key:Right"], "negative": ["key:A", "key:Left"],
//                       "analog": ["pad:LeftX"], "sensitivity": 3, "gravity": 3, "snap": true,
//                       "deadZone": 0.19 },
//       "Mouse X": { "analog": ["mouse:X", "pad:RightX"], "mouseScale": 0.1, "padRate": 90, "look": true },
//       "Mouse Y": { "analog": ["mouse:Y", "pad:RightY"], "padRate": 90, "look": true, "vertical": true }
//     }
//   }
//
// A button's list replaces its sources. An axis's fields replace only the fields given; a new name
// starts from the defaults of AxisBinding. Source names are listed in InputSource.h.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/input/InputSource.h"

namespace gm {

struct ButtonBinding {
    std::vector<InputSource> sources;  // keys, pointer and pad buttons, pad axes (held beyond 0.5)
};

struct AxisBinding {
    // Held buttons give a target of +1, −1 or 0 (both or neither); the value moves towards it.
    std::vector<InputSource> positive;
    std::vector<InputSource> negative;
    // Pad axes give their position (dead zone applied); pointer motion gives pixels × mouseScale.
    std::vector<InputSource> analog;
    float sensitivity = 3;    // units per second towards a held target, > 0
    float gravity = 3;        // units per second back to 0 once nothing is held, > 0
    bool snap = true;         // pressing the opposite way jumps to 0 first
    float deadZone = 0.19f;   // pad axis positions below this read as 0; the rest is rescaled to 0..1
    float mouseScale = 0.1f;  // axis units per pixel of pointer movement (per notch for the wheel)
    // 0: a pad axis gives its position. Above 0 the pad axis is a speed: position × padRate × frame
    // seconds, so a stick turns the view as far per second whatever the frame rate (90 ≈ 1.5 units
    // per 60 Hz frame at full tilt).
    float padRate = 0;
    // Pointer and pad contributions are scaled by the horizontal look sensitivity, or with `vertical`
    // by the vertical one and turned upside down while the vertical look is inverted.
    bool look = false;
    bool vertical = false;
};

struct Bindings {
    std::map<std::string, AxisBinding, std::less<>> axes;
    std::map<std::string, ButtonBinding, std::less<>> buttons;

    // Keyboard and mouse, and gamepads through SDL's game controller mapping.
    static Bindings defaults();

    // Applies rebinding data in the form above. False with one line in *error saying what and where
    // (byte position for malformed JSON, the field path otherwise); nothing changes then.
    bool apply(std::string_view json, std::string* error);
};

}  // namespace gm
