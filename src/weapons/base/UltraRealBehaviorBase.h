#pragma once
// The base of every gun, projectile, shell casing and damage receiver. It turns the host's
// lifecycle events into overridable hooks (OnAwake, OnStart, OnUpdate, OnFixedUpdate, OnEnabled,
// OnDisabled, OnImpact), caches the components of its own object, and writes optional log lines.
//
// Routing: on creation → OnAwake, once before the first frame → OnStart, every frame → OnUpdate,
// every fixed step → OnFixedUpdate, enabled → OnEnabled, disabled → OnDisabled, a collision begins →
// OnImpact. OnLateUpdate is never called. A derived component that handles one of the host events
// itself (overrides onCreate, onStart, onUpdate or onFixedUpdate) replaces the forwarding for that
// event, so the matching hook is then not called for it. Overrides of a hook call the base first.
//
// The host hears of a forwarded event only when the type has work for it: a type that keeps one of
// the empty hooks below (and does not handle its event itself) is not called for that event, so a
// casing or a damage receiver with nothing to do per frame costs no frame time.

#include <glm/vec2.hpp>
#include <string_view>

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class Animator;
class AudioSource;
class MeshRenderer;
class RigidBody;
}  // namespace gm

namespace UltraReal::Utilities {

class UltraRealBehaviorBase : public gm::Component {
    GM_COMPONENT(UltraRealBehaviorBase)
public:
    bool _showDebug = true;  // DebugLog writes only while this is set

    // The components of the own object, looked up on first read and kept. A missing one leaves the
    // cache empty, so the next read looks again; a write replaces the cache. Every object has its
    // transform, so CachedTransform is simply the own one.
    virtual gm::Transform& CachedTransform();
    virtual gm::MeshRenderer* CachedRenderer();
    virtual void setCachedRenderer(gm::MeshRenderer* renderer);
    virtual gm::RigidBody* CachedRigidbody();
    virtual void setCachedRigidbody(gm::RigidBody* body);
    virtual gm::Animator* CachedAnimator();
    virtual void setCachedAnimator(gm::Animator* animator);
    virtual gm::AudioSource* CachedAudioSource();
    virtual void setCachedAudioSource(gm::AudioSource* source);

    virtual void DebugLog(std::string_view text);
    virtual void DebugLog(glm::vec2 value);
    virtual void DebugLog(float value);
    virtual void DebugLog(std::int32_t value);

    // Hooks, empty here.
    virtual void OnStart() {}
    virtual void OnAwake() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}  // never called: kept for derived code that wants the name
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnImpact(const gm::Collision& collision) { (void)collision; }

protected:
    void onCreate() override { OnAwake(); }
    void onStart() override { OnStart(); }
    void onUpdate() override { OnUpdate(); }
    void onFixedUpdate() override { OnFixedUpdate(); }
    void onEnable() override { OnEnabled(); }
    void onDisable() override { OnDisabled(); }
    void onCollisionEnter(const gm::Collision& collision) override { OnImpact(collision); }

private:
    gm::Ref<gm::MeshRenderer> _cachedRenderer;
    gm::Ref<gm::RigidBody> _cachedRigidbody;
    gm::Ref<gm::Animator> _cachedAnimator;
    gm::Ref<gm::AudioSource> _cachedAudioSource;
};

}  // namespace UltraReal::Utilities

// Which of the events above a weapon component leaves to the empty hooks here.
template <>
struct gm::HookForwarding<UltraReal::Utilities::UltraRealBehaviorBase> {
    template <class T>
    static constexpr std::uint32_t idleHooks() {
        using Base = UltraReal::Utilities::UltraRealBehaviorBase;
        return GM_IDLE_FORWARD(T, Base, OnAwake, Create) | GM_IDLE_FORWARD(T, Base, OnStart, Start) |
               GM_IDLE_FORWARD(T, Base, OnUpdate, Update) |
               GM_IDLE_FORWARD(T, Base, OnFixedUpdate, FixedUpdate) |
               GM_IDLE_FORWARD(T, Base, OnEnabled, Enable) | GM_IDLE_FORWARD(T, Base, OnDisabled, Disable) |
               GM_IDLE_FORWARD(T, Base, OnImpact, CollisionEnter);
    }
};
