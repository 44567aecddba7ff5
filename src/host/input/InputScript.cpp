/*
 * Turns a text script of timed input into events and plays them into an Input when their time
 * comes. Parsing splits each line into tokens with their columns, checks them and adds one event
 * to the list of the clock in force, unscaled or game; any problem is thrown as a LineError and
 * ends the parse with one located message. Playback walks both lists by their own cursors, which
 * only move forward, and hands each due event to Input::feed. Because times within a list never go
 * backwards, playback need only look at the next event of each list.
 */
#include "host/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "host/core/Clock.h"
#include "host/core/Log.h"
#include "host/core/TextFile.h"

namespace gm {

namespace {

// A word of a line, or the inside of a quoted string, which may be empty.
struct Token {
    std::string text;
    // Counted in bytes, so a character of several UTF-8 bytes moves later columns by more than
    // one. For a quoted token it is the column of the opening quote.
    std::size_t column;  // from 1
};

// Thrown by the helpers below and caught in parse(), which adds the file name and line number. It
// does not derive from std::exception, so these helpers must be called inside that try block.
struct LineError {
    std::size_t column;
    std::string why;
};

// Splits a line at blanks; "..." keeps blanks inside; "#" outside quotes ends the line.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Lines are split at '\n' only, so a file with CRLF endings leaves a '\r' at the end of
        // each line; treating it as a blank keeps it out of the last token.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // There is no escape for a quote inside quotes: the next '"' always closes the string.
            // The token is kept without its quotes, and "" gives an empty token rather than none.
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) throw LineError{i + 1, "unclosed quote"};
            out.push_back({std::string(line.substr(i + 1, close - i - 1)), i + 1});
            i = close + 1;
        } else {
            // A word also ends at '#', so "down#note" gives the token "down" and the rest is a
            // comment. A '"' in the middle of a word is an ordinary character.
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
                   line[end] != '#')
                ++end;
            out.push_back({std::string(line.substr(i, end - i)), i + 1});
            i = end;
        }
    }
    return out;
}

// Reads the whole token as a finite number or throws; `what` completes the message "expects ...".
double number(const Token& t, const char* what) {
    double v = 0;
    const char* first = t.text.data();
    const char* last = first + t.text.size();
    // std::from_chars takes a leading '-' but not a '+', so the plus is skipped here.
    if (!t.text.empty() && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, v);
    // Requiring end == last refuses trailing characters such as "1.5s". The finite check is needed
    // because from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || end != last || !std::isfinite(v))
        throw LineError{t.column, std::string("expects ") + what + ", not \"" + t.text + "\""};
    return v;
}

// Positions, movements, notches and axis values: far beyond any screen or stick, and always a float.
float coordinate(const Token& t) {
    const double v = number(t, "a number");
    // Checked while still a double, before the value is narrowed to float.
    if (std::abs(v) > InputScript::kMaxCoordinate)
        throw LineError{t.column, "\"" + t.text + "\" is beyond -" +
                                      std::to_string(InputScript::kMaxCoordinate) + ".." +
                                      std::to_string(InputScript::kMaxCoordinate)};
    return static_cast<float>(v);
}

// The tokens of an event after its time, checked for count.
class Args {
public:
    // Keeps a reference to the tokens, which must outlive this object. `lineEnd` is the column
    // just past the line, where a missing argument is reported: "1.5 key down" has 12 characters,
    // so its missing key name is reported at column 13.
    Args(const std::vector<Token>& tokens, std::size_t lineEnd) : tokens_(tokens), lineEnd_(lineEnd) {}
    // Indices count the whole line, so 0 is the time (or "clock") and 1 the device word. `what`
    // names the missing argument in the message.
    const Token& at(std::size_t i, const char* what) const {
        if (i >= tokens_.size()) throw LineError{lineEnd_, std::string("missing ") + what};
        return tokens_[i];
    }
    // `i` is the index of the last token the event uses. With "1 text hi there" that is 2, so
    // "there" is refused at column 11.
    void noMoreAfter(std::size_t i) const {
        if (tokens_.size() > i + 1)
            throw LineError{tokens_[i + 1].column, "unexpected \"" + tokens_[i + 1].text + "\""};
    }

private:
    const std::vector<Token>& tokens_;
    std::size_t lineEnd_;
};

// Case matters here: "Down" is refused.
bool downOrUp(const Token& t) {
    if (t.text == "down") return true;
    if (t.text == "up") return false;
    throw LineError{t.column, "expects down or up, not \"" + t.text + "\""};
}

}  // namespace

