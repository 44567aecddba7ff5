// Input from data: input scripts and rebinding, including what happens when either is malformed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/input/Input.h"
#include "host/input/InputScript.h"

namespace gm::test {
namespace {

// Feeds input scripts and binding JSON to the input system as text and files, and checks both that
// good data takes effect and that bad data is refused with a message naming the spot. Scripts go
// through InputScript::parse, directly or by way of Input::playScript; bindings go through
// Input::setBindings and are kept in the host's settings under "input.bindings". The fixture can
// rebuild host and Input over the same settings, which is how the tests see what was stored. A
// test of a damaged stored value therefore writes the setting first and restarts afterwards.
TEST(InputScriptTest, MalformedScriptsAreRefusedWithTheirPosition) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Has to outlive the table, which keeps just a pointer to its characters. The 300 letters pass
    // the cap of 256, and column 10 in the message is the opening quote.
    const std::string longText = "0.1 text \"" + std::string(300, 'a') + "\"";
    const std::vector<Case> table = {
        {"0.5 key down Q\n0.4 key up Q", "moves.txt:2:1: time goes backwards"},
        {"# warm-up\n\n0.1 key press W", "moves.txt:3:9: expects down or up, not \"press\""},
        {"0.1 key down Shift", "moves.txt:1:14: unknown key \"Shift\""},
        {"soon key down W", "moves.txt:1:1: expects a time in seconds or \"clock\", not \"soon\""},
        {"-1 key down W", "moves.txt:1:1: a time cannot be negative"},
        {"0.1 touch began 1 10", "moves.txt:1:21: missing y"},
        {"0.1 touch began 1.5 10 10", "moves.txt:1:17: expects a whole touch id, not \"1.5\""},
        {"0.1 axis \"Mouse X 2", "moves.txt:1:10: unclosed quote"},
        {"0.1 key down W now", "moves.txt:1:16: unexpected \"now\""},
        {"0.1 pad axis LeftX 2", "moves.txt:1:20: a pad axis runs from -1 to 1"},
        {"0.1 mouse move 10 ten", "moves.txt:1:19: expects a number, not \"ten\""},
        {"0.1 jump",
         "moves.txt:1:5: unknown event \"jump\" (expects key, mouse, pad, button, axis, touch or text)"},
        {"clock later", "moves.txt:1:7: expects game or unscaled, not \"later\""},
        {"1e999 key down W", "moves.txt:1:1: expects a time in seconds or \"clock\", not \"1e999\""},
        {"inf key down W", "moves.txt:1:1: expects a time in seconds or \"clock\", not \"inf\""},
        {"1e300 key down W", "moves.txt:1:1: a time cannot be later than 1000000 seconds, not \"1e300\""},
        {"1 key down W\n1000000.5 key up W",
         "moves.txt:2:1: a time cannot be later than 1000000 seconds, not \"1000000.5\""},
        {"0.1 mouse move 1e300 0", "moves.txt:1:16: \"1e300\" is beyond -1000000..1000000"},
        {"0.1 axis Horizontal -1e39", "moves.txt:1:21: \"-1e39\" is beyond -1000000..1000000"},
        {"0.1 pad axis LeftX nan", "moves.txt:1:20: expects a number, not \"nan\""},
        {"0.1 touch began 1e16 0 0", "moves.txt:1:17: expects a whole touch id, not \"1e16\""},
        {"0.1 text", "moves.txt:1:9: missing the text typed (in double quotes when it holds spaces)"},
        {longText.c_str(), "moves.txt:1:10: a text event holds at most 256 bytes"},
    };
    for (const Case& c : table) {
        // Fresh for each row, so a message left by an earlier one cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "moves.txt", &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }

    std::string error;
    // The time falls from 0.5 to 0.1 here, which the first row of the table shows to be an error;
    // the clock line between them starts the order anew.
    const std::optional<InputScript> good = InputScript::parse(
        "0 key down W  # comment\n0.5 axis \"Mouse X\" 2\nclock game\n0.1 touch began 3 1 2\n", "ok.txt",
        &error);
    ASSERT_TRUE(good) << error;
    // Four lines but three events, as the clock line is not counted as one.
    EXPECT_EQ(good->eventCount(), 3u);
}

// Owns the Input on top of the host the base fixture provides. The tests reach it through input(),
// since the object behind it is replaced by a restart.
class InputDataTest : public HostFixture {
protected:
    // The base class is constructed before this body runs, so host() can be used here.
    InputDataTest() { input_ = std::make_unique<Input>(host()); }
    ~InputDataTest() override { input_.reset(); }
    Input& input() { return *input_; }
    // Stands for quitting and starting the game again. The old Input goes before the host it was
    // built on, and the new one is made on the new host; a reference taken from input() or host()
    // earlier must not be used afterwards.
    void restartHostAndInput() {
        input_.reset();
        restartHost();
        input_ = std::make_unique<Input>(host());
    }

private:
    std::unique_ptr<Input> input_;
};

TEST_F(InputDataTest, ScriptFilesPlayAndBadOnesChangeNothing) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "gravemoor-input-script";
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is played.
    std::ofstream(dir / "good.txt") << "0.02 key down Escape\n";
    // The first line is valid, so a player that took events in while still parsing would show
    // here.
    std::ofstream(dir / "bad.txt") << "0.02 key down Escape\n0.04 pad down Z\n";

