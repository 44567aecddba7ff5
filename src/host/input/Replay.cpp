/*
 * Records a run as JSON and reads it back: seed, scene, settings, frame lengths, input events and
 * a final state hash. Frame lengths are kept as runs of equal length, and an event refers to its
 * frame by number. Writing goes through encode and a temporary file that is renamed into place.
 * Reading caps the size and nesting, parses, and then lets decodeReplay check types and ranges,
 * throwing Refused at the first problem; read() turns that into one error line. encode and decode
 * must agree on the order of an event's values, so a change to one needs the same change in the
 * other.
 */
#include "host/input/Replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "host/core/Log.h"
#include "host/core/TextFile.h"
#include "host/input/Input.h"
#include "host/store/Settings.h"

namespace gm {

namespace {

using nlohmann::json;
using K = InputEvent::Kind;

constexpr std::string_view kGame = "gravemoor replay";
// decodeReplay refuses any other number, so raising this makes replays written before unreadable.
constexpr int kVersion = 1;
constexpr int kMaxDepth = 3;  // root, its lists, their entries

struct KindName {
    K kind;
    std::string_view name;
};
// Used in both directions, by nameOf when writing and by decode when reading. The names are part
// of the file format: renaming one makes existing replays with that kind unreadable.
constexpr KindName kKindNames[] = {
    {K::Key, "key"},
    {K::MouseButton, "mouse"},
    {K::Pointer, "pointer"},
    {K::Wheel, "wheel"},
    {K::PadAdded, "padAdded"},
    {K::PadButton, "padButton"},
    {K::PadAxis, "padAxis"},
    {K::PadRemoved, "padRemoved"},
    {K::Touch, "touch"},
    {K::Text, "text"},
    {K::FocusLost, "focusLost"},
    {K::ScreenSize, "size"},
    {K::Button, "button"},
    {K::Axis, "axis"},
};

// A kind without a row in the table would be written as "?", which decode refuses as unknown, so a
// new kind needs a row as well as its cases in both switches.
std::string_view nameOf(K kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "?";
}

// A float widens to a double exactly, and the JSON writer prints a double to its last bit.
json real(float v) {
    return static_cast<double>(v);
}

// Gives one flat list: frame, kind name, then the values of that kind. Pressing W in frame 12
// becomes [12,"key",26,true].
json encode(const FramedInputEvent& framed) {
    const InputEvent& e = framed.event;
    json out = json::array({framed.frame, std::string(nameOf(e.kind))});
    switch (e.kind) {
        case K::Key:
        case K::MouseButton:
            out.push_back(e.code);
            out.push_back(e.pressed);
            break;
        case K::Pointer:
            out.insert(out.end(),
                       {real(e.position.x), real(e.position.y), real(e.movement.x), real(e.movement.y)});
            break;
        case K::Wheel:
            out.insert(out.end(), {real(e.movement.x), real(e.movement.y)});
            break;
        case K::PadAdded:
        case K::PadRemoved:
            out.push_back(e.pad);
            break;
        case K::PadButton:
            out.insert(out.end(), {e.pad, e.code, e.pressed});
            break;
        case K::PadAxis:
            out.insert(out.end(), {e.pad, e.code, real(e.value)});
            break;
        case K::Touch:
            out.insert(out.end(),
                       {e.finger, static_cast<int>(e.phase), real(e.position.x), real(e.position.y)});
            break;
        case K::Text:
            out.push_back(e.name);
            break;
        case K::FocusLost:
            break;
        // The width travels in code and the height in pad; decode and windowSize rely on the same
        // use of these two fields.
        case K::ScreenSize:
            out.insert(out.end(), {e.code, e.pad});
            break;
        case K::Button:
            out.insert(out.end(), {e.name, e.pressed});
            break;
        case K::Axis:
            out.insert(out.end(), {e.name, real(e.value)});
            break;
    }
    return out;
}

// Compact form without line breaks. Invalid UTF-8 is replaced by U+FFFD, where the default handler
// would throw, so neither writing nor building an error message fails on odd bytes.
std::string text(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A refusal: what is wrong, naming the entry; caught in read().
struct Refused {
    std::string why;
};

// The arguments of one event, after its frame and kind, checked for type, range and count.
class EventArgs {
public:
    // Keeps a reference, so the entry must outlive this object. The accessors count from the first
    // value after the kind, hence the + 2, and do not check that index themselves: expectCount has
    // to come first.
    EventArgs(const json& entry, std::string where) : entry_(entry), where_(std::move(where)) {}

    // The subtraction in the message cannot wrap, because decode has already refused entries with
    // fewer than two elements.
    void expectCount(std::size_t n) const {
        if (entry_.size() != n + 2)
            throw Refused{where_ + " holds " + std::to_string(entry_.size() - 2) +
                          " values after its kind, not " + std::to_string(n)};
    }
    // The limits are inclusive. JSON numbers above INT64_MAX are held as unsigned and would turn
    // negative when read as signed: 18446744073709551615 would come out as -1. They are therefore
    // caught before the first signed read. A number written with a fraction, even 1.0, is refused.
    std::int64_t whole(std::size_t i, std::int64_t low, std::int64_t high, const char* what) const {
        const json& v = entry_[i + 2];
        const bool fits =
            v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX);
        if (!fits || v.get<std::int64_t>() < low || v.get<std::int64_t>() > high)
            throw Refused{where_ + ": " + what + " expects a whole number from " + std::to_string(low) +
                          " to " + std::to_string(high) + ", not " + printable(text(v))};
        return v.get<std::int64_t>();
    }
    // Takes whole JSON numbers as well, so 0 is as good as 0.0. The limit is tested on the double
    // before it narrows, and a value that real() widened comes back as the same float. The message
    // prints the limit as an int, so limits should be whole.
    float number(std::size_t i, double limit, const char* what) const {
        const json& v = entry_[i + 2];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > limit)
            throw Refused{where_ + ": " + what + " expects a number from -" + std::to_string(int(limit)) +
                          " to " + std::to_string(int(limit)) + ", not " + printable(text(v))};
        return static_cast<float>(v.get<double>());
    }
    bool flag(std::size_t i, const char* what) const {
        const json& v = entry_[i + 2];
        if (!v.is_boolean())
            throw Refused{where_ + ": " + what + " expects true or false, not " + printable(text(v))};
        return v.get<bool>();
    }
    // The limit counts bytes, not characters, and a text of exactly maxBytes passes. The reference
    // puts off copying until the size is accepted.
    std::string name(std::size_t i, std::size_t maxBytes, const char* what) const {
        const json& v = entry_[i + 2];
        if (!v.is_string()) throw Refused{where_ + ": " + what + " expects text, not " + printable(text(v))};
        const std::string& s = v.get_ref<const std::string&>();
        if (s.size() > maxBytes)
            throw Refused{where_ + ": " + what + " holds more than " + std::to_string(maxBytes) + " bytes"};
        return s;
    }

private:
    const json& entry_;
    std::string where_;
};

// whole() returns 64 bits; passing these as limits is what makes the casts to int32 in decode lose
// nothing.
constexpr std::int64_t kInt32Min = INT32_MIN, kInt32Max = INT32_MAX;

// index counts from 0 but messages count from 1, so index 0 is reported as "event 1". frames is
// the length of the whole run, so with 60 frames the last one allowed is 59.
FramedInputEvent decode(const json& entry, std::size_t index, std::uint64_t frames) {
    const std::string where = "event " + std::to_string(index + 1);
    // The tests run left to right: entry[0] and entry[1] are touched only once the entry is known
    // to be a list of at least two.
    if (!entry.is_array() || entry.size() < 2 || !entry[0].is_number_unsigned() || !entry[1].is_string())
        throw Refused{where + " is not [frame, kind, ...]: " + printable(text(entry))};
    FramedInputEvent out;
    out.frame = entry[0].get<std::uint64_t>();
    if (out.frame >= frames)
        throw Refused{where + " is for frame " + std::to_string(out.frame) + ", after the run's " +
                      std::to_string(frames) + " frames"};
    const std::string& kind = entry[1].get_ref<const std::string&>();
    const auto known = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                    [&](const KindName& k) { return k.name == kind; });
    if (known == std::end(kKindNames))
        throw Refused{where + " is of an unknown kind \"" + printable(kind) + "\""};
    const EventArgs args(entry, where + " (" + kind + ")");
    InputEvent& e = out.event;
    e.kind = known->kind;
    constexpr double kC = Replay::kMaxCoordinate;
    // Each case calls expectCount before it reads a value, since the accessors index without
    // checking.
    switch (e.kind) {
        case K::Key:
            args.expectCount(2);
            // The range is checked before the cast, so a code from a file stays below kKeyCount:
            // 511 passes, 512 is refused.
            e.code = static_cast<std::int32_t>(args.whole(0, 0, kKeyCount - 1, "the key"));
            e.pressed = args.flag(1, "pressed");
            break;
        case K::MouseButton:
            args.expectCount(2);
            e.code = static_cast<std::int32_t>(args.whole(0, 0, kMouseButtonCount - 1, "the button"));
            e.pressed = args.flag(1, "pressed");
            break;
        case K::Pointer:
            args.expectCount(4);
            e.position = {args.number(0, kC, "x"), args.number(1, kC, "y")};
            e.movement = {args.number(2, kC, "the movement in x"), args.number(3, kC, "the movement in y")};
            break;
        case K::Wheel:
            args.expectCount(2);
            e.movement = {args.number(0, kC, "x"), args.number(1, kC, "y")};
            break;
        case K::PadAdded:
        case K::PadRemoved:
            args.expectCount(1);
            e.pad = static_cast<std::int32_t>(args.whole(0, kInt32Min, kInt32Max, "the pad"));
            break;
        case K::PadButton:
            args.expectCount(3);
            e.pad = static_cast<std::int32_t>(args.whole(0, kInt32Min, kInt32Max, "the pad"));
            e.code = static_cast<std::int32_t>(args.whole(1, 0, kPadButtonCount - 1, "the button"));
            e.pressed = args.flag(2, "pressed");
            break;
        case K::PadAxis:
            args.expectCount(3);
            e.pad = static_cast<std::int32_t>(args.whole(0, kInt32Min, kInt32Max, "the pad"));
            e.code = static_cast<std::int32_t>(args.whole(1, 0, kPadAxisCount - 1, "the axis"));
            e.value = args.number(2, 1, "the position");
            break;
        case K::Touch:
            args.expectCount(4);
            e.finger = args.whole(0, INT64_MIN, INT64_MAX, "the finger");
            // The cast follows the range check, which ends at Cancelled; a phase numbered after it
            // would be refused here until the limit is moved.
            e.phase = static_cast<TouchPhase>(
                args.whole(1, 0, static_cast<int>(TouchPhase::Cancelled), "the phase"));
            e.position = {args.number(2, kC, "x"), args.number(3, kC, "y")};
            break;
        case K::Text:
            args.expectCount(1);
            e.name = args.name(0, Input::kMaxTypedBytes, "the text");
            break;
        case K::FocusLost:
            args.expectCount(0);
            break;
        case K::ScreenSize:
            args.expectCount(2);
            // Both sides start at 1, so a replay cannot set an empty screen.
            e.code = static_cast<std::int32_t>(args.whole(0, 1, Replay::kMaxScreenSide, "the width"));
            e.pad = static_cast<std::int32_t>(args.whole(1, 1, Replay::kMaxScreenSide, "the height"));
            break;
        case K::Button:
            args.expectCount(2);
            e.name = args.name(0, Replay::kMaxNameBytes, "the button");
            e.pressed = args.flag(1, "pressed");
            break;
        case K::Axis:
            args.expectCount(2);
            e.name = args.name(0, Replay::kMaxNameBytes, "the axis");
            e.value = args.number(1, kC, "the value");
            break;
    }
    return out;
}

