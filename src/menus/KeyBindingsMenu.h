#pragma once
// The key-bindings screen of the options: one row per player action (the four moves, jump, run,
// fire, aim, reload, inspect, turn around, night vision, pause) with the keys bound to it. Clicking a
// row shows "Press a key..." there; the next key pressed becomes the action's key in place of its
// first key or mouse button (pad buttons and further keys such as the arrows stay), and Escape
// cancels. A key that another action had moves to the new one; that action's row shows what it has
// left ("-" for nothing) and the notice line says so. "Reset to defaults" forgets every rebinding.
// While a row waits, the keys of a menu canvas (Return and Space press, Escape goes back, the arrows
// move the focus) are keys like any other; the focus comes back on the row afterwards.
//
// Changes go to the input system as rebinding data over its defaults (Input::setBindings), which
// stores them as "input.bindings" and saves at once, so they hold from the next press and after a
// restart. The rows are made under `Rows` before the first frame, two columns filling its rectangle.

#include <cstdint>
#include <string>

#include "host/core/Register.h"
#include "host/input/InputSource.h"
#include "host/ui/Canvas.h"
#include "host/ui/Text.h"

namespace controls {
struct Action;
}

class KeyBindingsMenu : public gm::Component {
    GM_COMPONENT(KeyBindingsMenu)
public:
    static constexpr const char* kWaitingText = "Press a key...";
    static constexpr const char* kNoKeyText = "-";

    gm::ObjectRef Rows;        // the area the rows fill
    gm::Ref<gm::Text> Notice;  // one line under the rows: what the last change did

    // A row's click: waits for a key for the action named by its id ("MoveForward", "Jump").
    void Rebind(const std::string& action);
    void CancelRebind();
    void ResetToDefaults();

    // What the action's row shows ("W / Up", "-", kWaitingText); "" for an unknown id.
    std::string rowText(const std::string& action) const;
    bool waiting() const { return waiting_ != nullptr; }

protected:
    void onStart() override;
    void onEnable() override { refresh(); }
    void onDisable() override { CancelRebind(); }
    void onUpdate() override;

private:
    void makeRows();
    void takeKey(gm::Key key);
    void startWaiting(const controls::Action* action);
    void stopWaiting(const controls::Action* row);
    void refresh();
    void say(const std::string& text);

    static constexpr std::uint64_t kNoFrame = ~0ull;

    const controls::Action* waiting_ = nullptr;
    gm::Ref<gm::Canvas> menuTakenFrom_;       // the menu canvas whose keys wait with the row
    std::uint64_t waitingSince_ = kNoFrame;   // the frame of the click, whose own key press is not the answer
    std::uint64_t keyTakenFrame_ = kNoFrame;  // the frame a key was last taken for a row
};
