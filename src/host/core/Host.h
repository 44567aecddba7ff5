#pragma once
// The engine host: owns the scene objects and runs the frame. Everything happens on one thread.
//
// One frame, in order (Host::frame):
//   1. systems' beginFrame (input, scene loads that became ready)
//   2. start pass: onStart of components enabled since the last one (by execution order)
//   3. fixed steps of 0.02 s game time: onFixedUpdate, then systems' fixedStep (physics, triggers,
//      collisions); none while the time scale is 0
//   4. onUpdate
//   5. delayed calls and delayed destructions that are due, then sequences that are due
//   6. onLateUpdate, then systems' lateFrame (animation, navigation)
//   7. systems' render, then onGui (the immediate-mode GUI pass)
//   8. sequences waiting for the end of the frame
//   9. destruction queued during the frame (disable and destroy hooks run)
//  10. systems' endFrame (present)
//
// Objects made or destroyed during a pass never upset it: a new component first runs a pass in the
// next frame; destroyed objects read as empty at once but their memory is freed between passes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/Chance.h"
#include "host/core/Clock.h"
#include "host/core/Component.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/SceneObject.h"
#include "host/core/Scheduler.h"
#include "host/store/Settings.h"

namespace gm {

// Facilities that plug into the frame (physics, navigation, animation, rendering, input).
class HostSystem {
public:
    virtual ~HostSystem() = default;
    virtual void beginFrame() {}
    virtual void fixedStep() {}
    virtual void lateFrame() {}
    virtual void render() {}
    virtual void endFrame() {}
};

// The parts of a frame, in the order Host::frame runs them (see the list above).
enum class FramePart {
    SystemBegin,  // one system's beginFrame
    StartPass,
    FixedPass,    // the components' onFixedUpdate, one fixed step
    SystemFixed,  // one system's fixedStep
    UpdatePass,
    DueCalls,  // delayed calls and sequences that were due
    LatePass,
    SystemLate,    // one system's lateFrame
    SystemRender,  // one system's render
    GuiPass,
    EndOfFrame,  // end-of-frame sequences, queued destruction, freeing the destroyed
    SystemEnd,   // one system's endFrame
};

// Where a frame's time goes, for benchmarks and profiling tools. While an observer is set, the frame
// reads the clock round each of its parts and reports them; without one it reads no clock at all.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // system: the system whose part it was, nullptr for the host's own parts.
    virtual void partTimed(FramePart part, const HostSystem* system, std::int64_t nanoseconds) = 0;
};

struct HostOptions {
    std::uint64_t seed = 0;
    LogSink* logSink = nullptr;          // stderr when none is given
    std::filesystem::path settingsFile;  // opened (or set aside when damaged) by the host
    std::unique_ptr<Settings> settings;  // used instead of a file; in memory when neither is given
};

class Host {
public:
    static constexpr int kMaxMessageDepth = 64;

    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Chance& chance() { return chance_; }
    Log& log() { return log_; }
    Settings& settings() { return *settings_; }
    // Hands the store to a successor host (a restart in tests); this host keeps an empty one.
    std::unique_ptr<Settings> releaseSettings();
    Scheduler& scheduler() { return scheduler_; }