// Finds a required field and tests its type with the json predicate passed in, such as
// &json::is_string. The result refers into root, so it is valid only while root lives.
const json& member(const json& root, const char* key, bool (json::*is)() const noexcept, const char* what) {
    const auto it = root.find(key);
    if (it == root.end()) throw Refused{std::string("\"") + key + "\" is missing"};
    if (!((*it).*is)()) throw Refused{std::string("\"") + key + "\" expects " + what};
    return *it;
}

// Checks the marker and version before the other fields, so a foreign file or another version is
// reported as that and not as a missing field. Later steps build on earlier ones: the events need
// the frame total.
Replay decodeReplay(const json& root) {
    if (!root.is_object()) throw Refused{"not a replay (expects a JSON object)"};
    const auto game = root.find("game");
    if (game == root.end() || !game->is_string() || game->get_ref<const std::string&>() != kGame)
        throw Refused{"not a replay (\"game\" is not \"gravemoor replay\")"};
    if (member(root, "version", &json::is_number_integer, "a whole number") != kVersion)
        throw Refused{"a replay of version " + text(root["version"]) + ", this game plays version " +
                      std::to_string(kVersion)};
    Replay r;
    r.seed = member(root, "seed", &json::is_number_unsigned, "a whole number from 0").get<std::uint64_t>();
    r.scene = member(root, "scene", &json::is_string, "text").get<std::string>();
    r.sceneFile = member(root, "sceneFile", &json::is_string, "text").get<std::string>();
    // Either may be given, or neither; only both together are refused.
    if (!r.scene.empty() && !r.sceneFile.empty()) throw Refused{"names both a scene and a scene file"};
    r.stateHash = member(root, "stateHash", &json::is_string, "text").get<std::string>();
    // Exactly 16 digits in lower case; "A" to "F" do not pass.
    if (r.stateHash.size() != 16 || r.stateHash.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw Refused{"\"stateHash\" expects 16 hex digits, not " + printable(text(root["stateHash"]))};

    const json& settings = member(root, "settings", &json::is_array, "a list");
    if (settings.size() > Replay::kMaxSettings)
        throw Refused{"holds more than " + std::to_string(Replay::kMaxSettings) + " settings"};
    for (const json& s : settings) {
        // The order guards the reads: a string or number is fetched only after its type has been
        // tested. The key must hold from 1 to 65,536 bytes.
        if (!s.is_array() || s.size() != 2 || !s[0].is_string() ||
            s[0].get_ref<const std::string&>().empty() ||
            s[0].get_ref<const std::string&>().size() > 64 * 1024 ||
            !(s[1].is_string() || (s[1].is_number_integer() && s[1].get<std::int64_t>() >= kInt32Min &&
                                   s[1].get<std::int64_t>() <= kInt32Max)))
            throw Refused{"a setting is not [key, 32-bit whole number or text]: " + printable(text(s))};
        // Checked apart from the shape so that the message names only the key and does not quote
        // the oversized value.
        if (s[1].is_string() && s[1].get_ref<const std::string&>().size() > (1u << 20))
            throw Refused{"the setting \"" + printable(s[0].get<std::string>()) + "\" holds more than 1 MiB"};
        Replay::SettingValue value;
        // The JSON type decides which alternative is kept, and storeOfSettings later picks setInt
        // or setString by it: "5" in quotes stays text.
        if (s[1].is_string()) {
            value = s[1].get<std::string>();
        } else {
            value = static_cast<std::int32_t>(s[1].get<std::int64_t>());
        }
        r.settings.emplace_back(s[0].get<std::string>(), std::move(value));
    }

    const json& frames = member(root, "frames", &json::is_array, "a list");
    if (frames.empty()) throw Refused{"\"frames\" is empty: a replay plays at least one frame"};
    if (frames.size() > Replay::kMaxFrameRuns)
        throw Refused{"\"frames\" holds more than " + std::to_string(Replay::kMaxFrameRuns) + " runs"};
    for (const json& f : frames) {
        // Written as negated comparisons so that a NaN, for which both comparisons are false,
        // would be refused too.
        if (!f.is_array() || f.size() != 2 || !f[0].is_number_unsigned() || f[0].get<std::uint64_t>() == 0 ||
            !f[1].is_number() || !(f[1].get<double>() >= 0) ||
            !(f[1].get<double>() <= Replay::kMaxFrameSeconds))
            throw Refused{"a run of frames is not [count from 1, seconds from 0 to 1]: " +
                          printable(text(f))};
        const std::uint64_t count = f[0].get<std::uint64_t>();
        // Compared by subtraction because adding a huge count could wrap around and pass. The
        // subtraction itself cannot wrap: the runs accepted so far passed this same test, so their
        // total is at most kMaxFrames.
        if (count > Replay::kMaxFrames - r.frameCount())
            throw Refused{"plays more than " + std::to_string(Replay::kMaxFrames) + " frames"};
        // The first frame is not stored in the file but worked out here: runs of 60 and 30 frames
        // start at 0 and 60.
        r.frames.push_back({r.frameCount(), count, f[1].get<double>()});
    }

    // Read after the frames, because decode checks an event's frame against their total.
    const json& events = member(root, "events", &json::is_array, "a list");
    if (events.size() > Input::kMaxRecordedEvents)
        throw Refused{"holds more than " + std::to_string(Input::kMaxRecordedEvents) + " events"};
    r.events.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        r.events.push_back(decode(events[i], i, r.frameCount()));
        // Equal frames are fine and keep their file order. windowSize depends on this ordering, as
        // it stops at the first event past frame 0.
        if (i > 0 && r.events[i].frame < r.events[i - 1].frame)
            throw Refused{"event " + std::to_string(i + 1) + " goes back to an earlier frame"};
    }
    return r;
}

}  // namespace

