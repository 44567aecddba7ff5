/*
 * Moves the muzzle and ejector objects between two sets of marker objects when the aim button
 * changes state. Nothing is moved while the button is merely held, so each move is a single jump
 * made on the frame of the press or release.
 */
#include "weapons/MoveMuzzle.h"

#include "host/core/Register.h"
#include "host/input/Input.h"

namespace {
// Puts `what` at the world position of `place`, when both exist.
void moveTo(const gm::ObjectRef& what, const gm::ObjectRef& place) {
    // Only the position is copied; the rotation of the moved object stays. If either reference is
    // empty, nothing moves, so the muzzle works without an ejector set up.
    if (what && place) what->transform().setPosition(place->transform().position());
}
}  // namespace

void MoveMuzzle::OnStart() {
    UltraRealBehaviorBase::OnStart();
    launcher = object().getComponent<UltraReal::WeaponSystem::UltraRealLauncherBase>();
}

void MoveMuzzle::OnUpdate() {
    UltraRealBehaviorBase::OnUpdate();
    const gm::Input* input = gm::Input::current();
    if (!input) return;
    // Both in one frame (a quick click) leaves the muzzle at the hip.
    if (input->getButtonDown("Fire2")) {
        moveTo(Muzzle, Muzzle1);
        moveTo(Ejector, Ejector1);
    }
    if (input->getButtonUp("Fire2")) {
        moveTo(Muzzle, MuzzlePlaceHolder);
        moveTo(Ejector, EjectorPlaceHolder);
    }
}

void MoveMuzzle::MuzzleOrgPos() {
    // Changes which object the reference names and moves nothing; the ejector keeps its reference.
    Muzzle = Muzzle1;
}

GM_REGISTER(MoveMuzzle, "MoveMuzzle", UltraReal::Utilities::UltraRealBehaviorBase) {
    t.field<&MoveMuzzle::Muzzle>("Muzzle");
    t.field<&MoveMuzzle::Muzzle1>("Muzzle1");
    t.field<&MoveMuzzle::Ejector>("Ejector");
    t.field<&MoveMuzzle::Ejector1>("Ejector1");
    t.field<&MoveMuzzle::MuzzlePlaceHolder>("MuzzlePlaceHolder");
    t.field<&MoveMuzzle::EjectorPlaceHolder>("EjectorPlaceHolder");
    t.field<&MoveMuzzle::launcher>("launcher");
    t.method<&MoveMuzzle::MuzzleOrgPos>("MuzzleOrgPos");
}
