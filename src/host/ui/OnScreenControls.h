#pragma once
// On-screen controls for touch screens (and the mouse): they feed the input system's named axes and
// buttons, so game code reads them like keys and sticks. Input takes what they set at the start of
// the next frame.
//
//   "UI.Joystick"     while pressed, the pointer's offset from the rectangle's centre, divided by
//                     "movementRange" (reference pixels, default 50) and kept within length 1, sets
//                     "horizontalAxis" and "verticalAxis" (default "Horizontal", "Vertical"); both
//                     return to 0 on release. Draws its knob in "colour" at the offset.
//   "UI.TouchPad"     the look pad: while pressed, each frame's pointer movement in reference pixels
//                     times "xSensitivity" / "ySensitivity" (default 1) over kReferencePixelsPerUnit
//                     sets "horizontalAxis" and "verticalAxis" (default "Mouse X", "Mouse Y"); 0 while
//                     still or released. At sensitivity 40 a finger turns the view as far per pixel
//                     as the mouse does (0.1 unit a pixel), whatever the screen's size.
//   "UI.TouchButton"  holds the named button "buttonName" (default "Fire1") while pressed.
//
// The rectangle takes the press; an Image on the object shows the pad.

#include <string>

#include "host/ui/Widget.h"

namespace gm {

class Joystick : public Widget {
    GM_COMPONENT(Joystick)
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float movementRange = 50;
    glm::vec4 colour{1, 1, 1, 0.6f};

    glm::vec2 value() const { return value_; }

    void draw(UiPainter& painter) override;
    bool wantsPress() const override { return true; }
    void pointerDown(const PointerEvent& e) override { follow(e.position); }
    void pointerDrag(const PointerEvent& e) override { follow(e.position); }
    void pointerUp(const PointerEvent&, bool) override { set(glm::vec2(0)); }

protected:
    void onHide() override { set(glm::vec2(0)); }

private:
    void follow(glm::vec2 position);
    void set(glm::vec2 v);
    glm::vec2 value_{0};
};

class TouchPad : public Widget {
    GM_COMPONENT(TouchPad)
public:
    static constexpr float kReferencePixelsPerUnit = 400;

    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float xSensitivity = 1;
    float ySensitivity = 1;

    void setXSensitivity(float s) { xSensitivity = s; }
    void setYSensitivity(float s) { ySensitivity = s; }

    bool wantsPress() const override { return true; }
    void pointerDown(const PointerEvent&) override { set(glm::vec2(0)); }
    void pointerDrag(const PointerEvent& e) override;
    void pointerUp(const PointerEvent&, bool) override { set(glm::vec2(0)); }

protected:
    void onHide() override { set(glm::vec2(0)); }

private:
    void set(glm::vec2 v);
};

class TouchButton : public Widget {
    GM_COMPONENT(TouchButton)
public:
    std::string buttonName = "Fire1";

    bool held() const { return held_; }

    bool wantsPress() const override { return true; }
    void pointerDown(const PointerEvent&) override;
    void pointerUp(const PointerEvent&, bool) override { release(); }

protected:
    void onHide() override { release(); }

private:
    void release();
    bool held_ = false;
};

}  // namespace gm