// Extends the last run when the length repeats, so 100 frames of equal length take one entry with
// count 100. A new run starts at the number of frames added so far.
void Replay::addFrame(double seconds) {
    assert(seconds >= 0 && seconds <= kMaxFrameSeconds && "frames of a replay last from 0 to 1 second");
    // Compared exactly, with no tolerance: merging nearly equal lengths would change the time that
    // playback hands out.
    if (!frames.empty() && frames.back().seconds == seconds) {
        ++frames.back().count;
    } else {
        frames.push_back({frameCount(), 1, seconds});
    }
}

// Binary search for the last run starting at or before the frame, which needs the runs in
// ascending order. With runs of 60 and 30 frames, frame 75 falls in the second, which starts at 60
// and ends before 90. Frame 90 is past the end and gives 0, as does any frame of an empty replay.
double Replay::frameLength(std::uint64_t frame) const {
    const auto after = std::upper_bound(frames.begin(), frames.end(), frame,
                                        [](std::uint64_t f, const FrameRun& run) { return f < run.first; });
    if (after == frames.begin()) return 0;
    const FrameRun& run = *(after - 1);
    return frame < run.first + run.count ? run.seconds : 0;
}

// Gives the first size recorded in frame 0, as width and height, or nullopt if that frame has
// none; a resize in a later frame does not count.
std::optional<std::pair<int, int>> Replay::windowSize() const {
    for (const FramedInputEvent& e : events) {
        if (e.frame > 0) break;
        if (e.event.kind == K::ScreenSize) return std::pair{e.event.code, e.event.pad};
    }
    return std::nullopt;
}

