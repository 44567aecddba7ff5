/*
 * Turns SDL events, recorded replays and scripts into the per-frame state of keys, pointer, pads,
 * touches and text, and from that into the named axes and buttons a game reads. Live events pass
 * through handle() and feed() to apply(), which gathers what happened since the last frame.
 * beginFrame() latches what was gathered, then works out every button and axis from its bindings,
 * so held, down and up stand still for the frame unless a claim hides them. A press meant for
 * fixed steps waits separately until fixedStep() clears it. While a replay runs, feed() drops live
 * events and beginFrame() applies the recorded ones instead.
 */
#include "host/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/geometric.hpp>

#include "host/input/InputScript.h"

namespace gm {

namespace {

constexpr std::string_view kBindingsKey = "input.bindings";
constexpr std::string_view kLookSensitivityKey = "input.lookSensitivity";  // earlier versions': both axes
constexpr std::string_view kLookSensitivityXKey = "input.lookSensitivityX";
constexpr std::string_view kLookSensitivityYKey = "input.lookSensitivityY";
constexpr std::string_view kInvertYKey = "input.invertY";

// A factor of 1.234 becomes 123 percent. The finite check has to come first: clamp would hand NaN
// through, and converting NaN to int is undefined.
int lookPercentOf(float factor) {
    const float percent = std::isfinite(factor) ? std::round(factor * 100.0f) : 100.0f;
    return static_cast<int>(std::clamp(percent, float(Input::kMinLookSensitivityPercent),
                                       float(Input::kMaxLookSensitivityPercent)));
}

// Lands exactly on the target once it is within one step, so a value never overshoots or trembles
// around it. With 3 units per second and a 1/60 s frame the step is 0.05: 0 reaches 1 in about 20
// frames.
float approach(float from, float to, float maxStep) {
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

// The larger in size of the two; the first on a tie.
float stronger(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

// SDL plays the mouse with a touch screen's first finger, and (on phones and tablets) a finger with
// the mouse. Each device is already reported as itself: the copies would press a widget twice, fire
// with every tap on an on-screen control and turn the view as the joystick moves.
bool copiedFromOtherDevice(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            return e.motion.which == SDL_TOUCH_MOUSEID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e.button.which == SDL_TOUCH_MOUSEID;
        case SDL_MOUSEWHEEL:
            return e.wheel.which == SDL_TOUCH_MOUSEID;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return e.tfinger.touchId == SDL_MOUSE_TOUCHID;
        default:
            return false;
    }
}

}  // namespace

// Takes changes only, so a repeated report of the same state leaves no mark. Both marks can be set
// between two frames, which is how latch() still sees a tap that began and ended there.
void Input::Switch::set(bool pressed) {
    if (pressed == now) return;
    now = pressed;
    (pressed ? pressedSince : releasedSince) = true;
}

// Turns the marks gathered since the last frame into this frame's held, down and up. A tap inside
// one frame gives down and up together with held false. The raw trio follows the same rules but
// ignores claims, so it must be worked out before the early return below.
void Input::Switch::latch() {
    rawDown = pressedSince && !rawHeld;
    rawUp = (rawHeld || rawDown) && !now;
    rawHeld = now;
    if (claimed && now && !releasedSince) {  // still held since the claim: stays unseen
        pressedSince = false;
        return;
    }
    // If a claimed key was released and pressed again between two frames, releasedSince is set
    // while now is true. The claim then ends here and the second press gives a normal down.
    claimed = false;  // released: the claimed press ends unseen (claim() cleared held), a new one counts
    const bool wasHeld = held;
    down = pressedSince && !wasHeld;
    up = (wasHeld || down) && !now;
    held = now;
    pressedSince = releasedSince = false;
}

// Hides the press from this moment, not from the next frame. now and the raw state stay as they
// are, because latch() needs them to tell when the physical press ends.
void Input::Switch::claim() {
    claimed = true;
    held = down = up = false;
}

// Registers with the host, then loads bindings and look settings from the store. The object is
// registered by address, so the destructor has to take it out again.
Input::Input(Host& host) : host_(host) {
    assert(!current_ && "one input system at a time: destroy the old one before making another");
    current_ = this;
    host_.addSystem(this);

    // Whatever the store holds, the game starts: a refused value is left in the store for the player to
    // mend, and one line says which key and what plays instead.
    Settings& settings = host_.settings();
    // The defaults are the base and the stored data is laid over them. A refused apply() changes
    // nothing, so the same object still holds plain defaults for useBindings() below.
    Bindings bindings = Bindings::defaults();
    const std::string bindingsKey = "input: the stored bindings (\"" + std::string(kBindingsKey) + "\")";
    const std::string stored = settings.getString(kBindingsKey);
    std::string why;
    // The number is asked for with two different fallbacks. Equal answers mean it came from the
    // store and not from a fallback, so the key holds a number where text was expected.
    if (settings.hasKey(kBindingsKey) &&
        settings.getInt(kBindingsKey, 0) == settings.getInt(kBindingsKey, 1)) {
        host_.log().error(bindingsKey +
                          " hold a number, not rebinding data; playing with the default bindings");
    } else if (!stored.empty() && !bindings.apply(stored, &why)) {
        host_.log().error(bindingsKey + " are refused, " + why + "; playing with the default bindings");
    }
    useBindings(std::move(bindings));

    // Each direction has its own key, and the shared key fills in for one that is missing or
    // refused. With X stored as 150, no Y and a shared value of 80, X plays at 150 and Y at 80.
    // With both present the shared key is not read, so a bad value there goes unreported.
    const StoredPercent x = storedLookPercent(kLookSensitivityXKey);
    const StoredPercent y = storedLookPercent(kLookSensitivityYKey);
    int earlier = 100;
    if (!x.percent || !y.percent) {
        const StoredPercent both = storedLookPercent(kLookSensitivityKey);
        if (!both.problem.empty()) host_.log().error(both.problem + "; using 100");
        earlier = both.percent.value_or(100);
    }
    for (const StoredPercent* stored : {&x, &y})
        if (!stored->problem.empty())
            host_.log().error(stored->problem + "; using " + std::to_string(earlier));
    lookPercentX_ = x.percent.value_or(earlier);
    lookPercentY_ = y.percent.value_or(earlier);
    if (settings.hasKey(kInvertYKey)) {
        // The fallback -1 is neither allowed value, so an entry that yields no number ends in the
        // error branch just like a wrong number.
        const int invert = settings.getInt(kInvertYKey, -1);
        if (invert == 0 || invert == 1) {
            invertY_ = invert == 1;
        } else {
            host_.log().error("input: the stored vertical look inversion (\"" + std::string(kInvertYKey) +
                              "\") is neither 0 nor 1; the look is not inverted");
        }
    }
}

// Gives one of three answers: nothing at all when the key is absent, a percent when it is usable,
// or a problem text without a percent. The caller logs the problem, since only it knows which
// value is used instead.
Input::StoredPercent Input::storedLookPercent(std::string_view key) const {
    const Settings& settings = host_.settings();
    if (!settings.hasKey(key)) return {};
    const std::string named = "input: the stored look sensitivity (\"" + std::string(key) + "\"";
    // Two fallbacks again, read the other way round: answers that differ are the fallbacks
    // themselves, so the entry is not a number.
    const int percent = settings.getInt(key, 0);
    if (percent != settings.getInt(key, 1))
        return {std::nullopt, named + ") holds text, not a whole percent"};
    if (percent < kMinLookSensitivityPercent || percent > kMaxLookSensitivityPercent)
        return {std::nullopt, named + " = " + std::to_string(percent) + ") is outside 1..1000 percent"};
    return {percent, {}};
}

// Controllers are closed while SDL's controller subsystem still runs, and the subsystem is shut
// down only if startGamepads() started it. Pads known only from events have no controller to
// close.
Input::~Input() {
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    if (startedGamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (window_) {
        // Give the player the pointer back.
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_SetWindowGrab(window_, SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
    }
    host_.removeSystem(this);
    if (current_ == this) current_ = nullptr;
}

// ---- bindings --------------------------------------------------------------------------------

std::size_t Input::buttonSlot(std::string_view name) {
    // Finds the slot of a name or appends a new one. Slots are not removed when bindings change,
    // so an index in buttonIndex_ stays right for the life of the object.
    if (auto it = buttonIndex_.find(name); it != buttonIndex_.end()) return it->second;
    buttons_.emplace_back();
    buttonIndex_.emplace(std::string(name), buttons_.size() - 1);
    return buttons_.size() - 1;
}

// Same scheme as buttonSlot(), with a separate index, so an axis and a button may share a name.
std::size_t Input::axisSlot(std::string_view name) {
    if (auto it = axisIndex_.find(name); it != axisIndex_.end()) return it->second;
    axes_.emplace_back();
    axisIndex_.emplace(std::string(name), axes_.size() - 1);
    return axes_.size() - 1;
}

// Swaps the sources under the existing slots. The held and down state already worked out for this
// frame stays until the next refresh reads the new sources.
void Input::useBindings(Bindings bindings) {
    // Names keep their slots (and their virtual state); names no longer bound keep no sources.
    for (ButtonState& b : buttons_) b.binding = {};
    for (AxisState& a : axes_) a.binding = {};
    for (const auto& [name, binding] : bindings.buttons) buttons_[buttonSlot(name)].binding = binding;
    for (const auto& [name, binding] : bindings.axes) axes_[axisSlot(name)].binding = binding;
    bindings_ = std::move(bindings);
}

// Starts from the defaults, not from the bindings in use, so a second call that names only Jump
// puts Fire1 back to its default. The constructor loads the stored text the same way, which makes
// the next start match this one. A refused text changes neither the live bindings nor the store.
bool Input::setBindings(std::string_view json, std::string* error) {
    Bindings bindings = Bindings::defaults();
    if (!bindings.apply(json, error)) return false;
    useBindings(std::move(bindings));
    host_.settings().setString(kBindingsKey, json);
    host_.settings().save();
    return true;
}

// Rounds to whole percents before use and storage, so the sensitivity felt now is the one loaded
// at the next start.
void Input::setLookSensitivity(float horizontal, float vertical) {
    lookPercentX_ = lookPercentOf(horizontal);
    lookPercentY_ = lookPercentOf(vertical);
    host_.settings().setInt(kLookSensitivityXKey, lookPercentX_);
    host_.settings().setInt(kLookSensitivityYKey, lookPercentY_);
    host_.settings().save();
}

void Input::setInvertLookY(bool invert) {
    invertY_ = invert;
    host_.settings().setInt(kInvertYKey, invert ? 1 : 0);
    host_.settings().save();
}

// ---- reading ---------------------------------------------------------------------------------

std::optional<Key> Input::firstKeyDown() const {
    if (firstKeyDown_ && !getKeyDown(*firstKeyDown_)) return std::nullopt;  // claimed since
    return firstKeyDown_;
}

// Maps a source to the switch inside this object that tracks it. Null means pointer motion, the
// wheel or a code beyond the array, none of which can be claimed.
Input::Switch* Input::switchOf(const InputSource& s) {
    switch (s.kind) {
        case InputSource::Kind::Key:
            return s.code < keys_.size() ? &keys_[s.code] : nullptr;
        case InputSource::Kind::MouseButton:
            return s.code < mouse_.size() ? &mouse_[s.code] : nullptr;
        case InputSource::Kind::PadButton:
            return s.code < padButtons_.size() ? &padButtons_[s.code] : nullptr;
        case InputSource::Kind::PadAxis:
            return s.code < padAxisButtons_.size() ? &padAxisButtons_[s.code] : nullptr;
        default:
            return nullptr;
    }
}

// Hides a source that something else has used until it is let go, then repairs what beginFrame()
// already derived from it this frame. Without the repair the named buttons and axes would go on
// reporting the press until the next frame.
void Input::claim(const InputSource& source) {
    Switch* sw = switchOf(source);
    assert(sw && "claim a key, pointer button, pad button or pad axis; motion and the wheel cannot be held");
    if (!sw) return;
    sw->claim();
    // The switch covers only the button side of a pad axis. This flag also silences its position
    // in analogValue(), until beginFrame() finds the axis back at the threshold or below.
    if (source.kind == InputSource::Kind::PadAxis) padAxisClaimed_[source.code] = true;
    if (source.kind == InputSource::Kind::Key) {
        anyKeyDown_ = std::any_of(keys_.begin(), keys_.end(), [](const Switch& k) { return k.down; });
    }
    // Work out again this frame's names that the source drives.
    const auto drives = [&](const std::vector<InputSource>& list) {
        // The inverted flag is left out of the comparison: an inverted and a plain binding of one
        // stick are the same physical source.
        return std::any_of(list.begin(), list.end(), [&](const InputSource& s) {
            return s.kind == source.kind && s.code == source.code;
        });
    };
    for (ButtonState& b : buttons_) {
        if (!drives(b.binding.sources)) continue;
        // refreshButton() starts from heldBefore, saved at the start of the frame, so running it
        // again here does not advance the button twice. A fixed-step press survives only if it was
        // already pending before this frame, because that one came from an earlier press.
        const bool wasDown = b.down;
        refreshButton(b);
        // A fixed step that already ran has taken the press; one still to come must not see it.
        if (wasDown && !b.down) b.downForFixedStep = b.downForFixedStep && b.downForFixedStepBefore;
    }
    // The frame time beginFrame() used. refreshAxis() steps again from smoothedBefore, so the axis
    // still moves by one frame, now without the claimed source. A key axis therefore falls back by
    // its gravity and does not jump to 0.
    const float dt = static_cast<float>(host_.clock().unscaledDeltaTime());
    for (AxisState& a : axes_) {
        const AxisBinding& binding = a.binding;
        if (drives(binding.positive) || drives(binding.negative) || drives(binding.analog))
            refreshAxis(a, dt);
    }
}

// Does nothing unless the button went down this frame. Then it claims just those sources that went
// down, so a key that drives several buttons is hidden from all of them.
void Input::claimPress(std::string_view button) {
    auto it = buttonIndex_.find(button);
    if (it == buttonIndex_.end()) return;
    ButtonState& b = buttons_[it->second];
    if (!b.down) return;
    for (const InputSource& s : b.binding.sources)
        if (sourceDown(s)) claim(s);
    // An on-screen press belongs to this one button and is not an InputSource, so claim() cannot
    // reach it and the same repair is done here.
    if (b.virtualPress.down) {
        b.virtualPress.claim();
        refreshButton(b);
        b.downForFixedStep = b.downForFixedStep && b.downForFixedStepBefore;
    }
}

void Input::claimAxis(std::string_view axis) {
    auto it = axisIndex_.find(axis);
    if (it == axisIndex_.end()) return;
    // A copy, so the lists walked below do not depend on the axis state that claim() works on.
    const AxisBinding binding = axes_[it->second].binding;
    for (const auto* list : {&binding.positive, &binding.negative, &binding.analog}) {
        for (const InputSource& s : *list) {
            // The button side of a pad axis covers only positive positions. Measuring the size
            // here also catches a stick at -0.8, which sourceHeld() would call not held. Pointer
            // motion and the wheel are never held, so they are never passed to claim().
            const bool pushed = s.kind == InputSource::Kind::PadAxis
                                    ? std::abs(padAxes_[s.code]) > kButtonAxisThreshold
                                    : sourceHeld(s);
            if (pushed) claim(s);
        }
    }
}

// Unknown names are logged once each, since a game may ask every frame. The "button:" prefix keeps
// them apart from axes of the same name in the shared set.
const Input::ButtonState* Input::findButton(std::string_view name) const {
    if (auto it = buttonIndex_.find(name); it != buttonIndex_.end()) return &buttons_[it->second];
    if (reportedUnknown_.insert("button:" + std::string(name)).second)
        host_.log().error("input: no button named \"" + std::string(name) + "\"");
    return nullptr;
}

const Input::AxisState* Input::findAxis(std::string_view name) const {
    if (auto it = axisIndex_.find(name); it != axisIndex_.end()) return &axes_[it->second];
    if (reportedUnknown_.insert("axis:" + std::string(name)).second)
        host_.log().error("input: no axis named \"" + std::string(name) + "\"");
    return nullptr;
}

// The smoothed value, which ramps by sensitivity and gravity. getAxisRaw() gives the same sources
// without the ramp for held keys.
float Input::getAxis(std::string_view name) const {
    const AxisState* a = findAxis(name);
    return a ? a->value : 0.0f;
}

float Input::getAxisRaw(std::string_view name) const {
    const AxisState* a = findAxis(name);
    return a ? a->raw : 0.0f;
}

bool Input::getButton(std::string_view name) const {
    const ButtonState* b = findButton(name);
    return b && b->held;
}

bool Input::getButtonDown(std::string_view name) const {
    const ButtonState* b = findButton(name);
    return b && b->down;
}

bool Input::getButtonUp(std::string_view name) const {
    const ButtonState* b = findButton(name);
    return b && b->up;
}

// Stays true from the frame of the press until fixedStep() clears it, so a press in a frame
// without a fixed step is not lost.
bool Input::getButtonDownForFixedStep(std::string_view name) const {
    const ButtonState* b = findButton(name);
    return b && b->downForFixedStep;
}

// Makes the name if no binding has it, so an on-screen stick can drive an axis of its own. The
// value is used from the next refresh and stays until set again. It is not clamped, but NaN and
// infinity become 0.
void Input::setVirtualAxis(std::string_view name, float value) {
    axes_[axisSlot(name)].virtualValue = std::isfinite(value) ? value : 0.0f;
}

// Goes through a Switch like a real key: the press shows at the next beginFrame(), even if the
// release arrives before it.
void Input::pressVirtualButton(std::string_view name) {
    buttons_[buttonSlot(name)].virtualPress.set(true);
}
void Input::releaseVirtualButton(std::string_view name) {
    buttons_[buttonSlot(name)].virtualPress.set(false);
}

// ---- events ----------------------------------------------------------------------------------

void Input::keyEvent(int scancode, bool pressed) {
    // Scancode 0 is SDL's unknown key, and the upper bound guards the array against codes from a
    // damaged replay.
    if (scancode <= 0 || scancode >= kKeyCount) return;
    Switch& key = keys_[static_cast<std::size_t>(scancode)];
    if (pressed && !key.now) {
        used(InputDevice::KeyboardMouse);
        const Key k = static_cast<Key>(scancode);
        // Keeps the order of presses for firstKeyDown(). A key tapped twice between two frames is
        // listed once, at its first press.
        if (std::find(keysPressedSince_.begin(), keysPressedSince_.end(), k) == keysPressedSince_.end())
            keysPressedSince_.push_back(k);
    }
    key.set(pressed);
}

void Input::mouseButtonEvent(MouseButton button, bool pressed) {
    // Only a press counts as using the device; a release may come long after the player has moved
    // to another one.
    if (pressed) used(InputDevice::KeyboardMouse);
    mouse_[index(button)].set(pressed);
}

// The position is replaced but movement adds up, so several motion events in one frame all count.
// The noise limit is tested on that sum, which lets a slow drift of small steps reach it while a
// single jitter does not.
void Input::pointerEvent(glm::vec2 position, glm::vec2 delta) {
    pointerNow_ = position;
    motionSince_ += delta;
    if (glm::length(motionSince_) >= kPointerNoisePixels) used(InputDevice::KeyboardMouse);
}

void Input::wheelEvent(glm::vec2 notches) {
    wheelSince_ += notches;
    if (notches != glm::vec2(0)) used(InputDevice::KeyboardMouse);
}

void Input::padButtonEvent(std::int32_t pad, PadButton button, bool pressed) {
    if (pressed) used(InputDevice::Gamepad);
    // Indexing makes an entry for a pad not seen before, so a button event without an earlier
    // PadAdded still works, just without an open controller.
    pads_[pad].buttons[index(button)] = pressed;
    refreshPadAggregate();
}

void Input::padAxisEvent(std::int32_t pad, PadAxis axis, float value) {
    // A position that is not finite is treated as centred, because clamp would let NaN through
    // into every axis the pad drives.
    const float position = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    if (std::abs(position) >= kPadNoise) used(InputDevice::Gamepad);
    pads_[pad].axes[index(axis)] = position;
    refreshPadAggregate();
}

void Input::padRemoved(std::int32_t pad) {
    auto it = pads_.find(pad);
    if (it == pads_.end()) return;
    if (it->second.controller) SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    refreshPadAggregate();  // whatever it held is released
}

void Input::refreshPadAggregate() {
    // Every connected pad drives the same sources: the strongest axis position, any held button.
    for (int b = 0; b < kPadButtonCount; ++b) {
        bool held = false;
        for (const auto& [id, pad] : pads_) held = held || pad.buttons[static_cast<std::size_t>(b)];
        // With two pads holding the same button, letting go of one leaves held true, so no release
        // is seen until both are up.
        padButtons_[static_cast<std::size_t>(b)].set(held);
    }
    for (std::size_t a = 0; a < kPadAxisCount; ++a) {
        float value = 0;
        for (const auto& [id, pad] : pads_) value = stronger(value, pad.axes[a]);
        padAxes_[a] = value;
        // Only the positive side acts as a button. If one pad has the axis at 0.6 and another at
        // -0.8, the stronger -0.8 wins and the button side is released.
        padAxisButtons_[a].set(value > kButtonAxisThreshold);
    }
}

void Input::touchEvent(std::int64_t finger, TouchPhase phase, glm::vec2 position) {
    // Records that are already ending are passed over: the same finger id may begin again before
    // latchTouches() has reported the old end, and then needs a record of its own.
    auto live = std::find_if(touchRecords_.begin(), touchRecords_.end(),
                             [&](const TouchRecord& r) { return r.touch.fingerId == finger && !r.ending; });
    if (live == touchRecords_.end()) {
        if (phase != TouchPhase::Began) return;  // the rest of a touch that began before we knew it
        used(InputDevice::Touch);
        touchSeenSince_ = true;
        TouchRecord r;
        r.touch.fingerId = finger;
        r.touch.position = r.latest = position;
        r.beganSince = true;
        touchRecords_.push_back(r);
        return;
    }
    // The end is only marked here. The record stays until latchTouches() has shown it to the game
    // for one frame.
    live->latest = position;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        live->ending = true;
        live->cancelled = phase == TouchPhase::Cancelled;
    }
}

void Input::textEvent(std::string_view utf8) {
    // The min keeps the unsigned subtraction from wrapping round if the buffer were ever above the
    // limit.
    const std::size_t room = kMaxTypedBytes - std::min(kMaxTypedBytes, typedSince_.size());
    if (utf8.size() > room) return;  // a flood of text is dropped whole, never cut inside a character
    typedSince_.append(utf8);
}

// On-screen controls keep their own presses: they release them through the UI.
void Input::releaseEverything() {
    // Plain releases, so the next frame reports them as ordinary ups. Pads stay in the list with
    // centred sticks and speak up again with their next event.
    for (Switch& k : keys_) k.set(false);
    for (Switch& m : mouse_) m.set(false);
    for (auto& [id, pad] : pads_) {
        pad.buttons.fill(false);
        pad.axes.fill(0.0f);
    }
    refreshPadAggregate();
    for (TouchRecord& r : touchRecords_) {
        // A touch that had already ended keeps that phase and is not turned into a cancelled one.
        if (r.ending) continue;
        r.ending = true;
        r.cancelled = true;
    }
}

// Translates SDL events into InputEvent values in the engine's own terms, with y pointing up and
// sticks in -1..1, so a recording can be applied later without SDL or the device.
void Input::handle(const SDL_Event& e) {
    if (copiedFromOtherDevice(e)) return;
    const auto flipped = [&](float x, float y) { return glm::vec2(x, static_cast<float>(screen_.y) - y); };
    InputEvent in;
    using K = InputEvent::Kind;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL repeats key-down events while a key is held; they are not new presses.
            if (e.key.repeat) return;
            in.kind = K::Key;
            in.code = e.key.keysym.scancode;
            in.pressed = e.type == SDL_KEYDOWN;
            break;
        case SDL_TEXTINPUT:
            in.kind = K::Text;
            in.name = e.text.text;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            std::optional<MouseButton> button;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT:
                    button = MouseButton::Left;
                    break;
                case SDL_BUTTON_MIDDLE:
                    button = MouseButton::Middle;
                    break;
                case SDL_BUTTON_RIGHT:
                    button = MouseButton::Right;
                    break;
                case SDL_BUTTON_X1:
                    button = MouseButton::X1;
                    break;
                case SDL_BUTTON_X2:
                    button = MouseButton::X2;
                    break;
                default:
                    break;
            }
            // The pointer is moved to the place of the click first, so a press is read where it
            // happened even if no motion event came before it. This is done for buttons without a
            // MouseButton too.
            InputEvent at;
            at.kind = K::Pointer;
            at.position = flipped(float(e.button.x), float(e.button.y));
            feed(at);
            if (!button) return;
            in.kind = K::MouseButton;
            in.code = static_cast<std::int32_t>(*button);
            in.pressed = e.type == SDL_MOUSEBUTTONDOWN;
            break;
        }
        case SDL_MOUSEMOTION:
            in.kind = K::Pointer;
            in.position = flipped(float(e.motion.x), float(e.motion.y));
            in.movement = {float(e.motion.xrel), -float(e.motion.yrel)};
            break;
        case SDL_MOUSEWHEEL: {
            // With natural scrolling SDL reports the wheel reversed and says so in direction; the
            // sign undoes that, and both settings scroll the same way here.
            const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            in.kind = K::Wheel;
            in.movement = {sign * float(e.wheel.x), sign * float(e.wheel.y)};
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            in.kind = K::Touch;
            in.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                       : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                : TouchPhase::Moved;
            in.finger = e.tfinger.fingerId;
            // SDL gives finger positions as 0..1 of the window, from the top-left corner.
            in.position = {e.tfinger.x * float(screen_.x), (1.0f - e.tfinger.y) * float(screen_.y)};
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            // During a replay the recorded pads are the ones that count, so no real controller is
            // opened.
            if (replaying_ || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) return;
            // For an added device SDL gives a device index, while every later event carries the
            // instance id. The pad is therefore filed under the instance id.
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            Pad& pad = pads_[id];
            // SDL counts each open of the same controller, so a second open is closed at once to
            // leave one close for padRemoved() or the destructor.
            if (pad.controller) {
                SDL_GameControllerClose(controller);  // already open: drop the extra reference
            } else {
                pad.controller = controller;
            }
            in.kind = K::PadAdded;
            in.pad = id;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            in.kind = K::PadRemoved;
            in.pad = e.cdevice.which;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button >= kPadButtonCount) return;
            in.kind = K::PadButton;
            in.pad = e.cbutton.which;
            in.code = e.cbutton.button;
            in.pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
            break;
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis >= kPadAxisCount) return;
            const auto axis = static_cast<PadAxis>(e.caxis.axis);
            // SDL's range is -32768..32767. Dividing by 32767 makes the lowest value slightly less
            // than -1, which the max corrects.
            float value = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
            if (axis == PadAxis::LeftY || axis == PadAxis::RightY) value = -value;  // SDL's sticks point down
            in.kind = K::PadAxis;
            in.pad = e.caxis.which;
            in.code = e.caxis.axis;
            in.value = value;
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) setScreenSize(e.window.data1, e.window.data2);
            if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
            in.kind = K::FocusLost;
            break;
        default:
            return;
    }
    feed(in);
}