    std::string error;
    ASSERT_TRUE(input().playScript(dir / "good.txt", &error)) << error;
    EXPECT_FALSE(input().playScript(dir / "bad.txt", &error));
    // Messages start with the path as it was given; Z is the 15th character of the second line.
    EXPECT_EQ(error, (dir / "bad.txt").string() + ":2:15: unknown pad button \"Z\"");
    // Only a regular file is read, and only up to the cap: a folder, a FIFO without a writer (never
    // waited on) or an endless device is refused at once.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    {
        // The inner block closes the stream before the file is read. Every line in it is a valid
        // event, so size is the only ground for refusal.
        std::ofstream big(dir / "big.txt");
        const std::string line = "0.02 key down Escape\n";
        // Runs until the total has gone past the cap: at 21 bytes a line and a cap of 4 MiB,
        // 199729 lines make 4194309 bytes, 5 too many.
        for (std::size_t size = 0; size <= InputScript::kMaxBytes; size += line.size()) big << line;
    }
    struct Case {
        std::filesystem::path file;
        std::string error;
    };
    const std::vector<Case> unread = {
        {dir / "missing.txt", ": cannot be read (No such file or directory)"},
        {dir, ": not a regular file"},
        {dir / "pipe", ": not a regular file"},
        {"/dev/zero", ": not a regular file"},
        {"/dev/urandom", ": not a regular file"},
        {dir / "big.txt", ": larger than 4 MiB, the most that is read"},
    };
    // The script from good.txt stays loaded through all these refusals, which the frame after the
    // loop relies on.
    for (const Case& c : unread) {
        EXPECT_FALSE(input().playScript(c.file, &error));
        EXPECT_EQ(error, c.file.string() + c.error);
    }

    frames(1);  // the good script still plays
    // The press at 0.02 falls due in the first frame, and Escape is a default source of "Cancel".
    EXPECT_TRUE(input().getButtonDown("Cancel"));
    // Also clears the way for the next run, as mkfifo fails on a path that already exists.
    std::filesystem::remove_all(dir);
}

