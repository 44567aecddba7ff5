// Input recorded as the input system takes it in, and played back: the same events in the same frames
// give the same frame state, whether they came from a script or from SDL; the replay file keeps every
// value to its last bit and refuses a damaged one whole, naming what is wrong.

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/input/Input.h"
#include "host/input/InputScript.h"
#include "host/input/Replay.h"
#include "host/store/Settings.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// What a component could read from the input in one frame.
struct Seen {
    // Held and just pressed are kept apart: a replay that has the key down but pressed it a frame
    // early would agree on the first and differ on the second.
    bool w = false, wDown = false, e = false, eDown = false, left = false;
    glm::vec2 pointer{0}, delta{0}, wheel{0};
    std::string typed;
    int touches = 0, pads = 0;
    bool padA = false;
    float axis = 0;
    bool button = false;
    glm::ivec2 screen{0};
    // Compares member by member with no tolerance, so a replayed float has to be equal, not near.
    bool operator==(const Seen&) const = default;
};

// Copies one frame's state out of the input, text included, so the snapshots can be compared after
// later frames have moved on or the Input itself is gone.
Seen seen(const Input& in) {
    Seen s;
    s.w = in.getKey(Key::W);
    s.wDown = in.getKeyDown(Key::W);
    s.e = in.getKey(Key::E);
    s.eDown = in.getKeyDown(Key::E);
    s.left = in.getMouseButton(MouseButton::Left);
    s.pointer = in.pointerPosition();
    s.delta = in.pointerDelta();
    s.wheel = in.scrollDelta();
    s.typed = in.typedText();
    s.touches = in.touchCount();
    s.pads = in.connectedPads();
    // These two names are driven by kScript's axis and button events, which set them from time 0
    // on.
    s.axis = in.getAxisRaw("Replay Axis");
    s.button = in.getButton("Replay Button");
    s.screen = in.screenSize();
    return s;
}

// Every kind of event a script makes, spread over frames of 0.02 s.
constexpr std::string_view kScript = R"(
0.00  axis "Replay Axis" 0
0.00  button up "Replay Button"
0.03  key down W
0.05  mouse move 100.5 200.25
0.05  mouse down Left
0.07  mouse motion 3 -1.5
0.07  mouse wheel 0 1
0.09  key up W
0.09  mouse up Left
0.09  text "Ann Lee"
0.11  pad down A
0.11  pad axis LeftX 0.3
0.13  touch began 5 10 20
0.15  touch moved 5 12 22
0.15  axis "Replay Axis" 0.333333
0.15  button down "Replay Button"
0.17  touch ended 5 12 22
0.17  pad up A
0.19  button up "Replay Button"
)";

// Shared steps of the recording tests: make SDL events by hand, run frames while noting what each
// showed, and record a run of kScript.
class InputRecordTest : public HostFixture {
protected:
    // Fills in the type and scancode alone; the braces zero the rest, so the event is no key
    // repeat.
    static SDL_Event key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        return e;
    }
    // Frames of the input with what was seen in each; `between` runs before frame N's start.
    std::vector<Seen> run(Input& in, int count, const std::function<void(int frame)>& between = {}) {
        std::vector<Seen> out;
        for (int f = 0; f < count; ++f) {
            // An empty function tests false, which makes the default argument mean "nothing in
            // between".
            if (between) between(f);
            // What `between` handed over for f is pending by now and is taken in by this very
            // frame, so index f in the result matches frame f of the recording.
            frames(1);
            out.push_back(seen(in));
        }
        return out;
    }
    // kScript played for `count` frames with recording on: what each frame saw, and the recording.
    struct Recorded {
        std::vector<Seen> seen;
        std::vector<FramedInputEvent> events;
    };
    // The Input lives only inside this call. Everything is returned by value, so the caller can
    // restart the host and build another Input with nothing left over from the first.
    Recorded recordScript(int count, const std::function<void(Input&, int frame)>& between = {}) {
        Input in(host());
        // Starts before the script does, so the events at time 0 are in the recording too.
        in.startRecording();
        std::string error;
        std::optional<InputScript> script = InputScript::parse(kScript, "replay.script", &error);
        // Expected rather than asserted, because googletest's ASSERT macros need a function
        // returning void; the `if` below takes over the guarding.
        EXPECT_TRUE(script) << error;
        if (script) in.playScript(std::move(*script));
        Recorded out;
        out.seen = run(in, count, [&](int f) {
            if (between) between(in, f);
        });
        out.events = in.recording();
        return out;
    }
};