// Appends the present keys to settings without clearing it, so a second call with the same keys
// adds them again. Absent keys are left out, not stored with a default.
void Replay::keepSettings(const Settings& store, std::span<const std::string_view> keys) {
    for (const std::string_view key : keys) {
        if (!store.hasKey(key)) continue;
        // A key holds one value: a whole number reads the same whatever the default.
        const std::int32_t n = store.getInt(key, 0);
        // Asking with defaults 0 and 1 tells a number from a text: a stored 5 answers 5 both
        // times, while a value that getInt cannot read gives back two different defaults. This
        // relies on getInt returning its default in that case.
        if (n == store.getInt(key, 1)) {
            settings.emplace_back(std::string(key), n);
        } else {
            settings.emplace_back(std::string(key), store.getString(key));
        }
    }
}

// Builds a fresh store from the recorded values, the counterpart of keepSettings, and hands its
// ownership to the caller.
std::unique_ptr<Settings> Replay::storeOfSettings() const {
    std::unique_ptr<Settings> store = Settings::inMemory();
    for (const auto& [key, value] : settings) {
        if (const auto* n = std::get_if<std::int32_t>(&value)) {
            store->setInt(key, *n);
        } else {
            store->setString(key, std::get<std::string>(value));
        }
    }
    return store;
}