// Reads the file, with kMaxBytes passed as the limit, and hands the text to parse(). A file that
// cannot be read gives readTextFile's own reason. `error` may be null in both functions.
std::optional<InputScript> InputScript::read(const std::filesystem::path& file, std::string* error) {
    std::string text, why;
    if (!readTextFile(file, kMaxBytes, text, &why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    return parse(text, file.string(), error);
}

// All or nothing: the first bad line returns nullopt, and the events gathered so far go with the
// local script. `fileName` is used only in the message.
std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view fileName,
                                              std::string* error) {
    InputScript script;
    // Lines before the first "clock" line run on unscaled time. A "clock" line holds until the
    // next one, and a script may switch back and forth.
    ClockKind clock = kUnscaled;
    // The latest time on each clock, in ticks. They are separate, so after an unscaled event at 5
    // seconds, "clock game" may be followed by one at 1 second.
    std::int64_t last[2] = {0, 0};
    std::size_t lineNumber = 0;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // Counted before the line is looked at, so blank and comment lines count too and the
        // reported number matches the file.
        ++lineNumber;
        try {
            const std::vector<Token> tokens = tokenize(line);
            if (tokens.empty()) continue;
            const Args args(tokens, line.size() + 1);
            if (tokens[0].text == "clock") {
                const Token& which = args.at(1, "game or unscaled");
                if (which.text == "game") {
                    clock = kGame;
                } else if (which.text == "unscaled") {
                    clock = kUnscaled;
                } else {
                    throw LineError{which.column, "expects game or unscaled, not \"" + which.text + "\""};
                }
                args.noMoreAfter(1);
                continue;
            }
            Event e;
            const double seconds = number(tokens[0], "a time in seconds or \"clock\"");
            if (seconds < 0) throw LineError{tokens[0].column, "a time cannot be negative"};
            // The range is checked in seconds, before the conversion to ticks.
            if (seconds > kMaxSeconds)
                throw LineError{tokens[0].column, "a time cannot be later than " +
                                                      std::to_string(kMaxSeconds) + " seconds, not \"" +
                                                      tokens[0].text + "\""};
            e.ticks = secondsToTicks(seconds);
            // Equal times are allowed; such events play in the order they are written.
            if (e.ticks < last[clock]) throw LineError{tokens[0].column, "time goes backwards"};
            last[clock] = e.ticks;

            const Token& device = args.at(1, "an event (key, mouse, pad, button, axis, touch, text)");
            // Index of the last token the event takes. Each branch below sets it or throws, and
            // noMoreAfter() then refuses anything left over; a new kind of event must set it too.
            std::size_t lastArg;
            if (device.text == "key") {
                e.kind = Kind::Key;
                e.pressed = downOrUp(args.at(2, "down or up"));
                const Token& name = args.at(3, "a key name");
                const std::optional<Key> key = keyFromName(name.text);
                if (!key) throw LineError{name.column, "unknown key \"" + name.text + "\""};
                e.code = static_cast<int>(*key);
                lastArg = 3;
            } else if (device.text == "mouse") {
                const Token& what = args.at(2, "down, up, move, motion or wheel");
                if (what.text == "move" || what.text == "motion" || what.text == "wheel") {
                    e.kind = what.text == "move"     ? Kind::MouseMove
                             : what.text == "motion" ? Kind::MouseMotion
                                                     : Kind::Wheel;
                    // A braced list is evaluated from left to right, so a problem in x is reported
                    // before one in y.
                    e.vec = {coordinate(args.at(3, "x")), coordinate(args.at(4, "y"))};
                    lastArg = 4;
                } else {
                    e.kind = Kind::MouseButton;
                    e.pressed = downOrUp(what);
                    const Token& name = args.at(3, "a mouse button");
                    const std::optional<MouseButton> button = mouseButtonFromName(name.text);
                    if (!button) throw LineError{name.column, "unknown mouse button \"" + name.text + "\""};
                    e.code = static_cast<int>(*button);
                    lastArg = 3;
                }
            } else if (device.text == "pad") {
                const Token& what = args.at(2, "down, up or axis");
                if (what.text == "axis") {
                    e.kind = Kind::PadAxis;
                    const Token& name = args.at(3, "a pad axis");
                    const std::optional<PadAxis> axis = padAxisFromName(name.text);
                    if (!axis) throw LineError{name.column, "unknown pad axis \"" + name.text + "\""};
                    e.code = static_cast<int>(*axis);
                    const Token& value = args.at(4, "a value");
                    e.value = coordinate(value);
                    // Tighter than coordinate()'s own limit. The named "axis" event below has only
                    // that wider limit, since pointer axes are unbounded.
                    if (e.value < -1 || e.value > 1)
                        throw LineError{value.column, "a pad axis runs from -1 to 1"};
                    lastArg = 4;
                } else {
                    e.kind = Kind::PadButton;
                    e.pressed = downOrUp(what);
                    const Token& name = args.at(3, "a pad button");
                    const std::optional<PadButton> button = padButtonFromName(name.text);
                    if (!button) throw LineError{name.column, "unknown pad button \"" + name.text + "\""};
                    e.code = static_cast<int>(*button);
                    lastArg = 3;
                }
            } else if (device.text == "button") {
                e.kind = Kind::Button;
                e.pressed = downOrUp(args.at(2, "down or up"));
                e.name = args.at(3, "a button name").text;
                lastArg = 3;
            } else if (device.text == "axis") {
                e.kind = Kind::Axis;
                e.name = args.at(2, "an axis name").text;
                e.value = coordinate(args.at(3, "a value"));
                lastArg = 3;
            } else if (device.text == "text") {
                e.kind = Kind::Text;
                e.name = args.at(2, "the text typed (in double quotes when it holds spaces)").text;
                // The limit is what Input takes in typed text per frame. tokens[2] exists here
                // because args.at(2) has already succeeded.
                if (e.name.size() > Input::kMaxTypedBytes)
                    throw LineError{tokens[2].column, "a text event holds at most " +
                                                          std::to_string(Input::kMaxTypedBytes) + " bytes"};
                lastArg = 2;
            } else if (device.text == "touch") {
                e.kind = Kind::Touch;
                // Each phase, ended and cancelled included, must be followed by an id and a
                // position.
                const Token& phase = args.at(2, "began, moved, ended or cancelled");
                if (phase.text == "began") {
                    e.phase = TouchPhase::Began;
                } else if (phase.text == "moved") {
                    e.phase = TouchPhase::Moved;
                } else if (phase.text == "ended") {
                    e.phase = TouchPhase::Ended;
                } else if (phase.text == "cancelled") {
                    e.phase = TouchPhase::Cancelled;
                } else {
                    throw LineError{phase.column,
                                    "expects began, moved, ended or cancelled, not \"" + phase.text + "\""};
                }
                const Token& id = args.at(3, "a touch id");
                const double finger = number(id, "a whole touch id");
                // Ids are read as doubles, which hold whole numbers exactly well past 1e15, so
                // within this bound the cast to int64 loses nothing. "7.5" is refused, while "1e3"
                // is accepted as 1000.
                if (finger != std::floor(finger) || std::abs(finger) > 1e15)
                    throw LineError{id.column, "expects a whole touch id, not \"" + id.text + "\""};
                e.finger = static_cast<std::int64_t>(finger);
                e.vec = {coordinate(args.at(4, "x")), coordinate(args.at(5, "y"))};
                lastArg = 5;
            } else {
                throw LineError{device.column,
                                "unknown event \"" + device.text +
                                    "\" (expects key, mouse, pad, button, axis, touch or text)"};
            }
            args.noMoreAfter(lastArg);
            // Reached only when the whole line has been checked, so a stored event is complete.
            script.events_[clock].push_back(std::move(e));
        } catch (const LineError& problem) {
            // The script's own words are quoted in the reason: escaped here, so a refusal stays one line.
            if (error)
                *error = printable(fileName, 512) + ":" + std::to_string(lineNumber) + ":" +
                         std::to_string(problem.column) + ": " + printable(problem.why, 512);
            return std::nullopt;
        }
    }
    return script;
}