TEST_F(InputRecordTest, ARecordedRunOfScriptAndWindowEventsReplaysToTheSameStateInEveryFrame) {
    // A player at a real keyboard and a window resized mid-run, between frames as SDL brings them.
    const auto [recorded, recording] = recordScript(14, [](Input& in, int f) {
        // The script never touches E, so what is seen of that key can only have come by way of
        // SDL.
        if (f == 2) in.handle(key(SDL_SCANCODE_E, true));
        if (f == 12) in.handle(key(SDL_SCANCODE_E, false));
        if (f == 4) in.setScreenSize(1920, 1080);
    });
    ASSERT_FALSE(recording.empty());
    // The SDL press before the third frame is taken in by that frame (number 2).
    const auto press = std::find_if(recording.begin(), recording.end(), [](const FramedInputEvent& e) {
        return e.event.kind == InputEvent::Kind::Key && e.event.code == SDL_SCANCODE_E && e.event.pressed;
    });
    ASSERT_NE(press, recording.end());
    EXPECT_EQ(press->frame, 2u);
    EXPECT_TRUE(recorded[2].eDown);

    // The replay needs a host that starts at the beginning, as recorded events are matched to
    // frames by number.
    restartHost();
    Input again(host());
    again.replay(recording);
    std::vector<std::pair<std::uint64_t, glm::ivec2>>
        sizes;  // the frame and the size, as the picture follows
    // Notes the frame along with the size, so that a resize delivered at the wrong time fails as
    // well as a lost one.
    again.onReplayedScreenSize([&](int w, int h) { sizes.emplace_back(again.frame(), glm::ivec2(w, h)); });
    // What a real window would send while the replay plays is not part of the recorded run.
    const std::vector<Seen> replayed = run(again, 14, [&](int f) {
        // The script let go of W at 0.09, so if this press got through, frame 10 would show W held
        // and differ from the recording.
        if (f == 10) again.handle(key(SDL_SCANCODE_W, true));
    });
    EXPECT_TRUE(again.replayFinished());
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].first, 4u) << "the resize before the fifth frame reaches the picture as it starts";
    EXPECT_EQ(sizes[0].second, glm::ivec2(1920, 1080));
    // Asserted, because the loop below indexes both lists by the same number.
    ASSERT_EQ(replayed.size(), recorded.size());
    for (std::size_t f = 0; f < recorded.size(); ++f)
        EXPECT_TRUE(replayed[f] == recorded[f]) << "frame " << f;
    // The run covers what the script drives, so equal frames are not equal by emptiness.
    EXPECT_EQ(recorded[4].typed, "Ann Lee");
    // Frames last 0.02 s, and an event is taken in by the frame whose end first reaches its time:
    // 0.05 falls in frame 2, which ends at 0.06. Frame 3 takes in the motion of 3, -1.5 as well,
    // and the position stays where the move put it.
    EXPECT_EQ(recorded[3].pointer, glm::vec2(100.5f, 200.25f));
    // The touch begins at 0.13, in frame 6, and ends at 0.17, in frame 8, so frame 7 lies between
    // the two.
    EXPECT_EQ(recorded[7].touches, 1);
    EXPECT_EQ(recorded[5].screen, glm::ivec2(1920, 1080));
    EXPECT_FLOAT_EQ(recorded[8].axis, 0.333333f);
    EXPECT_TRUE(recorded[8].button);
}

