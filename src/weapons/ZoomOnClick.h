#pragma once
// The sniper scope. While the sniper is held (the registry's Sniper is active), SetZoomButtonDown (the
// scope control's press) shows the scope overlay, hides the rifle model and the on-screen controls and
// switches off the movement pad's image; SetZoomButtonUp (its release) undoes that, while the sniper
// is held and the game is not paused. `Gui` must not hold the scope control itself: a hidden control
// takes no further presses. With `OnPc`
// the "Fire2" button does the same on desktop and gamepad (overlay, rifle and controls; the joystick
// is the touch player's): its press only in play with the sniper held, its release always, so an
// open scope always closes.
//
// Zoom: each press or release picks a direction, and every frame from then on the zoom moves one
// step of ZoomLevels that way and sets the field of view (degrees) of the camera on the registry's
// PlayerController: one press goes 60 → 40 → 20 over two frames and stays at 20, one release goes
// back over two frames. The step stops at either end of the list, whatever its length; an empty list
// changes no field of view.
//
// Every frame also: a dead player (curHealth 0) lets go of the scope, and pausing while the scope
// shows hides it and brings the rifle back.

#include <cstdint>
#include <vector>

#include "host/core/Handle.h"
#include "host/core/Register.h"

class ZoomOnClick : public gm::Component {
    GM_COMPONENT(ZoomOnClick)
public:
    std::int32_t zoomLevelSelected = 0;         // index into ZoomLevels
    std::vector<float> ZoomLevels{60, 40, 20};  // fields of view, degrees, widest first
    std::int32_t zoomChange = 0;                // last direction: +1 in, -1 out, 0 before the first
    bool OnPc = false;                          // "Fire2" zooms too
    gm::ObjectRef SniperScope;                  // the scope overlay
    gm::ObjectRef Sniper;                       // the rifle model, hidden while the scope shows
    gm::ObjectRef Gui;                          // the on-screen controls, hidden while the scope shows
    gm::ObjectRef Joystick;                     // the movement pad, whose image is off while the scope shows

    void SetZoomButtonDown();
    void SetZoomButtonUp();
    // Leaves the scope whatever gun is held, for a gun being put away: an open overlay closes (the
    // rifle, the on-screen controls and the pad's image come back) and the zoom goes back out.
    void closeScope();
    // The player's chosen field of view (options screen) becomes the unzoomed level, ZoomLevels[0],
    // so leaving the scope returns to it. Degrees, 1..179; anything else is ignored.
    void SetNormalFieldOfView(float degrees);

protected:
    void onUpdate() override;

private:
    void readDesktopButton();
    void stepZoom();
};