// True at once for a script without events. Otherwise both clocks must have reached their last
// event.
bool InputScript::finished() const {
    return next_[0] == events_[0].size() && next_[1] == events_[1].size();
}

void InputScript::playDue(Input& input, const Clock& clock) {
    // Indexed like events_ and next_, so the order must match the values of ClockKind: unscaled
    // first, then game.
    const std::int64_t now[2] = {secondsToTicks(clock.unscaledTime()), clock.ticks()};
    // Plays everything due, so a long frame catches up: at 1.03 seconds, events at 1.00 and 1.02
    // both play, in order. Due events of the unscaled clock all go before those of the game clock,
    // whatever their times or their order in the file.
    for (int c = 0; c < 2; ++c)
        while (next_[c] < events_[c].size() && events_[c][next_[c]].ticks <= now[c])
            play(input, events_[c][next_[c]++]);
}

// Translates one script event into the form all input sources share. Fields that a kind does not
// use are copied or left at their defaults.
void InputScript::play(Input& input, const Event& e) const {
    constexpr std::int32_t kScriptPad = -2;  // never an id SDL gives a real pad
    using K = InputEvent::Kind;
    InputEvent in;
    in.pressed = e.pressed;
    in.code = e.code;
    in.pad = kScriptPad;
    in.name = e.name;
    in.value = e.value;
    switch (e.kind) {
        case Kind::Key:
            in.kind = K::Key;
            break;
        case Kind::MouseButton:
            in.kind = K::MouseButton;
            break;
        case Kind::MouseMove:
            in.kind = K::Pointer;
            in.position = e.vec;
            // Worked out when played, not when parsed, as it depends on where the pointer is by
            // then: from (100, 50), "mouse move 130 40" gives a movement of (30, -10).
            in.movement = e.vec - input.pointerNow_;
            break;
        case Kind::MouseMotion:
            in.kind = K::Pointer;
            // The reverse of a move: the movement is given and the position stays where it was.
            in.position = input.pointerNow_;
            in.movement = e.vec;
            break;
        case Kind::Wheel:
            in.kind = K::Wheel;
            in.movement = e.vec;
            break;
        case Kind::PadButton:
            in.kind = K::PadButton;
            break;
        case Kind::PadAxis:
            in.kind = K::PadAxis;
            break;
        case Kind::Button:
            in.kind = K::Button;
            break;
        case Kind::Axis:
            in.kind = K::Axis;
            break;
        case Kind::Touch:
            in.kind = K::Touch;
            in.finger = e.finger;
            in.phase = e.phase;
            in.position = e.vec;
            break;
        case Kind::Text:
            in.kind = K::Text;
            break;
    }
    input.feed(in);
}

}  // namespace gm