TEST_F(InputRecordTest, AReplayOfOneChangedEventDiffersInTheFramesAfterIt) {
    // Twelve frames are enough, as the last event at 0.19 falls in frame 9. The binding is not
    // const because the recording is edited below.
    auto [recorded, recording] = recordScript(12);
    // W's press is the only key press in the script. Moving it from frame 1 to 2 keeps the frame
    // numbers in order, since the mouse events that follow it are in frame 2 already.
    for (FramedInputEvent& e : recording)
        if (e.event.kind == InputEvent::Kind::Key && e.event.pressed) ++e.frame;  // W a frame late
    restartHost();
    Input again(host());
    again.replay(recording);
    const std::vector<Seen> replayed = run(again, 12);
    EXPECT_TRUE(recorded[1].wDown);
    // Guards the comparison of whole runs: a replay that ignored the frame numbers would pass here
    // for the recorded one.
    EXPECT_FALSE(replayed[1].wDown);
    EXPECT_TRUE(replayed[2].wDown);
}

TEST_F(InputRecordTest, TheRecordingStopsAtItsCapWithOneLine) {
    Input in(host());
    // The cap counts events, not frames or bytes.
    in.startRecording(100);
    InputEvent motion;
    motion.kind = InputEvent::Kind::Wheel;
    motion.movement = {0, 1};
    // Five events past the cap, all before one frame, yet a single error line is expected for
    // them.
    for (int i = 0; i < 105; ++i) in.feed(motion);
    EXPECT_EQ(in.recording().size(), 100u);
    EXPECT_EQ(errors().size(), 1u);
    frames(1);
    // 105 turns of 1 add up within the frame: the cap ends the recording, while the input still
    // takes in each event.
    EXPECT_EQ(in.scrollDelta().y, 105.0f) << "play goes on";
}

// ---- the replay file ---------------------------------------------------------------------------

class ReplayFileTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side out of each
    // other's files. Each call notes the folder again, which does no harm, as remove_all on a path
    // already gone is not an error.
    fs::path file(const std::string& name) {
        const fs::path dir =
            fs::temp_directory_path() / ("gravemoor-replayfile-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        dirs_.push_back(dir);
        return dir / name;
    }
    void TearDown() override {
        for (const fs::path& d : dirs_) fs::remove_all(d);
    }
    std::vector<fs::path> dirs_;
};

FramedInputEvent framed(std::uint64_t frame, InputEvent e) {
    return {frame, std::move(e)};
}

// All other members keep their defaults, so a test sets only what its kind of event uses.
InputEvent ev(InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
}