// The one gate for live events: ignored during a replay, noted down while recording, then applied.
void Input::feed(const InputEvent& event) {
    if (replaying_) return;
    if (recordingOn_) {
        if (recording_.size() < maxRecorded_) {
            // frame_ counts the frames begun so far. An event that arrives after frame 5 began is
            // stored with 5 and latched by the next beginFrame(). A replay applies it in the
            // beginFrame() that still finds frame_ at 5, so it shows in the same frame as before.
            recording_.push_back({frame_, event});
        } else {
            // Turning recording off here also means the error is logged once. The event that did
            // not fit is still applied.
            recordingOn_ = false;
            host_.log().error("input: the recording is full at " + std::to_string(maxRecorded_) +
                              " events; the rest of this run is not recorded");
        }
    }
    apply(event);
}

// Values out of range come only from a damaged replay the reader let through or from misuse; each
// entry point below already ignores or clamps them.
void Input::apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    // Checked before the casts below, because the button and pad functions use the enum value
    // directly as an array index.
    const auto inRange = [](std::int32_t code, int count) { return code >= 0 && code < count; };
    switch (e.kind) {
        case K::Key:
            keyEvent(e.code, e.pressed);
            break;
        case K::MouseButton:
            if (inRange(e.code, kMouseButtonCount))
                mouseButtonEvent(static_cast<MouseButton>(e.code), e.pressed);
            break;
        case K::Pointer:
            pointerEvent(e.position, e.movement);
            break;
        case K::Wheel:
            wheelEvent(e.movement);
            break;
        case K::PadAdded:
            // Leaves an existing entry alone. For a live pad handle() has already stored the open
            // controller there; in a replay this makes an entry without one.
            pads_.try_emplace(e.pad);
            break;
        case K::PadButton:
            if (inRange(e.code, kPadButtonCount))
                padButtonEvent(e.pad, static_cast<PadButton>(e.code), e.pressed);
            break;
        case K::PadAxis:
            if (inRange(e.code, kPadAxisCount)) padAxisEvent(e.pad, static_cast<PadAxis>(e.code), e.value);
            break;
        case K::PadRemoved:
            padRemoved(e.pad);
            break;
        case K::Touch:
            touchEvent(e.finger, e.phase, e.position);
            break;
        case K::Text:
            textEvent(e.name);
            break;
        case K::FocusLost:
            releaseEverything();
            break;
        case K::ScreenSize:
            // A size event carries the width in code and the height in pad. Unless both are
            // positive the old size stays.
            if (e.code > 0 && e.pad > 0) screen_ = {e.code, e.pad};
            break;
        case K::Button:
            if (e.pressed) {
                pressVirtualButton(e.name);
            } else {
                releaseVirtualButton(e.name);
            }
            break;
        case K::Axis:
            setVirtualAxis(e.name, e.value);
            break;
    }
}

