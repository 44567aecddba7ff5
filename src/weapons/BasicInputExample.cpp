/*
 * Turns the player's presses into calls on one gun and picks the pose its arms animation shows.
 * Touch controls set a held flag or call methods directly, while the named buttons are polled each
 * frame; both fire through the launcher that OnStart finds. Physics steps count how long the
 * player has been running and schedule the run and rest poses as delayed calls. The flags
 * inspecting and running tie these paths together: an inspection is refused during the run pose,
 * and ResetPos is what ends it.
 */
#include "weapons/BasicInputExample.h"

#include <glm/gtc/quaternion.hpp>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "host/anim/Animator.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/input/Input.h"
#include "menus/MyPauseMenu.h"
#include "player/FirstPersonController.h"
#include "weapons/BasicLauncher.h"

namespace {

// Every registry gun, in the order a reload request goes out.
const gm::ObjectRef* const kGunsInReloadOrder[] = {
    &GetReferences::M9,  &GetReferences::Deagle, &GetReferences::SR9,       &GetReferences::FlareGun,
    &GetReferences::UMP, &GetReferences::AK47,   &GetReferences::PizzaGun,  &GetReferences::SMG,
    &GetReferences::M4,  &GetReferences::Sniper, &GetReferences::PlasmaGun, &GetReferences::RPG,
};

const std::string kIdle = "idle";
const std::string kPlayerIdle = "playeridle";
const std::string kRun = "run";
const std::string kLookAtGun = "LookAtGun";

// Null when no player is registered or the player lacks the controller, so callers test the result
// before use.
FirstPersonController* playerController() {
    const gm::SceneObject* player = GetReferences::Player.get();
    return player ? player->getComponent<FirstPersonController>() : nullptr;
}

}  // namespace

void BasicInputExample::OnStart() {
    UltraRealBehaviorBase::OnStart();
    if (gm::Animator* animator = _animator.get()) {
        animator->stop();
        animator->play(kIdle);
    }
    // Looked up by its base type, so firing works with whatever launcher the object carries. Only
    // the reload asks whether it is a BasicLauncher.
    launcher = object().getComponent<UltraReal::WeaponSystem::UltraRealLauncherBase>();
    if (!launcher)
        host().log().error("BasicInputExample on '" + object().name() +
                           "': no launcher on the object; its fire and reload controls do nothing");
}

void BasicInputExample::OnUpdate() {
    UltraRealBehaviorBase::OnUpdate();
    // The held flag asks for a shot every frame and is not tied to the play check that the named
    // buttons pass. Holding "Fire1" as well calls Fire twice in a frame, which the launcher's shot
    // delay has to absorb.
    if (firebuttondown && launcher) launcher->Fire();
    if (Pc) readDesktopButtons();
}

void BasicInputExample::readDesktopButtons() {
    const gm::Input* input = gm::Input::current();
    if (!input) return;
    const bool play = MyPauseMenu::inPlay();
    if (play && input->getButton("Fire1") && launcher) launcher->Fire();
    if (play && input->getButtonDown("Reload")) reloadLauncher();
    if (play && input->getButtonDown("Inspect")) InspectGun();
    // Both edges in one frame (a quick click) end at the hip.
    if (play && input->getButtonDown("Fire2")) {
        showSights(true);
        sendMessage(msg::MoveMuzzle);
    }
    if (input->getButtonUp("Fire2")) {
        showSights(false);
        sendMessage(msg::MoveMuzzleBackToOrg);
    }
}

// The reload key asks the gun for the reload that fits the gun in hand, as the touch control does: a
// plain Reload never refills the rocket launcher or the pizza gun.
void BasicInputExample::reloadLauncher() {
    // ReloadActive belongs to BasicLauncher, not to the base type held here, hence the cast.
    // Another kind of launcher gets the plain Reload.
    if (auto* gun = dynamic_cast<BasicLauncher*>(launcher.get())) {
        gun->ReloadActive();
    } else if (launcher) {
        launcher->Reload();
    }
}

void BasicInputExample::onFixedUpdate() {
    if (FirstPersonController::isrunning) {
        BeenMovingForXTime += 1;
        // The count must exceed 7, so the eighth running step starts the pose. The running flag
        // then keeps later steps from scheduling it again. A player who starts to run during an
        // inspection gets here too, and the ResetPos below ends that inspection early.
        if (BeenMovingForXTime > kRunStepsBeforeRunPose && !running) {
            running = true;
            invoke(msg::run, kRunPoseDelay);
            invoke(msg::ResetPos, kRunPoseDelay);
        }
    }
    // Left alone during an inspection, because the playeridle state and the ResetPos call would
    // both cut it short. The step count is therefore not cleared either until the inspection is
    // over.
    if (!FirstPersonController::isrunning && !inspecting) {
        BeenMovingForXTime = 0;
        gm::Animator* animator = _animator.get();
        if (animator && !playerIdleMissing_ && animator->currentState() != kPlayerIdle)
            playerIdleMissing_ = !animator->play(kPlayerIdle);
        running = false;
        invoke(msg::ResetPos, 0);
    }
}

