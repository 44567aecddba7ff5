#pragma once
// A run kept so it can be played again (`gravemoor --record FILE`, `--replay FILE`): how it started
// (the chance seed, the first scene, the stored settings that change play), the length of every
// frame, every input event with the frame that took it in, and the state hash at its end.
// Played back headless with the same start, frame lengths and events, the game reaches the same
// state: the replay's hash at its end equals the recorded one.
//
// File: JSON, read by people when a replay goes astray, one event a line:
//   { "game": "gravemoor replay", "version": 1, "seed": 7, "scene": "BigScene", "sceneFile": "",
//     "settings": [["HighScore", 120], ["UsernameKey", "Tester"]],
//     "frames": [[500, 0.02]],          runs of frames of one length: [count, seconds]
//     "events": [
//       [0, "size", 1280, 720],         [frame, kind, ...]
//       [12, "key", 26, true], ...],
//     "stateHash": "89ab01cd23ef4567" }
// Event kinds: key CODE PRESSED, mouse BUTTON PRESSED, pointer X Y DX DY, wheel X Y, padAdded PAD,
// padButton PAD BUTTON PRESSED, padAxis PAD AXIS VALUE, padRemoved PAD, touch FINGER PHASE X Y,
// text UTF8, focusLost, size WIDTH HEIGHT, button NAME PRESSED, axis NAME VALUE (InputEvent.h).
// Reals are written to the last bit, so a float read back is the float written.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/input/InputEvent.h"

namespace gm {

class Settings;

struct Replay {
    // A file is read up to 256 MiB; more than these counts, or a value out of its range, refuses it.
    static constexpr std::size_t kMaxBytes = 256u << 20;
    static constexpr std::size_t kMaxSettings = 1000;
    static constexpr std::size_t kMaxFrameRuns = 10'000'000;
    static constexpr std::uint64_t kMaxFrames = 10'000'000'000;  // years of play at 60 frames a second
    static constexpr double kMaxFrameSeconds = 1.0;
    static constexpr std::size_t kMaxNameBytes = 64 * 1024;  // named buttons and axes
    static constexpr double kMaxCoordinate = 1'000'000;
    static constexpr int kMaxScreenSide = 16384;  // pixels

    using SettingValue = std::variant<std::int32_t, std::string>;
    struct FrameRun {
        std::uint64_t first = 0;  // the frame number of its first frame
        std::uint64_t count = 0;
        double seconds = 0;
    };

    std::uint64_t seed = 0;
    std::string scene;      // a scene of the scene list by name; empty: sceneFile, or the launch scene
    std::string sceneFile;  // a level file, when the run started in one
    std::vector<std::pair<std::string, SettingValue>> settings;
    std::vector<FrameRun> frames;
    std::vector<FramedInputEvent> events;
    std::string stateHash;

    // Adds one frame of this length (seconds, 0 <= s <= kMaxFrameSeconds).
    void addFrame(double seconds);
    std::uint64_t frameCount() const {
        return frames.empty() ? 0 : frames.back().first + frames.back().count;
    }
    // The length of frame `frame` (0 beyond the last: misuse).
    double frameLength(std::uint64_t frame) const;

    // The size of the window the run started in (the first screen size its input took in at frame
    // 0); nothing for a run without a window.
    std::optional<std::pair<int, int>> windowSize() const;

    // The values `keys` hold in `store`, in that order; keys it does not hold are left out.
    void keepSettings(const Settings& store, std::span<const std::string_view> keys);
    // An in-memory store holding the kept settings: what the replayed run reads, and what it may
    // change without touching the player's own store.
    std::unique_ptr<Settings> storeOfSettings() const;

    // False with one line "FILE: why" in *error when the file cannot be written; a file already
    // there is replaced only once the new one is complete.
    bool write(const std::filesystem::path& file, std::string* error) const;
    // Nullopt with one line "FILE: why" in *error (naming the event or field) when the file cannot
    // be read or does not hold a whole, valid replay.
    static std::optional<Replay> read(const std::filesystem::path& file, std::string* error);
};

}  // namespace gm