// True only once the finished file is in place under its own name. The text is put together by
// hand to give one field and one event a line.
bool Replay::write(const std::filesystem::path& file, std::string* error) const {
    // Starts as an explicit array: with no settings a plain json would be written as null, which
    // read() refuses because it expects a list.
    json settingsList = json::array();
    for (const auto& [key, value] : settings)
        settingsList.push_back({key, std::visit([](const auto& v) { return json(v); }, value)});
    json frameList = json::array();
    for (const FrameRun& run : frames) frameList.push_back({run.count, run.seconds});
    std::string out = "{\n\"game\": " + text(std::string(kGame)) +
                      ",\n\"version\": " + std::to_string(kVersion) + ",\n\"seed\": " + std::to_string(seed) +
                      ",\n\"scene\": " + text(scene) + ",\n\"sceneFile\": " + text(sceneFile) +
                      ",\n\"settings\": " + text(settingsList) + ",\n\"frames\": " + text(frameList) +
                      ",\n\"events\": [";
    // The separator goes before the entry, so the last event has no trailing comma, which JSON
    // does not allow.
    for (std::size_t i = 0; i < events.size(); ++i) out += (i ? ",\n" : "\n") + text(encode(events[i]));
    out += "\n],\n\"stateHash\": " + text(stateHash) + "\n}\n";

    // Written beside the file and renamed over it once whole: a run stopped mid-write keeps the old one.
    // Made by this process alone (its id in the name, never an existing file followed).
    const std::filesystem::path partial = file.string() + ".partial-" + std::to_string(::getpid());
    // Holds the errno of the first step that failed. Later steps test it, so a clean-up error
    // cannot replace the real reason.
    int failure = 0;
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = errno;
    } else {
        // write() may take fewer bytes than offered, so done advances by what was taken and the
        // rest is offered again. An interrupted call (EINTR) is repeated with the same bytes.
        for (std::size_t done = 0; done < out.size() && !failure;) {
            const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EINTR) {
                failure = errno;
            }
        }
        // The descriptor is closed whether or not the writing worked. A failing close counts as a
        // failure, since some file systems report write errors only then, and it must come before
        // the rename replaces the old file.
        if (::close(fd) != 0 && !failure) failure = errno;
        if (!failure && std::rename(partial.c_str(), file.c_str()) != 0) failure = errno;
        // Reached only when this call created the temporary file; if open failed because one
        // already existed, that one is left alone.
        if (failure) std::remove(partial.c_str());
    }
    if (!failure) return true;
    if (error)
        *error = file.string() + ": cannot be written (" + std::generic_category().message(failure) + ")";
    return false;
}