TEST_F(InputDataTest, RebindingFromDataIsStoredAndKeptAcrossRestarts) {
    std::string error;
    // Lists and fields named here replace the current ones, and what is left out stays:
    // "Horizontal" gets a new positive key but keeps A as its negative one, along with its
    // sensitivity.
    ASSERT_TRUE(input().setBindings(R"({
        "buttons": { "Jump": ["key:J", "pad:B"] },
        "axes": { "Horizontal": { "positive": ["key:L"], "gravity": 1000 },
                  "Mouse Y": { "mouseScale": -0.2 } }
    })",
                                    &error))
        << error;
    input().setLookSensitivity(1.5f, 1.5f);
    restartHostAndInput();

    // Everything at 0.02 lands in the first frame, and L's release at 0.04 in the second, so the
    // two frames show the axis first cancelled and then pulled one way.
    std::string script = R"(
        0.02 key down Space
        0.02 key down J
        0.02 key down L
        0.02 key down A
        0.02 mouse motion 0 10
        0.04 key up L
    )";
    std::optional<InputScript> parsed = InputScript::parse(script, "rebind.txt", &error);
    ASSERT_TRUE(parsed) << error;
    input().playScript(std::move(*parsed));
    frames(1);
    EXPECT_TRUE(input().getButtonDown("Jump"));
    EXPECT_FALSE(input().bindings().buttons.at("Jump").sources.empty());
    EXPECT_EQ(input().getAxisRaw("Horizontal"), 0);  // L and A (the negative key, kept) cancel out
    // 10 units of motion times -0.2 times 1.5 gives -3.
    EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), 10 * -0.2f * 1.5f);  // inverted, and the stored sensitivity
    frames(1);
    // The axis starts from 0, because both keys were held in the frame before; 3 a second over a
    // frame of 0.02 s moves it by 0.06 towards A's side.
    EXPECT_FLOAT_EQ(input().getAxis("Horizontal"), -0.06f);  // only A now, at the default 3 a second

    // Space no longer jumps.
    const ButtonBinding& jump = input().bindings().buttons.at("Jump");
    // J alone would have made the press above succeed, so the list itself is searched to show that
    // Space was replaced and not merely joined by J.
    EXPECT_EQ(std::count(jump.sources.begin(), jump.sources.end(), *parseInputSource("key:Space")), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(InputDataTest, BadBindingsAreRefusedAndLoseNothing) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The byte in the first row is the brace that stands where the list should close, counted from
    // 1. The digits in the padRate row are those of 1e30 as a double, so the range is checked
    // before the value is narrowed to a float. The last two rows put control characters into
    // names, which have to come out escaped in the message.
    const std::vector<Case> table = {
        {R"({"buttons": {"Jump": ["key:Space"})", "malformed JSON at byte 34"},
        {R"({"buttons": {"Jump": ["key:Spaceship"]}})",
         "buttons.Jump[0]: unknown input source \"key:Spaceship\""},
        {R"({"buttons": {"Jump": ["mouse:X"]}})",
         "buttons.Jump[0]: \"mouse:X\" cannot be held like a button"},
        {R"({"axes": {"Horizontal": {"analog": ["key:D"]}}})",
         "axes.Horizontal.analog[0]: \"key:D\" is a button; list it under positive or negative"},
        {R"({"axes": {"Horizontal": {"gravty": 3}}})", "axes.Horizontal.gravty: unknown axis field"},
        {R"({"axes": {"Horizontal": {"deadZone": 1}}})",
         "axes.Horizontal.deadZone: 1.000000 is out of range"},
        {R"({"axes": {"Horizontal": {"sensitivity": 0}}})",
         "axes.Horizontal.sensitivity: 0.000000 is out of range"},
        {R"({"keys": {}})", "keys: unknown section"},
        {R"(["Jump"])", "expects an object with \"axes\" and/or \"buttons\""},
        {R"({"axes": {"Mouse X": {"mouseScale": 1e999}}})",
         "[json.exception.out_of_range.406] number overflow"},
        {R"({"axes": {"Mouse X": {"padRate": 1e30}}})",
         "axes.Mouse X.padRate: 1000000000000000019884624838656"},
        {R"({"axes": {"Mouse X": {"look": 1}}})", "axes.Mouse X.look: expects true or false"},
        {R"({"buttons": {"Jump": [[[[[[[["key:J"]]]]]]]]}})", "nested deeper than 8 levels"},
        {"{\"buttons\": {\"Ju\\u001b[2Jmp\": 5}}", "buttons.Ju\\x1b[2Jmp: expects a list of source names"},
        {"{\"keys\\n\": {}}", "keys\\x0a: unknown section"},
    };
    for (const Case& c : table) {
        std::string error;
        EXPECT_FALSE(input().setBindings(c.json, &error)) << c.json;
        // Only the beginning is compared, so a row may leave out the tail of a long message.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.json;
    }
    // None of the refused texts may have reached the store, or the next start would meet it.
    EXPECT_FALSE(host().settings().hasKey("input.bindings"));

    // Counts and sizes past what any rebinding needs.
    std::string manySources = R"({"buttons": {"Jump": [)";
    // One source more than the 32 allowed. The brackets are left open here and closed in the table
    // below.
    for (int i = 0; i < 33; ++i) manySources += std::string(i ? "," : "") + "\"key:J\"";
    std::string manyNames = R"({"buttons": {)";
    // One name over the limit of 256, all different, so that none is lost as a repeated key.
    for (int i = 0; i < 257; ++i) manyNames += (i ? ",\"B" : "\"B") + std::to_string(i) + "\": []";
    const std::string huge = R"({"buttons": {"Jump": [")" + std::string(70000, 'x') + R"("]}})";
    // The expected size is computed from the text, since the JSON around the 70000 letters counts
    // as well.
    const std::vector<std::pair<std::string, std::string>> capped = {
        {manySources + "]}}", "buttons.Jump: 33 sources, more than the 32 a list may hold"},
        {manyNames + "}}", "buttons: 257 names, more than the 256 that are read"},
        {huge, std::to_string(huge.size()) + " bytes, more than the 65536 that are read"},
    };
    for (const auto& [json, expected] : capped) {
        std::string error;
        EXPECT_FALSE(input().setBindings(json, &error));
        EXPECT_EQ(error, expected);
    }

    // A damaged stored value: one error line, default bindings, and the value stays for the player to mend.
    host().settings().setString("input.bindings", "{\"buttons\": 5}");
    // A second damaged value beside the bindings: each has to be reported, and neither may hide
    // the other.
    host().settings().setInt("input.lookSensitivity", 5000);
    restartHostAndInput();
    EXPECT_EQ(
        errors(),
        (std::vector<std::string>{
            "input: the stored bindings (\"input.bindings\") are refused, buttons: expects an object of "
            "names; playing with the default bindings",
            "input: the stored look sensitivity (\"input.lookSensitivity\" = 5000) is outside 1..1000 "
            "percent; using 100"}));
    // Falling back to the defaults must not write them over what was stored.
    EXPECT_EQ(host().settings().getString("input.bindings"), "{\"buttons\": 5}");
    // The setting is in percent and the factor is not, so 100 reads as 1.
    EXPECT_EQ(input().lookSensitivityX(), 1);
    EXPECT_EQ(input().lookSensitivityY(), 1);
    EXPECT_TRUE(input().hasButton("Jump"));
}