TEST_F(ReplayFileTest, EveryEventKindAndRealComesBackToTheLastBit) {
    using K = InputEvent::Kind;
    Replay r;
    // The largest 64-bit value; passing through a double on the way would round it.
    r.seed = 18'446'744'073'709'551'615ull;
    r.scene = "BigScene";
    // The text needs escaping in the file. The lowest 32-bit integer is written as a subtraction
    // because 2147483648 alone does not fit an int.
    r.settings = {{"HighScore", 120}, {"UsernameKey", "Ann \"Lee\"\n"}, {"Coins", -2'147'483'647 - 1}};
    r.addFrame(0.02);
    r.addFrame(0.02);
    // Breaks the run of equal lengths: two frames of 0.02, one of 1/60 and one of 0.02 make three
    // runs for four frames.
    r.addFrame(1.0 / 60.0);
    r.addFrame(0.02);
    r.stateHash = "0123456789abcdef";
    std::vector<InputEvent> events;
    for (K kind : {K::Key, K::MouseButton, K::Pointer, K::Wheel, K::PadAdded, K::PadButton, K::PadAxis,
                   K::PadRemoved, K::Touch, K::Text, K::FocusLost, K::ScreenSize, K::Button, K::Axis})
        events.push_back(ev(kind));
    // The indexes below follow the order of the list above, so a kind added in the middle shifts
    // all that come after it.
    events[0].code = 26, events[0].pressed = true;
    events[1].code = 2;
    // Thirds and tenths have no exact binary form, so a file that wrote too few digits would bring
    // back a neighbouring value.
    events[2].position = {1.0f / 3.0f, 1e-7f}, events[2].movement = {-0.1f, 123456.789f};
    events[3].movement = {0, -1};
    events[4].pad = -2;
    events[5].pad = 7, events[5].code = 20, events[5].pressed = true;
    events[6].pad = 7, events[6].code = 5, events[6].value = -0.99997f;
    events[7].pad = 7;
    events[8].finger = INT64_MIN, events[8].phase = TouchPhase::Cancelled,
    events[8].position = {0.5f, 719.9f};
    // A letter outside ASCII, a quote, a backslash and a tab, so that both encoding and escaping
    // are tried.
    events[9].name = "é\"\\\t";
    // A screen size has no members of its own: the width travels in `code` and the height in
    // `pad`.
    events[11].code = 1920, events[11].pad = 1080;
    events[12].name = "Fire1", events[12].pressed = true;
    events[13].name = "Mouse X", events[13].value = 2.5e-3f;
    // Four events to a frame: fourteen events fill frames 0 to 3, the last with two, and stay
    // within the four frames added above.
    for (std::size_t i = 0; i < events.size(); ++i) r.events.push_back(framed(i / 4, events[i]));

    const fs::path f = file("run.replay");
    std::string error;
    ASSERT_TRUE(r.write(f, &error)) << error;
    const std::optional<Replay> back = Replay::read(f, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->scene, "BigScene");
    EXPECT_EQ(back->settings, r.settings);
    EXPECT_EQ(back->events, r.events);
    EXPECT_EQ(back->stateHash, r.stateHash);
    ASSERT_EQ(back->frameCount(), 4u);
    EXPECT_EQ(back->frames.size(), 3u) << "frames of one length are kept as one run";
    for (std::uint64_t i = 0; i < 4; ++i) EXPECT_EQ(back->frameLength(i), r.frameLength(i)) << i;
    EXPECT_EQ(back->frameLength(2), 1.0 / 60.0);
    // Frames count from 0, so 4 is one past the end and has no length.
    EXPECT_EQ(back->frameLength(4), 0.0);
    for (const auto& entry : fs::directory_iterator(f.parent_path()))
        EXPECT_EQ(entry.path().filename(), "run.replay") << "nothing left beside it";
}

TEST_F(ReplayFileTest, ADamagedFileIsRefusedWholeNamingWhatIsWrong) {
    // Left open after the comma, so each case adds its own events and closes the object. Some
    // cases swap a piece of this text by searching for it; the searched words must stay as they
    // are, since replace throws when the search finds nothing.
    const std::string head =
        R"({"game": "gravemoor replay", "version": 1, "seed": 7, "scene": "BigScene", "sceneFile": "",
            "settings": [["HighScore", 3]], "frames": [[10, 0.02]], "stateHash": "0123456789abcdef", )";
    struct Case {
        std::string text;
        std::string why;
    };
    // An empty `why` marks the text that must be accepted. It proves that the head is valid, so
    // the other cases built on it fail for the part they change. Ten frames are numbered 0 to 9,
    // which is why an event for frame 10 is already too late.
    const Case cases[] = {
        {"", "not JSON"},
        {"[1, 2", "not JSON"},
        {head + R"("events": [[0, "key", [[[1]]], true]]})", "nested deeper"},
        {R"({"game": "other"})", "not a replay"},
        {head + R"("events": []})", ""},  // the valid base the others spoil
        {head + R"("events": [[10, "key", 26, true]]})",
         "event 1 is for frame 10, after the run's 10 frames"},
        {head + R"("events": [[0, "jump"]]})", "unknown kind \"jump\""},
        {head + R"("events": [[0, "key", 600, true]]})", "event 1 (key): the key expects a whole number"},
        {head + R"("events": [[0, "key", 26]]})", "holds 1 values after its kind, not 2"},
        {head + R"("events": [[0, "padAxis", 1, 0, 1.5]]})", "the position expects a number from -1 to 1"},
        {head + R"("events": [[0, "pointer", 1e300, 0, 0, 0]]})", "x expects a number"},
        {head + R"("events": [[0, "touch", 18446744073709551615, 0, 1, 1]]})",
         "the finger expects a whole number"},
        {head + R"("events": [[0, "button", "Fire1", 1]]})", "pressed expects true or false"},
        {head + R"("events": [[3, "focusLost"], [2, "focusLost"]]})",
         "event 2 goes back to an earlier frame"},
        {head + R"("events": [[-1, "focusLost"]]})", "event 1 is not [frame, kind, ...]"},
        {R"({"game": "gravemoor replay", "version": 2})", "version 2"},
        {R"({"game": "gravemoor replay", "version": 1, "seed": -1})", "\"seed\" expects"},
        {head + R"("events": [[0, "text", ")" + std::string(300, 'x') + R"("]]})",
         "holds more than 256 bytes"},
        {std::string(head).replace(head.find("[[10, 0.02]]"), 12, "[[10, 2]]") + R"("events": []})",
         "a run of frames is not"},
        {std::string(head).replace(head.find("[[10, 0.02]]"), 12, "[]") + R"("events": []})",
         "\"frames\" is empty"},
        {std::string(head).replace(head.find("0123456789abcdef"), 16, "XYZ") + R"("events": []})",
         "\"stateHash\" expects 16 hex digits"},
        {std::string(head).replace(head.find(R"(["HighScore", 3])"), 16, R"(["HighScore", 3.5])") +
             R"("events": []})",
         "a setting is not"},
    };
    for (const Case& c : cases) {
        const fs::path f = file("bad.replay");
        // Truncated each time, as all cases share one file name, and closed at the end of the
        // statement before it is read.
        std::ofstream(f, std::ios::binary | std::ios::trunc) << c.text;
        std::string error;
        const std::optional<Replay> r = Replay::read(f, &error);
        if (c.why.empty()) {
            EXPECT_TRUE(r) << error;
            continue;
        }
        EXPECT_FALSE(r) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this asks that
        // the message begin with the path.
        EXPECT_EQ(error.rfind(f.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error << "\n  for: " << c.text.substr(0, 200);
    }
    std::string error;
    EXPECT_FALSE(Replay::read(file("missing.replay"), &error));
    EXPECT_NE(error.find("missing.replay"), std::string::npos);
}

TEST_F(ReplayFileTest, TheKeptSettingsAreTheStoredOnesAndTheReplayPlaysOnACopy) {
    const std::unique_ptr<Settings> store = Settings::inMemory();
    store->setInt("HighScore", 250);
    store->setString("UsernameKey", "Ann");
    store->setInt("BoardURL", 1);  // not asked for
    Replay r;
    // The result follows the order of this list, not that of the store, and "Coins", which was
    // never stored, is skipped rather than kept as 0.
    const std::string_view keys[] = {"UsernameKey", "HighScore", "Coins"};
    r.keepSettings(*store, keys);
    const std::vector<std::pair<std::string, Replay::SettingValue>> expected = {{"UsernameKey", "Ann"},
                                                                                {"HighScore", 250}};
    EXPECT_EQ(r.settings, expected);
    // Built from the replay's kept settings alone, so a key that was not asked for does not reach
    // it.
    const std::unique_ptr<Settings> copy = r.storeOfSettings();
    EXPECT_EQ(copy->getInt("HighScore"), 250);
    EXPECT_EQ(copy->getString("UsernameKey"), "Ann");
    EXPECT_FALSE(copy->hasKey("Coins"));
    EXPECT_FALSE(copy->hasKey("BoardURL"));
    EXPECT_TRUE(copy->path().empty()) << "a replay's store has no file behind it";
}

}  // namespace
}  // namespace gm::test
