#pragma once
// Components: the game's behaviour, attached to scene objects. The host calls a hook only for types
// that override it (see TypeInfo::hooks).
//
// Lifecycle order, as the host guarantees it (tests/host/core/LifecycleTest.cpp proves each rule):
//
//  onCreate      once, when the component's object is first active in the hierarchy: at once when
//                added to an active object, else when the object is first shown. Runs whether or not
//                the component is enabled.
//  onEnable      each time the component becomes enabled on an object active in the hierarchy, right
//                after onCreate the first time. When a subtree is shown, every newly active object
//                has its flags set first, then objects get onCreate/onEnable parent first, components
//                in the order they were added, each component's onCreate directly before its onEnable.
//  onStart       once, before the component's first fixed, per-frame or late hook: in the start pass
//                at the beginning of the next frame after it was first enabled. A component that is
//                disabled again before that pass waits for its next enable.
//  onFixedUpdate every fixed step of 0.02 s game time (none while the time scale is 0), before physics.
//  onUpdate      once a frame.
//  onLateUpdate  once a frame, after delayed calls and sequences that were due.
//  onGui         once a frame in the immediate-mode GUI pass, after rendering.
//  onDisable     when the component is disabled, its object leaves the active hierarchy, or before
//                onDestroy. Only after a matching onEnable.
//  onDestroy     once, when the component or its object is destroyed, only if onCreate ran.
//  onApplicationQuit  at quit, on every created component of an active object, enabled or not;
//                the host then disables and destroys every object, hooks running.
//
//  Trigger and collision hooks reach every component of an active object, enabled or not, after the
//  physics step that produced them (delivered by the physics layer through Host::deliver*).
//
// Per-frame hooks only reach components that are enabled on active objects and have started; a
// component enabled or created during a pass first runs that pass in the next frame. Within a pass,
// types run by execution order (lower first), then in the order they were enabled; game code must
// not rely on the latter.

#include <cstdint>
#include <string_view>

#include "host/core/Handle.h"
#include "host/core/Name.h"
#include "host/core/Sequence.h"
#include "host/core/TypeInfo.h"
#include "host/core/Value.h"

namespace gm {

class Host;
class SceneObject;
class Transform;
class Collider;    // defined by the physics layer
struct Collision;  // defined by the physics layer

enum class Receiver { Required, Optional };

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    static const TypeInfo& staticType();
    virtual const TypeInfo& type() const { return staticType(); }

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Host& host() const;
    HandleId handleId() const { return handle_; }
    bool destroyed() const { return dead_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Named messages to this component's own object (see Host::send).
    int sendMessage(Name method, const Value& arg = kNoArgument, Receiver receiver = Receiver::Required);
    int broadcastMessage(Name method, const Value& arg = kNoArgument, Receiver receiver = Receiver::Required);

    // Delayed calls of this component's own methods by name, in game seconds (>= 0). They keep
    // running while the object is inactive and die with it. period > 0 repeats. At most
    // Scheduler::kMaxPendingCalls wait at once, over all components; past that a call is refused.
    void invoke(Name method, double delaySeconds);
    void invokeRepeating(Name method, double delaySeconds, double periodSeconds);
    void cancelInvoke(Name method);
    void cancelInvoke();
    bool isInvoking(Name method) const;

    // Timed sequences (Sequence.h). Starting on an inactive object writes an error line instead.
    void startSequence(Sequence sequence);
    bool startSequence(Name method, const Value& arg = kNoArgument);  // a registered sequence method
    void stopSequence(Name method);
    void stopAllSequences();

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onGui() {}
    virtual void onApplicationQuit() {}
    virtual void onDestroy() {}

private:
    friend class Host;
    friend class SceneObject;
    friend class Scheduler;

    // The method lookup of a message sits next to the dead flag: one cache line per component
    // visited instead of a trip through the type.
    const MethodInfo* method(Name name) const {
        return name.id() < methodTableSize_ ? methodTable_[name.id()] : nullptr;
    }

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;  // cached type(): the host reads it on every pass
    const MethodInfo* const* methodTable_ = nullptr;
    std::uint32_t methodTableSize_ = 0;
    HandleId handle_;
    std::uint64_t enableOrder_ = 0;                // tie-break within an execution order
    std::int32_t passSlot_[4] = {-1, -1, -1, -1};  // index in each per-frame pass list
    std::uint32_t sequenceCount_ = 0;
    std::int32_t firstCall_ = -1;  // head of its pending delayed calls in the scheduler, -1: none
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;  // between onEnable and onDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool dead_ = false;
};

}  // namespace gm
