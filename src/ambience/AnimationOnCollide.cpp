/*
 * Turns trigger events into one animator bool. The three handlers go through react, which filters
 * by tag, sets the bool through the reference onStart took, then logs. No count of colliders
 * inside is kept, so the latest event decides the value.
 */
#include "ambience/AnimationOnCollide.h"

#include <string>

#include "core/Messages.h"
#include "host/anim/Animator.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"

GM_REGISTER(AnimationOnCollide, "AnimationOnCollide", gm::Component) {
    t.field<&AnimationOnCollide::animator>("animator");
}

void AnimationOnCollide::onStart() {
    // Replaces whatever level data put in the field, so the object's own animator is the one
    // driven.
    animator = object().getComponent<gm::Animator>();
    if (gm::Animator* a = animator.get()) a->setBool(std::string(kParameter), false);
}

void AnimationOnCollide::onTriggerEnter(gm::Collider& other) {
    react(other, true);
}

void AnimationOnCollide::onTriggerStay(gm::Collider& other) {
    react(other, true);
}

void AnimationOnCollide::onTriggerExit(gm::Collider& other) {
    react(other, false);
}

// Trigger events reach the component before its first frame too; without its animator yet, only
// the log line is written.
void AnimationOnCollide::react(const gm::Collider& other, bool inside) {
    if (!other.object().compareTag(tag::Player)) return;
    if (gm::Animator* a = animator.get()) a->setBool(std::string(kParameter), inside);
    host().log().info(kLogLine);
}
