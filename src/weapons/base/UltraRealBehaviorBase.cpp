/*
 * Gives weapon components quick access to other components on their object, and log output that
 * can be switched off. Each getter passes its own reference to one shared lookup helper, and the
 * matching setter overwrites that reference directly. The DebugLog forms for numbers and vectors
 * build a text and pass it to the text form, so _showDebug is tested in one place.
 */
#include "weapons/base/UltraRealBehaviorBase.h"

#include <string>

#include "core/NumberText.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/physics/RigidBody.h"
#include "host/render/MeshRenderer.h"

namespace UltraReal::Utilities {

namespace {
// An empty cache cannot tell "not looked up yet" from "not there", so an object without the
// component pays for a search at every call.
template <class T>
T* cached(gm::Ref<T>& cache, const gm::SceneObject& object) {
    if (T* hit = cache.get()) return hit;
    cache = object.getComponent<T>();
    return cache.get();
}
}  // namespace

gm::Transform& UltraRealBehaviorBase::CachedTransform() {
    return transform();
}

gm::MeshRenderer* UltraRealBehaviorBase::CachedRenderer() {
    return cached(_cachedRenderer, object());
}
// Setting nullptr does not fix the answer at none: the next CachedRenderer call searches the
// object again. The other setters work alike.
void UltraRealBehaviorBase::setCachedRenderer(gm::MeshRenderer* renderer) {
    _cachedRenderer = renderer;
}

gm::RigidBody* UltraRealBehaviorBase::CachedRigidbody() {
    return cached(_cachedRigidbody, object());
}
void UltraRealBehaviorBase::setCachedRigidbody(gm::RigidBody* body) {
    _cachedRigidbody = body;
}

gm::Animator* UltraRealBehaviorBase::CachedAnimator() {
    return cached(_cachedAnimator, object());
}
void UltraRealBehaviorBase::setCachedAnimator(gm::Animator* animator) {
    _cachedAnimator = animator;
}

gm::AudioSource* UltraRealBehaviorBase::CachedAudioSource() {
    return cached(_cachedAudioSource, object());
}
void UltraRealBehaviorBase::setCachedAudioSource(gm::AudioSource* source) {
    _cachedAudioSource = source;
}

void UltraRealBehaviorBase::DebugLog(std::string_view text) {
    if (_showDebug) host().log().info(text);
}

// The text is built before _showDebug is tested, so a call costs the formatting even with logging
// off. The text form is virtual, so an override of it receives these lines too.
void UltraRealBehaviorBase::DebugLog(glm::vec2 value) {
    DebugLog("(" + game::shortestDecimal(value.x) + ", " + game::shortestDecimal(value.y) + ")");
}

void UltraRealBehaviorBase::DebugLog(float value) {
    DebugLog(game::shortestDecimal(value));
}

void UltraRealBehaviorBase::DebugLog(std::int32_t value) {
    DebugLog(std::to_string(value));
}

}  // namespace UltraReal::Utilities

using UltraReal::Utilities::UltraRealBehaviorBase;
GM_REGISTER(UltraRealBehaviorBase, "UltraReal.Utilities.UltraRealBehaviorBase", gm::Component) {
    t.field<&UltraRealBehaviorBase::_showDebug>("_showDebug");
}
