/*
 * Opens and closes the sniper scope and moves the camera's zoom. The touch controls, the desktop
 * button, death, pausing and a gun being put away each swap the visible objects and leave a
 * direction in zoomChange. stepZoom, run last in the frame, turns that direction into a level and
 * writes the camera. The direction stays set once an end of the list is reached, so the field of
 * view is then rewritten every frame; until the first press it is 0 and the camera is left alone.
 */
#include "weapons/ZoomOnClick.h"

#include <algorithm>

#include "core/GetReferences.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/ui/Image.h"
#include "menus/MyPauseMenu.h"
#include "player/Health.h"

namespace {

void showImage(const gm::ObjectRef& object, bool shown) {
    gm::SceneObject* o = object.get();
    if (gm::Image* image = o ? o->getComponent<gm::Image>() : nullptr) image->setEnabled(shown);
}

// A missing player or Health counts as alive, so the scope is not forced shut.
bool playerDead() {
    const Health* health = Health::of(GetReferences::Player.get());
    return health && health->curHealth == 0;
}

}  // namespace

void ZoomOnClick::SetZoomButtonDown() {
    if (!GetReferences::isOn(GetReferences::Sniper)) return;
    zoomChange = 1;
    setActive(SniperScope, true);
    setActive(Sniper, false);
    setActive(Gui, false);
    showImage(Joystick, false);
}

void ZoomOnClick::SetZoomButtonUp() {
    if (!GetReferences::isOn(GetReferences::Sniper) || MyPauseMenu::paused()) return;
    zoomChange = -1;
    setActive(SniperScope, false);
    setActive(Sniper, true);
    setActive(Gui, true);
    showImage(Joystick, true);
}

void ZoomOnClick::closeScope() {
    // Without this test, putting away another gun would switch the sniper model on.
    if (const gm::SceneObject* scope = SniperScope.get(); scope && scope->activeSelf()) {
        setActive(SniperScope, false);
        setActive(Sniper, true);
        setActive(Gui, true);
        showImage(Joystick, true);
    }
    // Tested apart from the overlay, which may already be hidden while the zoom is still in. A
    // zoomChange above 0 at level 0 is a press not yet stepped, and it is turned round too. If
    // neither holds, the direction is left as it was.
    if (zoomLevelSelected > 0 || zoomChange > 0) zoomChange = -1;
}

void ZoomOnClick::onUpdate() {
    if (playerDead()) SetZoomButtonUp();
    if (OnPc) readDesktopButton();
    if (GetReferences::isOn(GetReferences::SniperScope) && MyPauseMenu::paused()) {
        zoomChange = -1;
        setActive(SniperScope, false);
        setActive(Sniper, true);
    }
    // Comes after the inputs and checks, so a direction chosen this frame moves the zoom in the
    // same frame.
    if (zoomChange != 0) stepZoom();
}

void ZoomOnClick::readDesktopButton() {
    const gm::Input* input = gm::Input::current();
    if (!input) return;
    // The overlay is the sniper's: another gun's aim must not open it.
    if (input->getButtonDown("Fire2") && MyPauseMenu::inPlay() &&
        GetReferences::isOn(GetReferences::Sniper)) {
        // The rifle goes too, as with the scope control: its sight view, which the same button
        // brings up, would otherwise fill the zoomed view behind the overlay.
        zoomChange = 1;
        setActive(SniperScope, true);
        setActive(Sniper, false);
        setActive(Gui, false);
    } else if (input->getButtonUp("Fire2")) {
        zoomChange = -1;
        setActive(SniperScope, false);
        setActive(Sniper, true);
        setActive(Gui, true);
    }
}

void ZoomOnClick::stepZoom() {
    // With no levels, last would be -1 and the clamp's bounds would be reversed, which std::clamp
    // does not allow.
    if (ZoomLevels.empty()) return;
    // In 64 bits: a level-data index or step far out of range must not overflow on its way back.
    const std::int64_t last = static_cast<std::int64_t>(ZoomLevels.size()) - 1;
    const std::int64_t wanted = std::int64_t{zoomLevelSelected} + zoomChange;
    // With three levels last is 2: level 2 plus 1 gives 3, held at 2, and level 0 minus 1 is held
    // at 0. A stored index of 10 with direction -1 gives 9 and lands on 2 in one step.
    zoomLevelSelected = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, last));
    const gm::SceneObject* view = GetReferences::PlayerController.get();
    if (gm::Camera* camera = view ? view->getComponent<gm::Camera>() : nullptr)
        camera->fieldOfView = ZoomLevels[static_cast<std::size_t>(zoomLevelSelected)];
}

void ZoomOnClick::SetNormalFieldOfView(float degrees) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (ZoomLevels.empty() || !(degrees >= 1 && degrees <= 179)) return;
    // Only the list changes here. The camera takes the value when stepZoom next runs at level 0,
    // so not before zoomChange has first been set.
    ZoomLevels[0] = degrees;
}

GM_REGISTER(ZoomOnClick, "ZoomOnClick", gm::Component) {
    t.field<&ZoomOnClick::zoomLevelSelected>("zoomLevelSelected");
    t.field<&ZoomOnClick::ZoomLevels>("ZoomLevels");
    t.field<&ZoomOnClick::zoomChange>("zoomChange");
    t.field<&ZoomOnClick::OnPc>("OnPc");
    t.field<&ZoomOnClick::SniperScope>("SniperScope");
    t.field<&ZoomOnClick::Sniper>("Sniper");
    t.field<&ZoomOnClick::Gui>("Gui");
    t.field<&ZoomOnClick::Joystick>("Joystick");
    t.method<&ZoomOnClick::SetZoomButtonDown>("SetZoomButtonDown");
    t.method<&ZoomOnClick::SetZoomButtonUp>("SetZoomButtonUp");
    t.method<&ZoomOnClick::SetNormalFieldOfView>("SetNormalFieldOfView");
}