    // ---- scenes ------------------------------------------------------------------------------
    Scene& activeScene() { return *activeScene_; }
    Scene& createScene(std::string name, int buildIndex = -1);
    void setActiveScene(Scene& scene) { activeScene_ = &scene; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene& keptScene() { return *keptScene_; }  // objects kept across loads
    Scene* findScene(std::string_view name) const;
    // Destroys the scene's objects (hooks running) and forgets it. The kept scene stays; when the
    // active scene goes, the first other loaded scene becomes active.
    void removeScene(Scene& scene);

    // ---- objects -----------------------------------------------------------------------------
    // A new object, a root of the active scene or the last child of `parent`.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr, bool active = true);
    // A new root object of `scene` (a scene being loaded).
    SceneObject* createObjectIn(Scene& scene, std::string name, bool active = true);
    // At the end of this frame, or after `delaySeconds` of game time.
    void destroy(SceneObject* object, double delaySeconds = 0);
    void destroy(Component* component, double delaySeconds = 0);
    // At once: disable and destroy hooks run now and every handle reads empty from here on.
    void destroyImmediate(SceneObject* object);
    void destroyImmediate(Component* component);

    // Lookups see only objects active in the hierarchy.
    SceneObject* find(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // Every object carrying the tag, active or not, building no list (for code that looks every
    // frame). The view is good until a tag is set or an object destroyed.
    std::span<SceneObject* const> taggedObjects(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const {
        T* found = nullptr;
        walkSceneOrder(
            [&](SceneObject& o) { return o.activeInHierarchy_ && (found = o.getComponent<T>()) != nullptr; });
        return found;
    }
    Component* findObjectOfType(const TypeInfo& type) const;
    // Every live object: scenes in order, each root followed by its subtree depth first.
    std::vector<SceneObject*> objectsInSceneOrder() const;
    // Visits live objects in that order until `visit` returns true.
    template <class F>
    void walkSceneOrder(F&& visit) const;
    // Disables and destroys every object of the scene, hooks running (scene unloads, shutdown).
    void destroySceneObjects(Scene& scene);
    std::size_t objectCount() const { return objects_.size(); }

    // ---- named messages ----------------------------------------------------------------------
    // Calls every method of that name on every live component of `target` (send) or of `target`
    // and all its active descendants (broadcast), synchronously, enabled components or not. Only
    // objects active in the hierarchy receive. Returns how many methods ran; with a required
    // receiver and none found, writes one error line naming the message. Messages sent from inside
    // handlers nest up to kMaxMessageDepth; deeper ones are dropped with an error line.
    int send(SceneObject* target, Name method, const Value& arg = kNoArgument,
             Receiver receiver = Receiver::Required);
    int broadcast(SceneObject* target, Name method, const Value& arg = kNoArgument,
                  Receiver receiver = Receiver::Required);
    // Calls one method of one component by name (UI bindings, timelines). False (error line) when
    // the component has no such method or the argument does not fit.
    bool call(Component& target, Name method, const Value& arg = kNoArgument);
    // Runs a call wired in level data. False (error line) when its target is gone or lacks the
    // component; a target that is inactive still receives it, as a button's target may be.
    bool call(const EventBinding& binding);

    // ---- the frame ---------------------------------------------------------------------------
    void frame(double unscaledDeltaSeconds);
    bool inFrame() const { return frameDepth_ > 0; }
    void addSystem(HostSystem* system);  // not owned; runs in the order added
    void removeSystem(HostSystem* system);
    // Not owned; nullptr stops the reports.
    void setFrameObserver(FrameObserver* observer) { frameObserver_ = observer; }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Quit hooks of every created component of an active object, then every object is disabled
    // and destroyed (hooks running), then the settings are saved and the log writes what it holds.
    // Runs once.
    void shutdown();

    // ---- physics events (delivered by the physics layer after its step) ----------------------
    void deliverTriggerEnter(SceneObject& object, Collider& other);
    void deliverTriggerStay(SceneObject& object, Collider& other);
    void deliverTriggerExit(SceneObject& object, Collider& other);
    void deliverCollisionEnter(SceneObject& object, const Collision& collision);

private:
    friend class SceneObject;
    friend class Component;
    friend class Scheduler;

    enum Pass { kFixed, kUpdate, kLate, kGui, kPassCount };
    struct PassList {
        std::vector<Component*> items;
        std::size_t holes = 0;
        bool unsorted = false;
    };

    // lifecycle
    void attachComponent(SceneObject& object, std::unique_ptr<Component> component, const TypeInfo& type);
    void refreshActive(SceneObject& object);
    void collectActivation(SceneObject& object, bool active, std::vector<SceneObject*>& changed);
    void runActivationHooks(SceneObject& object);
    void runDeactivationHooks(SceneObject& object);
    void goLive(Component& c);
    void goDormant(Component& c);
    void setComponentEnabled(Component& c, bool enabled);
    void reparent(SceneObject& object, SceneObject* newParent, bool keepWorldPose);
    void retag(SceneObject& object, const std::string& from, const std::string& to);
    void killObject(SceneObject& object);
    void killComponent(Component& c);
    void flushGraveyard();
    bool busy() const { return frameDepth_ > 0 || messageDepth_ > 0 || hookDepth_ > 0 || tearingDown_; }
    void removeFromSiblings(SceneObject& object);

    template <class... A>
    void callHook(Component& c, void (Component::*hook)(A...), A... args) {
        ++hookDepth_;
        (c.*hook)(args...);
        --hookDepth_;
    }
    void addToPass(Pass p, Component& c);
    void removeFromPass(Pass p, Component& c);
    void runPass(Pass p, void (Component::*hook)());
    template <class F>
    void timed(FramePart part, const HostSystem* system, F&& run);
    void compact(Pass p);
    void runStartPass();
    void processDestroyQueue();

    // messages
    int deliver(SceneObject& object, Name method, const Value& arg);
    void collectReceivers(SceneObject& object, std::vector<SceneObject*>& out) const;
    // Error lines of the message paths, kept out of line so the delivery loop stays small.
    [[gnu::cold, gnu::noinline]] void reportNoReceiver(const SceneObject* target, Name method);
    [[gnu::cold, gnu::noinline]] void reportBadArgument(const Component& c, const MethodInfo& m,
                                                        const Value& arg);
    [[gnu::cold, gnu::noinline]] void reportTooDeep(Name method);
    template <class F>
    void deliverPhysics(SceneObject& object, Hook hook, F&& call);

    Log log_;
    Clock clock_;
    Chance chance_;
    std::unique_ptr<Settings> settings_;
    Scheduler scheduler_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* keptScene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::unordered_map<std::string, std::vector<SceneObject*>> tagged_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<SceneObject*> objectsWithDeadComponents_;

    PassList passes_[kPassCount];
    std::vector<ComponentRef> startQueue_;
    std::vector<ObjectRef> destroyQueue_;
    std::vector<ComponentRef> destroyComponentQueue_;
    std::vector<std::vector<SceneObject*>> receiverScratch_;  // one per message depth, reused
    std::vector<HostSystem*> systems_;
    FrameObserver* frameObserver_ = nullptr;
    std::uint64_t enableCounter_ = 0;

    int frameDepth_ = 0;
    int messageDepth_ = 0;
    int hookDepth_ = 0;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    bool tearingDown_ = false;
};

template <class F>
void Host::walkSceneOrder(F&& visit) const {
    std::vector<SceneObject*> stack;
    for (auto& scene : scenes_) {
        for (auto it = scene->roots.rbegin(); it != scene->roots.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (o->dead_) continue;
            if (visit(*o)) return;
            for (auto c = o->children_.rbegin(); c != o->children_.rend(); ++c) stack.push_back(*c);
        }
    }
}

}  // namespace gm
