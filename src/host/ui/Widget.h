#pragma once
// The base of the screen-space widgets (Text, Image, Button, Slider, InputField, EventTrigger and the
// on-screen controls). A widget takes its rectangle from its object (RectTransform) and lives only
// under a Canvas. UiSystem draws the enabled widgets of enabled canvases in scene order and sends them
// pointer events:
//
//   enter / exit  when a pointer (the mouse, or a finger while it touches) comes over the object or
//                 one of its descendants, and when it leaves them
//   down          to the widgets of the nearest object, from the one hit upwards, that takes presses
//                 (wantsPress())
//   drag          every frame the pointer stays down after that, wherever it is
//   up            when it is released; `over` tells whether it is still over the pressed object
//
// An object is hit where one of its enabled widgets with "raycastTarget" (default true) covers the
// pointer; the topmost such object (last drawn) wins.
//
// Level data: "UI.Widget" is the base; its fields are on every widget: "raycastTarget", and
// "defaultFocus" (the control of a menu canvas that takes the focus when it shows; else the first
// in scene order; only selectable widgets use it).

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "host/core/Register.h"
#include "host/core/SlotList.h"
#include "host/ui/Canvas.h"

namespace gm {

struct PointerEvent {
    std::int64_t pointerId = -1;  // -1 the mouse, else a finger id
    glm::vec2 position{0};        // screen pixels, bottom-left origin
    glm::vec2 delta{0};           // movement since the last frame, pixels
};

enum class TextAlignment : std::int32_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline constexpr EnumName kTextAlignmentNames[] = {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                                   {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                                   {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
constexpr std::span<const EnumName> enumNames(TextAlignment) {
    return kTextAlignmentNames;
}

// What widgets draw with; UiSystem implements it on ImGui's draw lists.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    virtual void fillRect(const UiRect& rect, glm::vec4 colour) = 0;
    // texture: a name of TextureLibrary, tiled once over the rectangle and tinted by colour.
    virtual void image(const UiRect& rect, std::string_view texture, glm::vec4 colour) = 0;
    // Wraps at the rectangle's width; fontSize in screen pixels.
    virtual void text(const UiRect& rect, std::string_view text, float fontSize, glm::vec4 colour,
                      TextAlignment alignment) = 0;
};

class Widget : public Component {
    GM_COMPONENT(Widget)
public:
    bool raycastTarget = true;
    bool defaultFocus = false;

    UiRect rect() const;
    Canvas* canvas() const { return Canvas::of(object()); }
    // Active, enabled and under a canvas that shows: drawn and reached by the pointer.
    bool shown() const;
    // Takes a menu's keyboard and gamepad focus (interactable Buttons and Sliders).
    virtual bool selectable() const { return false; }

    virtual void draw(UiPainter&) {}
    virtual bool wantsPress() const { return false; }
    virtual void pointerEnter(const PointerEvent&) {}
    virtual void pointerExit(const PointerEvent&) {}
    virtual void pointerDown(const PointerEvent&) {}
    virtual void pointerDrag(const PointerEvent&) {}
    virtual void pointerUp(const PointerEvent&, bool /*over*/) {}
    // Another object took the focus (InputField ends its edit).
    virtual void focusLost() {}

protected:
    // A widget is listed for the interface while enabled on an active object; types below it hear
    // of the rest through onHide.
    void onEnable() final;
    void onDisable() final;
    virtual void onHide() {}

    // Runs each binding through the host. A binding without its own argument whose method takes an
    // argument of `dynamic`'s kind gets `dynamic` (a slider's new value, a field's text).
    void runBindings(const std::vector<EventBinding>& bindings, const Value& dynamic = kNoArgument);

private:
    template <class T>
    friend void slotlist::remove(std::vector<T*>& list, std::int32_t& slot);  // keeps registrySlot_
    friend class UiSystem;
    static inline std::uint64_t madeSoFar_ = 0;
    std::uint64_t made_ = ++madeSoFar_;  // components of one object draw in the order they were added
    std::int32_t registrySlot_ = -1;
};

}  // namespace gm