// Events recorded earlier are kept and count towards maxEvents.
void Input::startRecording(std::size_t maxEvents) {
    recordingOn_ = true;
    maxRecorded_ = maxEvents;
}

void Input::replay(std::vector<FramedInputEvent> events) {
    // The order matters because beginFrame() walks the list once and stops at the first event of a
    // later frame; an earlier one behind it would be applied late.
    assert(std::is_sorted(
               events.begin(), events.end(),
               [](const FramedInputEvent& a, const FramedInputEvent& b) { return a.frame < b.frame; }) &&
           "replay events in frame order, as Input::recording() keeps them");
    replayed_ = std::move(events);
    nextReplayed_ = 0;
    replaying_ = true;
    script_.reset();
}

// ---- window and cursor -----------------------------------------------------------------------

void Input::attachWindow(SDL_Window* window) {
    // With null the window is only forgotten, and the destructor then leaves the pointer mode
    // alone.
    window_ = window;
    if (window_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        setScreenSize(w, h);
        applyCursor();
        startGamepads();
    }
}

// SDL's game controller support, with its database of pad layouts (its own, plus any mappings in the
// SDL_GAMECONTROLLERCONFIG environment variable): pads present now and plugged in later arrive as
// device-added events. Without it the game plays on with keyboard, mouse and touch.
void Input::startGamepads() {
    // Already running means someone else started it. startedGamepads_ then stays false and the
    // destructor does not shut it down under them.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        host_.log().info(std::string("input: no gamepads: ") + printable(SDL_GetError()));
        return;
    }
    startedGamepads_ = true;
}

