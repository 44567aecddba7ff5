#pragma once
// Timed input events from a text file, so a headless run or a test can play the game
// (`gravemoor --input-script FILE`). One event a line; "#" starts a comment; names with spaces go in
// double quotes. Times are seconds, by default of unscaled time (the frame clock, which runs while the
// game is paused, so a script can also unpause it); a line "clock game" makes the lines after it use
// game time (stands still at time scale 0), "clock unscaled" switches back. Within one clock, times
// must not go backwards.
//
//   0.50  key down W                  key up W              keys by name (InputSource.h)
//   0.50  mouse down Left             mouse up Right        pointer buttons
//   0.60  mouse move 640 360          pointer to this position (pixels, bottom-left origin)
//   0.60  mouse motion 12 -4          pointer movement only, as with a locked cursor (y up)
//   0.60  mouse wheel 0 1             wheel notches (x, y)
//   0.70  pad down A                  pad up RightShoulder  a gamepad button
//   0.70  pad axis LeftX 0.8          a gamepad axis position (−1..1; triggers 0..1)
//   0.80  button down Fire1           button up Jump        a named button, as an on-screen control
//   0.80  axis "Mouse X" 2.5          a named axis value, as an on-screen control (stays until set)
//   0.90  touch began 1 100 200       touch moved|ended|cancelled ID X Y (pixels)
//   1.00  text "Ann Lee"              text typed, as the keyboard layout makes it (for text fields)
//
// An event at time t plays at the start of the first frame whose time (as that frame's hooks read it)
// is at least t; events due in the same frame play in file order, so a down and an up in one frame
// give a press and a release in that frame.

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/input/Input.h"

namespace gm {

class Clock;

class InputScript {
public:
    // A script file of up to 4 MiB (over 100,000 events) is read; a larger one, a folder, a FIFO or a
    // device is refused without being read.
    static constexpr std::size_t kMaxBytes = 4u << 20;
    // Times run from 0 to a million seconds (over eleven days of play); coordinates, movements,
    // notches and axis values from -1,000,000 to 1,000,000.
    static constexpr int kMaxSeconds = 1'000'000;
    static constexpr int kMaxCoordinate = 1'000'000;

    // Nullopt with one line "FILE:LINE:COLUMN: problem" in *error (COLUMN counts bytes from 1), or
    // "FILE: why" when the file cannot be read.
    static std::optional<InputScript> read(const std::filesystem::path& file, std::string* error);
    // `fileName` names the text in error lines.
    static std::optional<InputScript> parse(std::string_view text, std::string_view fileName,
                                            std::string* error);

    bool finished() const;
    std::size_t eventCount() const { return events_[0].size() + events_[1].size(); }
    // Plays every event that is due at the clock's current frame time.
    void playDue(Input& input, const Clock& clock);

private:
    enum class Kind : std::uint8_t {
        Key,
        MouseButton,
        MouseMove,
        MouseMotion,
        Wheel,
        PadButton,
        PadAxis,
        Button,
        Axis,
        Touch,
        Text
    };
    enum ClockKind { kUnscaled, kGame };
    struct Event {
        std::int64_t ticks = 0;
        Kind kind = Kind::Key;
        bool pressed = false;
        int code = 0;      // key, mouse button, pad button or pad axis
        std::string name;  // named button or axis
        glm::vec2 vec{0};  // position, movement or notches
        float value = 0;   // axis value
        std::int64_t finger = 0;
        TouchPhase phase = TouchPhase::Began;
    };

    void play(Input& input, const Event& e) const;

    std::vector<Event> events_[2];  // per clock, in file order
    std::size_t next_[2] = {0, 0};
};

}  // namespace gm