// Returns a replay only when the whole file passes; otherwise nullopt, with the reason in *error
// if error is not null.
std::optional<Replay> Replay::read(const std::filesystem::path& file, std::string* error) {
    std::string content, why;
    if (!readTextFile(file, kMaxBytes, content, &why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    const auto refuse = [&](const std::string& reason) {
        if (error) *error = printable(file.string(), 512) + ": " + reason;
        return std::nullopt;
    };
    bool tooDeep = false;
    // The parser counts the root as depth 0, its lists as 1, their entries as 2 and the values in
    // an entry as 3. A value inside a further list is at 4 and sets the flag, which then stays
    // set, so the rest is dropped as well.
    const json::parser_callback_t depthCap = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;  // what lies deeper is dropped, not kept
    };
    // The last argument turns parse exceptions off: a syntax error gives a discarded value
    // instead.
    const json root = json::parse(content, depthCap, false);
    // Tested before is_discarded, because dropping the rest can discard the root too and the file
    // would then be reported as not JSON.
    if (tooDeep) return refuse("nested deeper than a replay is");
    if (root.is_discarded()) return refuse("not JSON");
    // Refused carries the checks' own wording. The second handler turns an error thrown by the
    // JSON library into the same kind of refusal, so neither leaves read().
    try {
        return decodeReplay(root);
    } catch (const Refused& r) {
        return refuse(r.why);
    } catch (const json::exception& e) {
        return refuse(std::string("not a replay (") + e.what() + ")");
    }
}

}  // namespace gm
