#pragma once
// One input event as the input system takes it from outside (SDL, an input script, a replay), with
// every value already worked out: a scripted "mouse move" carries its movement, an SDL axis its
// −1..1 position. Recorded with the frame that takes it in (Input::startRecording), it plays back to
// the same input state, whatever device it first came from.

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>

#include "host/input/InputSource.h"

namespace gm {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Cancelled };

struct InputEvent {
    enum class Kind : std::uint8_t {
        Key,          // code: scancode; pressed
        MouseButton,  // code: MouseButton; pressed
        Pointer,      // position and movement (pixels, bottom-left origin, y up)
        Wheel,        // movement: notches (x, y)
        PadAdded,     // pad
        PadButton,    // pad; code: PadButton; pressed
        PadAxis,      // pad; code: PadAxis; value −1..1
        PadRemoved,   // pad
        Touch,        // finger; phase; position
        Text,         // name: UTF-8 typed
        FocusLost,    // the window lost focus: everything is released
        ScreenSize,   // code: width, pad: height (pixels)
        Button,       // name: named button; pressed (a scripted on-screen press)
        Axis,         // name: named axis; value (a scripted on-screen axis)
    };
    Kind kind = Kind::Key;
    bool pressed = false;
    TouchPhase phase = TouchPhase::Began;
    std::int32_t code = 0;
    std::int32_t pad = 0;
    std::int64_t finger = 0;
    float value = 0;
    glm::vec2 position{0};
    glm::vec2 movement{0};
    std::string name;

    bool operator==(const InputEvent&) const = default;
};

// An event with the frame that took it in: 0 is the first frame the input system ran.
struct FramedInputEvent {
    std::uint64_t frame = 0;
    InputEvent event;

    bool operator==(const FramedInputEvent&) const = default;
};

}  // namespace gm