// A press refused during an inspection is not remembered: the control must be pressed again once
// the inspection has ended.
void BasicInputExample::FireButtonDown() {
    if (!inspecting) firebuttondown = true;
}

// Has no inspection check, so a press held into an inspection can still be let go.
void BasicInputExample::FireButtonUp() {
    firebuttondown = false;
}

// Switches both views together, so one call never asks for both or for neither.
void BasicInputExample::showSights(bool sights) {
    setActive(LookDownSights, sights);
    setActive(Gun, !sights);
}

void BasicInputExample::LookDownGunSights() {
    showSights(true);
    if (FirstPersonController* controller = playerController()) controller->AimDownSights();
    sendMessage(msg::MoveMuzzle, gm::kNoArgument, gm::Receiver::Optional);
}

void BasicInputExample::LookDownIronSigns() {
    showSights(false);
    if (FirstPersonController* controller = playerController()) controller->AimDownIronSights();
    sendMessage(msg::MoveMuzzleBackToOrg, gm::kNoArgument, gm::Receiver::Optional);
}

// Tests the view and the controller's mode separately because they can differ: "Fire2" shows the
// sights view without touching the controller's mode. Either one is enough to go back to the hip.
void BasicInputExample::leaveSights() {
    const gm::SceneObject* sights = LookDownSights.get();
    const FirstPersonController* controller = playerController();
    if ((sights && sights->activeSelf()) || (controller && controller->AimingDownSights)) LookDownIronSigns();
}

// Does not stop at the first gun that is on, so if two were on at once both would get the request.
void BasicInputExample::Reload() {
    for (const gm::ObjectRef* gun : kGunsInReloadOrder) {
        if (!GetReferences::isOn(*gun)) continue;
        // The sniper reloads through its own magazine component as well; it may lack the launcher's.
        const gm::Receiver receiver =
            gun == &GetReferences::Sniper ? gm::Receiver::Optional : gm::Receiver::Required;
        host().send(gun->get(), msg::ReloadActive, gm::kNoArgument, receiver);
    }
}

void BasicInputExample::InspectGun() {
    if (inspecting || running) return;
    inspecting = true;
    if (gm::Animator* animator = _animator.get()) animator->play(kLookAtGun);
    // A rest-pose call this frame's physics step left pending would end the inspection at once (the
    // "Inspect" button is read after the physics steps): the inspection's own call replaces it.
    cancelInvoke(msg::ResetPos);
    invoke(msg::ResetPos, kInspectSeconds);
}

void BasicInputExample::ResetPos() {
    inspecting = false;
    gm::Transform& gun = transform();
    gun.setLocalRotation(glm::quat(1, 0, 0, 0));
    if (const gm::SceneObject* rest = OrgPos.get()) {
        const float step = kRestSpeed * static_cast<float>(host().clock().deltaTime());
        gun.setPosition(gm::moveTowards(gun.position(), rest->transform().position(), step));
    }
}

void BasicInputExample::run() {
    const MyPauseMenu* menu = MyPauseMenu::current();
    gm::Animator* animator = _animator.get();
    // Checked here rather than when the call is scheduled, since the run may have ended during the
    // delay.
    if (menu && menu->gamestarted && animator) animator->play(kRun);
}

// The names are strings, so renaming a member does not change the name it is registered under;
// keep the two in step by hand.
GM_REGISTER(BasicInputExample, "BasicInputExample", UltraReal::Utilities::UltraRealBehaviorBase) {
    t.field<&BasicInputExample::LookDownSights>("LookDownSights");
    t.field<&BasicInputExample::Gun>("Gun");
    t.field<&BasicInputExample::firebuttondown>("firebuttondown");
    t.field<&BasicInputExample::Pc>("Pc");
    t.field<&BasicInputExample::_animator>("_animator");
    t.field<&BasicInputExample::inspecting>("inspecting");
    t.field<&BasicInputExample::running>("running");
    t.field<&BasicInputExample::OrgPos>("OrgPos");
    t.field<&BasicInputExample::BeenMovingForXTime>("BeenMovingForXTime");
    t.field<&BasicInputExample::launcher>("launcher");
    t.method<&BasicInputExample::FireButtonDown>("FireButtonDown");
    t.method<&BasicInputExample::FireButtonUp>("FireButtonUp");
    t.method<&BasicInputExample::LookDownGunSights>("LookDownGunSights");
    t.method<&BasicInputExample::LookDownIronSigns>("LookDownIronSigns");
    t.method<&BasicInputExample::Reload>("Reload");
    t.method<&BasicInputExample::InspectGun>("InspectGun");
    t.method<&BasicInputExample::ResetPos>("ResetPos");
    t.method<&BasicInputExample::run>("run");
}