void Input::setScreenSize(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) return;
    // Sent as an event so that a recording holds the size and a replay is not disturbed by the
    // real window. Touch positions and the upward y both depend on it.
    InputEvent e;
    e.kind = InputEvent::Kind::ScreenSize;
    e.code = widthPixels;
    e.pad = heightPixels;
    feed(e);
}

void Input::setCursorVisible(bool visible) {
    if (visible == cursorVisible_) return;
    cursorVisible_ = visible;
    applyCursor();
}

void Input::setCursorLock(CursorLock lock) {
    if (lock == cursorLock_) return;
    cursorLock_ = lock;
    applyCursor();
}

void Input::applyCursor() {
    // Before a window exists the wishes are only remembered; attachWindow() calls this again to
    // carry them out.
    if (!window_) return;
    SDL_SetRelativeMouseMode(cursorLock_ == CursorLock::Locked ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowGrab(window_, cursorLock_ == CursorLock::Confined ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
}

// ---- scripts ---------------------------------------------------------------------------------

bool Input::playScript(const std::filesystem::path& file, std::string* error) {
    // A file that cannot be read leaves a script already playing in place.
    std::optional<InputScript> script = InputScript::read(file, error);
    if (!script) return false;
    playScript(std::move(*script));
    return true;
}

void Input::playScript(InputScript script) {
    // Replaces a script that is still playing. While a replay runs, beginFrame() does not play it.
    script_ = std::make_unique<InputScript>(std::move(script));
}

bool Input::scriptFinished() const {
    return !script_ || script_->finished();
}

// ---- the frame -------------------------------------------------------------------------------

bool Input::sourceHeld(const InputSource& s) const {
    // Codes index the arrays directly, so a source must hold a code valid for its kind. Motion and
    // the wheel have no held state and give false.
    switch (s.kind) {
        case InputSource::Kind::Key:
            return keys_[s.code].held;
        case InputSource::Kind::MouseButton:
            return mouse_[s.code].held;
        case InputSource::Kind::PadButton:
            return padButtons_[s.code].held;
        case InputSource::Kind::PadAxis:
            return padAxisButtons_[s.code].held;
        default:
            return false;
    }
}

bool Input::sourceDown(const InputSource& s) const {
    switch (s.kind) {
        case InputSource::Kind::Key:
            return keys_[s.code].down;
        case InputSource::Kind::MouseButton:
            return mouse_[s.code].down;
        case InputSource::Kind::PadButton:
            return padButtons_[s.code].down;
        case InputSource::Kind::PadAxis:
            return padAxisButtons_[s.code].down;
        default:
            return false;
    }
}

// What one analog source adds to an axis this frame. Pointer motion is already an amount per frame
// and is not multiplied by dt; a pad axis is a position and needs dt when it acts as a speed.
float Input::analogValue(const InputSource& s, const AxisBinding& binding, float dt) const {
    float look = 1.0f;
    if (binding.look && binding.vertical) {
        look = invertY_ ? -lookSensitivityY() : lookSensitivityY();
    } else if (binding.look) {
        look = lookSensitivityX();
    }
    float v = 0;
    switch (s.kind) {
        case InputSource::Kind::PadAxis: {
            if (padAxisClaimed_[s.code]) return 0.0f;
            const float position = padAxes_[s.code];
            const float size = std::abs(position);
            if (size < binding.deadZone) return 0.0f;
            // Rescaled so the value starts from 0 at the edge of the dead zone and does not jump.
            // With 0.19, a position of 0.595 gives 0.405 / 0.81 = 0.5. At padRate 90 and a 1/60 s
            // frame that becomes 0.75.
            v = std::copysign((size - binding.deadZone) / (1.0f - binding.deadZone), position);
            if (binding.padRate > 0) v *= binding.padRate * dt;
            v *= look;
            break;
        }
        case InputSource::Kind::MouseMotionX:
            v = pointerDelta_.x * binding.mouseScale * look;
            break;
        case InputSource::Kind::MouseMotionY:
            v = pointerDelta_.y * binding.mouseScale * look;
            break;
        case InputSource::Kind::MouseWheel:
            // The wheel is not scaled by the look sensitivity, even on a look axis.
            v = scrollDelta_.y * binding.mouseScale;
            break;
        default:
            break;
    }
    return s.inverted ? -v : v;
}

void Input::latchTouches() {
    // Removal waits one frame after the end was reported. A tap that starts and ends between two
    // frames shows as Began, then Ended, and is gone in the third.
    std::erase_if(touchRecords_, [](const TouchRecord& r) { return r.reportedEnd; });
    touches_.clear();
    for (TouchRecord& r : touchRecords_) {
        Touch& t = r.touch;
        if (r.beganSince) {
            // Reported where it began; movement and an end before this frame follow in the next ones.
            t.phase = TouchPhase::Began;
            r.beganSince = false;
        } else {
            t.deltaPosition = r.latest - t.position;
            t.position = r.latest;
            if (r.ending) {
                t.phase = r.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
                r.reportedEnd = true;
            } else {
                t.phase = t.deltaPosition != glm::vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
            }
        }
        touches_.push_back(t);
    }
}

// Joins all sources of a button into one. Works only from heldBefore and the latched switches, so
// it can run several times in a frame with the same result.
void Input::refreshButton(ButtonState& b) {
    bool held = b.virtualPress.held, down = b.virtualPress.down;
    for (const InputSource& s : b.binding.sources) {
        held = held || sourceHeld(s);
        down = down || sourceDown(s);
    }
    // A second source pressed while the first is held is no new press: with the mouse button down,
    // pulling the trigger gives no down. In the same way up waits until the last source is let go.
    // A tap within one frame gives both down and up.
    b.down = down && !b.heldBefore;
    b.up = (b.heldBefore || b.down) && !held;
    b.held = held;
}

void Input::refreshAxis(AxisState& a, float dt) {
    const AxisBinding& binding = a.binding;
    const auto anyHeld = [&](const std::vector<InputSource>& list) {
        return std::any_of(list.begin(), list.end(), [&](const InputSource& s) { return sourceHeld(s); });
    };
    const float target =
        (anyHeld(binding.positive) ? 1.0f : 0.0f) - (anyHeld(binding.negative) ? 1.0f : 0.0f);
    // Restarts from the value at the start of the frame, so a repeat after a claim replaces this
    // frame's step and does not add another.
    a.smoothed = a.smoothedBefore;
    // Example with sensitivity 3 at 60 frames per second: at 0.6 with the negative key now held,
    // snap goes to 0 and then to -0.05. Without snap the value would be 0.55.
    if (binding.snap && target * a.smoothed < 0) a.smoothed = 0;
    a.smoothed = approach(a.smoothed, target, (target != 0 ? binding.sensitivity : binding.gravity) * dt);
    a.value = a.smoothed;
    a.raw = target;
    // The strongest source wins and nothing is added up, so a key and a stick pushed together do
    // not go beyond full deflection.
    for (const InputSource& s : binding.analog) {
        const float v = analogValue(s, binding, dt);
        a.value = stronger(a.value, v);
        a.raw = stronger(a.raw, v);
    }
    a.value = stronger(a.value, a.virtualValue);
    a.raw = stronger(a.raw, a.virtualValue);
}

// Replay or script input comes first so that it belongs to the frame being started. Latching
// follows, and buttons and axes come last because they read the latched switches, pointer and
// touches.
void Input::beginFrame() {
    if (replaying_) {
        for (; nextReplayed_ < replayed_.size() && replayed_[nextReplayed_].frame <= frame_;
             ++nextReplayed_) {
            const InputEvent& e = replayed_[nextReplayed_].event;
            apply(e);
            if (e.kind == InputEvent::Kind::ScreenSize && replayedScreenSize_)
                replayedScreenSize_(e.code, e.pad);
        }
    } else if (script_) {
        script_->playDue(*this, host_.clock());
    }
    // Must follow the replay loop, which compares with the count from before this frame.
    ++frame_;

    // Neither source value is reset here, so the last device and the touch flag carry over frames
    // without input.
    lastDevice_ = deviceSince_;
    touchSeen_ = touchSeenSince_;
    anyKeyDown_ = false;
    for (Switch& k : keys_) {
        k.latch();
        anyKeyDown_ = anyKeyDown_ || k.down;
    }
    firstKeyDown_.reset();
    // Runs after the latching, since getKeyDown() needs this frame's state. A key that was pressed
    // but is still hidden by a claim is passed over for the next in order.
    for (Key k : keysPressedSince_) {
        if (getKeyDown(k)) {
            firstKeyDown_ = k;
            break;
        }
    }
    keysPressedSince_.clear();
    // Text is handed over by swapping, and the old buffer is emptied for the next frame.
    typed_.swap(typedSince_);
    typedSince_.clear();
    for (Switch& m : mouse_) m.latch();
    for (Switch& b : padButtons_) b.latch();
    for (Switch& a : padAxisButtons_) a.latch();
    // Tested by size, so a stick claimed while pushed to the negative side also stays silent until
    // it comes back.
    for (std::size_t a = 0; a < kPadAxisCount; ++a)
        padAxisClaimed_[a] = padAxisClaimed_[a] && std::abs(padAxes_[a]) > kButtonAxisThreshold;
    pointer_ = pointerNow_;
    pointerDelta_ = motionSince_;
    scrollDelta_ = wheelSince_;
    motionSince_ = wheelSince_ = {0, 0};
    latchTouches();

    for (ButtonState& b : buttons_) {
        // Saved before the refresh overwrites them; refreshButton() and the claim functions
        // compare against these for the rest of the frame.
        b.heldBefore = b.held;
        b.downForFixedStepBefore = b.downForFixedStep;
        b.virtualPress.latch();
        refreshButton(b);
        // Only ever set here, never cleared, so a press waits through frames in which no fixed
        // step runs.
        if (b.down) b.downForFixedStep = true;
    }

    const float dt = static_cast<float>(host_.clock().unscaledDeltaTime());
    for (AxisState& a : axes_) {
        // The starting point for this frame's step, kept so that claim() can work the axis out
        // again.
        a.smoothedBefore = a.smoothed;
        refreshAxis(a, dt);
    }
}

// Has to run after each fixed step: with several steps in one frame, the first sees the press and
// the others do not.
void Input::fixedStep() {
    for (ButtonState& b : buttons_) b.downForFixedStep = false;
}

}  // namespace gm