// The single look sensitivity of earlier versions is the default of both factors until they are stored.
TEST_F(InputDataTest, EarlierLookSensitivityIsTheDefaultOfBothAxes) {
    // Only the single key is stored, and its 150 percent becomes 1.5 on both axes.
    host().settings().setInt("input.lookSensitivity", 150);
    restartHostAndInput();
    EXPECT_FLOAT_EQ(input().lookSensitivityX(), 1.5f);
    EXPECT_FLOAT_EQ(input().lookSensitivityY(), 1.5f);
    // A key for one axis goes before the single one: 300 percent gives 3 for X, whatever the other
    // says.
    host().settings().setInt("input.lookSensitivityX", 300);
    host().settings().setInt("input.lookSensitivityY", 5000);  // refused: the earlier value stands in
    restartHostAndInput();
    EXPECT_FLOAT_EQ(input().lookSensitivityX(), 3);
    // The refused 5000 falls back to the stored 150, not to the built-in 100.
    EXPECT_FLOAT_EQ(input().lookSensitivityY(), 1.5f);
    EXPECT_EQ(errors(), (std::vector<std::string>{"input: the stored look sensitivity "
                                                  "(\"input.lookSensitivityY\" = 5000) is outside 1..1000 "
                                                  "percent; using 150"}));
}

// Each row stores one value of the wrong type, form or range, starts again, and expects a single
// error line, defaults throughout and the value still in place.
TEST_F(InputDataTest, AnyStoredValueStartsTheGameWithOneLineNamingTheKey) {
    struct Case {
        std::string key;
        // Which of the two is stored matters as much as the value: bindings held as a number and a
        // sensitivity held as text are cases of their own.
        std::optional<std::string> text;  // else the integer
        std::int32_t number = 0;
        std::string named;
    };
    // -1e308 still fits a double, so it fails on its range, while 1e999 does not and fails as an
    // overflow. The 1000 open brackets are also unfinished JSON, yet the depth limit is what has
    // to answer.
    const std::vector<Case> table = {
        {"input.bindings", R"({"axes": {"Horizontal": {"sensitivity": 1e999}}})", 0, "number overflow"},
        {"input.bindings", R"({"axes": {"Horizontal": {"deadZone": -1e308}}})", 0, "out of range"},
        {"input.bindings", R"({"axes": {"Horizontal": {"gravity": NaN}}})", 0, "malformed JSON"},
        {"input.bindings", R"({"buttons": {"Jump": "key:J"}})", 0, "expects a list"},
        {"input.bindings", std::string(1000, '['), 0, "nested deeper than 8 levels"},
        {"input.bindings", std::nullopt, 7, "hold a number"},
        {"input.lookSensitivity", "fast", 0, "holds text"},
        {"input.lookSensitivity", std::nullopt, -5, "is outside 1..1000"},
        {"input.lookSensitivityX", "slow", 0, "holds text"},
        {"input.lookSensitivityY", std::nullopt, 0, "is outside 1..1000"},
        {"input.invertY", std::nullopt, 2, "neither 0 nor 1"},
    };
    for (const Case& c : table) {
        // Without this the damaged key of the row before would add a line of its own and spoil the
        // count.
        host().settings().deleteAll();
        c.text ? host().settings().setString(c.key, *c.text) : host().settings().setInt(c.key, c.number);
        restartHostAndInput();
        const std::vector<std::string> lines = errors();
        // Stops the test here when the count is off, as the lines below index the first entry.
        ASSERT_EQ(lines.size(), 1u) << c.key;
        // The quotes around the key matter: they keep "input.lookSensitivity" from matching a line
        // about "input.lookSensitivityX".
        EXPECT_NE(lines[0].find("\"" + c.key + "\""), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_TRUE(input().hasButton("Jump"));
        EXPECT_EQ(input().lookSensitivityX(), 1);
        EXPECT_EQ(input().lookSensitivityY(), 1);
        EXPECT_FALSE(input().invertLookY());
        EXPECT_FLOAT_EQ(input().bindings().axes.at("Horizontal").sensitivity, 3);
        EXPECT_TRUE(host().settings().hasKey(c.key)) << "kept for the player to mend";
        // Leaves an empty log for the next row, which counts its lines from zero.
        clearLog();
    }
}

}  // namespace
}  // namespace gm::test
