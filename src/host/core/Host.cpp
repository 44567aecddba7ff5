/*
 * Runs the object world frame by frame: it owns scenes, objects and their components, calls
 * component hooks in a fixed order, routes named messages and physics events, and tears everything
 * down again. objects_ owns every SceneObject, while scene roots, child lists and the tag index
 * hold plain pointers into it. Destruction has two stages: a target is marked dead and its handle
 * slot released, then its memory waits in graveyard_ or its object's component list until
 * flushGraveyard(). Loops that call hooks therefore recheck the dead and active flags at each
 * step. After shutdown(), frame() does nothing.
 */
#include "host/core/Host.h"

#include <algorithm>
#include <chrono>

#include "host/store/Settings.h"

namespace gm {

// Settings come from the first source available: a ready object in the options, then a settings
// file, then a store in memory. The sink is set before the file is opened because Settings::open
// is handed the log.
Host::Host(HostOptions options)
    : chance_(options.seed), scheduler_(*this), receiverScratch_(kMaxMessageDepth) {
    log_.setSink(options.logSink);
    if (options.settings) {
        settings_ = std::move(options.settings);
    } else if (!options.settingsFile.empty()) {
        settings_ = Settings::open(options.settingsFile, log_);
    } else {
        settings_ = Settings::inMemory();
    }
    // Both pointers stay good as scenes_ grows, since the vector holds each Scene through a
    // unique_ptr. The kept scene is recognised by this pointer, not by its name.
    keptScene_ = &createScene("KeptAcrossLoads");
    activeScene_ = &createScene("Untitled");
}

Host::~Host() {
    // Without a shutdown, objects still leave with their disable and destroy hooks, while the
    // settings, the log and the scheduler they may use are all still here.
    for (auto& scene : scenes_) destroySceneObjects(*scene);
    // Pending work goes only after the destroy hooks, which may still have scheduled something.
    scheduler_.clear();
    flushGraveyard();
}

// Destroys the live roots of a scene in rounds until a round finds none. If a destroy hook in
// round 0 makes a new root, round 1 picks it up and round 2 ends the loop. The cap of 100 rounds
// stops hooks that keep making objects from holding the host here forever.
void Host::destroySceneObjects(Scene& scene) {
    // Roots leave the scene's list in one sweep at the end instead of one erase each: a level of
    // many roots is torn down in linear time. Objects made by the hooks meanwhile go too.
    const bool outer = !tearingDown_;
    // While this is set, removeFromSiblings() leaves root lists alone. Only the outermost call
    // resets it, because a hook may tear down another scene in the middle of this one.
    tearingDown_ = true;
    for (int round = 0; round < 100; ++round) {
        // Walks a copy, since hooks may add roots to the scene's own list during the loop.
        std::vector<SceneObject*> roots = scene.roots;
        bool any = false;
        for (SceneObject* root : roots) {
            if (root->dead_) continue;
            any = true;
            destroyImmediate(root);
        }
        std::erase_if(scene.roots, [](const SceneObject* o) { return o->dead_; });
        if (!any) break;
    }
    if (outer) tearingDown_ = false;
    if (!busy()) flushGraveyard();
}

// Hands the store to the caller and puts an empty in-memory one in its place, so settings_ is
// never null and the save in shutdown() still has an object to work on.
std::unique_ptr<Settings> Host::releaseSettings() {
    auto out = std::move(settings_);
    settings_ = Settings::inMemory();
    return out;
}

Scene& Host::createScene(std::string name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>());
    scenes_.back()->name = std::move(name);
    scenes_.back()->buildIndex = buildIndex;
    return *scenes_.back();
}

// ---- objects ---------------------------------------------------------------------------------

Scene* Host::findScene(std::string_view name) const {
    // The kept scene is passed over even when its name matches, so a caller cannot get hold of it
    // by name. With duplicate names the scene created first wins.
    for (auto& s : scenes_)
        if (s.get() != keptScene_ && s->name == name) return s.get();
    return nullptr;
}

// The kept scene cannot be removed. For others, objects go first, so their hooks still run with
// the scene present; then the active scene moves on to the earliest other loaded scene if this one
// held that place.
void Host::removeScene(Scene& scene) {
    if (&scene == keptScene_) return;
    destroySceneObjects(scene);
    if (activeScene_ == &scene) {
        activeScene_ = nullptr;
        for (auto& other : scenes_)
            if (other.get() != &scene && other.get() != keptScene_) {
                activeScene_ = other.get();
                break;
            }
    }
    // The scene is freed here, so the caller's reference must not be used after this call.
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    if (!activeScene_) activeScene_ = &createScene("Untitled");  // every loaded scene is gone
}

// createObject() puts a parentless object into the active scene, so that pointer is switched for
// the length of the call and then put back.
SceneObject* Host::createObjectIn(Scene& scene, std::string name, bool active) {
    Scene* previous = activeScene_;
    activeScene_ = &scene;
    SceneObject* o = createObject(std::move(name), nullptr, active);
    activeScene_ = previous;
    return o;
}

// A dead parent is treated as no parent, and the object becomes a root of the active scene. A
// child takes its parent's scene instead. No activation hooks are called here, as the object has
// no components yet; attachComponent() starts those later.
SceneObject* Host::createObject(std::string name, SceneObject* parent, bool active) {
    if (parent && parent->dead_) parent = nullptr;
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* o = owned.get();
    o->handle_.index = detail::objectSlots().acquire(o, o->handle_.generation);
    o->activeSelf_ = active;
    // The position in objects_ is stored so killObject() can find the owning pointer without a
    // search. It must be read before the push_back, when the size equals the new index.
    o->storageIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        o->parent_ = parent;
        o->scene_ = parent->scene_;
        parent->children_.push_back(o);
        o->transform_.attachTo(&parent->transform_, false);
    } else {
        o->scene_ = activeScene_;
        activeScene_->roots.push_back(o);
    }
    o->activeInHierarchy_ = active && (!parent || parent->activeInHierarchy_);
    return o;
}

// Binds a component to its object, then brings it as far as the object's state allows. On an
// inactive object it stops before the create hook, which runActivationHooks() calls on the first
// activation.
void Host::attachComponent(SceneObject& object, std::unique_ptr<Component> component, const TypeInfo& type) {
    Component& c = *component;
    c.object_ = &object;
    c.type_ = &type;
    c.methodTable_ = type.methodTable();
    c.methodTableSize_ = type.methodTableSize();
    c.handle_.index = detail::componentSlots().acquire(&c, c.handle_.generation);
    object.components_.push_back(std::move(component));
    if (object.dead_) {
        // The component is already in the list and has a slot, so it is killed like any other.
        // created_ is still false, so its destroy hook is not called.
        killComponent(c);
        return;
    }
    if (!object.activeInHierarchy_) return;
    // Set before the hook so that a change of the enabled flag inside onCreate takes effect at
    // once through setComponentEnabled(). That may already have made the component live, which is
    // why live_ is tested below.
    c.created_ = true;
    if (type.overrides(Hook::Create)) callHook(c, &Component::onCreate);
    if (c.enabled_ && !c.dead_ && !c.live_ && object.activeInHierarchy_) goLive(c);
}

// The flag is recorded in every case, but hooks follow only for a created component on an active
// object. Otherwise the new value waits until the object is next activated.
void Host::setComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (c.dead_ || !c.created_ || !c.object_->activeInHierarchy_) return;
    if (enabled && !c.live_) goLive(c);
    if (!enabled && c.live_) goDormant(c);
}

// Enters the component into the passes its type overrides, queues its start hook if still due, and
// calls the enable hook last. onStart therefore comes later than onEnable, in runStartPass().
void Host::goLive(Component& c) {
    c.live_ = true;
    // Each enable takes a fresh number, so a component switched off and on again runs after its
    // peers of equal execution order.
    c.enableOrder_ = ++enableCounter_;
    const TypeInfo& t = *c.type_;
    if (t.overrides(Hook::FixedUpdate)) addToPass(kFixed, c);
    if (t.overrides(Hook::Update)) addToPass(kUpdate, c);
    if (t.overrides(Hook::LateUpdate)) addToPass(kLate, c);
    if (t.overrides(Hook::Gui)) addToPass(kGui, c);
    if (!c.started_) {
        if (!t.overrides(Hook::Start)) {
            // runPass() skips components that have not started, so a type without a start hook
            // must count as started right away.
            c.started_ = true;
        } else if (!c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(ComponentRef(&c));
        }
    }
    if (t.overrides(Hook::Enable)) callHook(c, &Component::onEnable);
}

// Leaves the passes before the disable hook runs, so the hook already sees a dormant component.
// startQueued_ is left as it is; runStartPass() sorts out a queued component that is no longer
// live.
void Host::goDormant(Component& c) {
    c.live_ = false;
    for (int p = 0; p < kPassCount; ++p)
        if (c.passSlot_[p] >= 0) removeFromPass(static_cast<Pass>(p), c);
    if (c.type_->overrides(Hook::Disable)) callHook(c, &Component::onDisable);
}

// Sets the flag on the whole affected subtree before any hook is called, and lists the objects
// with parents ahead of their children. Hooks thus see one consistent state, not a half-switched
// tree.
void Host::collectActivation(SceneObject& object, bool active, std::vector<SceneObject*>& changed) {
    object.activeInHierarchy_ = active;
    changed.push_back(&object);
    for (SceneObject* child : object.children_) {
        // A child whose own flag is off stays inactive and keeps its subtree inactive.
        if (child->activeSelf_ && child->activeInHierarchy_ != active)
            collectActivation(*child, active, changed);
    }
}

// Brings the effective state in line with the object's own flag and its parent's. An object with
// activeSelf_ on under an inactive parent yields false; if it was already inactive, nothing
// happens and no hook runs.
void Host::refreshActive(SceneObject& object) {
    if (object.dead_) return;
    const bool should = object.activeSelf_ && (!object.parent_ || object.parent_->activeInHierarchy_);
    if (should == object.activeInHierarchy_) return;
    std::vector<SceneObject*> changed;
    collectActivation(object, should, changed);
    for (SceneObject* o : changed) {
        if (should) {
            runActivationHooks(*o);
        } else {
            runDeactivationHooks(*o);
        }
    }
}

// Creates components that were attached while the object slept, then enables those whose flag is
// on. The loop goes by index because a hook may attach another component, which can move the
// vector's storage.
void Host::runActivationHooks(SceneObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        // A hook may switch the object off again; the rest of its components then stay asleep.
        if (o.dead_ || !o.activeInHierarchy_) return;
        Component& c = *o.components_[i];
        if (c.dead_) continue;
        if (!c.created_) {
            c.created_ = true;
            if (c.type_->overrides(Hook::Create)) callHook(c, &Component::onCreate);
            if (c.dead_ || o.dead_ || !o.activeInHierarchy_) continue;
        }
        if (c.enabled_ && !c.live_) goLive(c);
    }
}

void Host::runDeactivationHooks(SceneObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (o.activeInHierarchy_) return;  // switched back on by a hook: it is live again
        Component& c = *o.components_[i];
        if (!c.dead_ && c.live_) goDormant(c);
    }
    // Reached only if the object is still inactive after all the disable hooks; a hook that
    // switched it back on returns above and its running work is kept.
    scheduler_.stopAllOn(o);
}

void Host::removeFromSiblings(SceneObject& object) {
    if (!object.parent_ && tearingDown_) return;  // destroySceneObjects sweeps the roots itself
    auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots;
    if (auto it = std::find(list.begin(), list.end(), &object); it != list.end()) list.erase(it);
}

void Host::reparent(SceneObject& object, SceneObject* newParent, bool keepWorldPose) {
    if (object.dead_ || (newParent && newParent->dead_) || object.parent_ == newParent) return;
    if (newParent && newParent->isChildOf(object)) {
        log_.error("cannot make \"" + object.path() + "\" a child of its own descendant \"" +
                   newParent->path() + "\"");
        return;
    }
    // Must come before parent_ changes, because the list to remove the object from is found
    // through the old parent.
    removeFromSiblings(object);
    object.transform_.attachTo(newParent ? &newParent->transform_ : nullptr, keepWorldPose);
    object.parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(&object);
        // The subtree moves into the parent's scene.
        std::vector<SceneObject*> stack{&object};
        // An explicit stack replaces recursion; the order of visits does not matter as each object
        // only receives the new scene pointer.
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->scene_ = newParent->scene_;
            stack.insert(stack.end(), o->children_.begin(), o->children_.end());
        }
    } else {
        // A detached object stays in the scene it was in and becomes one of its roots, whatever
        // scene is active.
        object.scene_->roots.push_back(&object);
    }
    refreshActive(object);
}

// Keeps the tag index in step with a change of tag. "Untagged" is never filed, so
// destroyImmediate() passes it as the new tag simply to take an object out of the index.
void Host::retag(SceneObject& object, const std::string& from, const std::string& to) {
    if (from != "Untagged") {
        auto it = tagged_.find(from);
        if (it != tagged_.end()) std::erase(it->second, &object);
    }
    if (to != "Untagged" && !object.dead_) tagged_[to].push_back(&object);
}

// Zero or negative delays join the queue handled at the end of the frame; positive ones go to the
// scheduler. Both hold weak handles, so queueing the same object twice is harmless: the second
// handle reads null and destroyImmediate() ignores it.
void Host::destroy(SceneObject* object, double delaySeconds) {
    if (!object || object->dead_) return;
    if (delaySeconds > 0) {
        scheduler_.destroyLater(ObjectRef(object), delaySeconds);
    } else {
        destroyQueue_.push_back(ObjectRef(object));
    }
}

void Host::destroy(Component* component, double delaySeconds) {
    if (!component || component->dead_) return;
    if (delaySeconds > 0) {
        scheduler_.destroyLater(ComponentRef(component), delaySeconds);
    } else {
        destroyComponentQueue_.push_back(ComponentRef(component));
    }
}

// Takes down an object and its whole subtree at once, hooks included. Only the memory may outlive
// the call, waiting in graveyard_ while the host is busy.
void Host::destroyImmediate(SceneObject* object) {
    if (!object || object->dead_) return;
    // Leave the active hierarchy first (disable hooks), then destroy hooks, parent before children.
    if (object->activeInHierarchy_) {
        std::vector<SceneObject*> changed;
        collectActivation(*object, false, changed);
        for (SceneObject* o : changed) runDeactivationHooks(*o);
    }
    if (object->dead_) return;  // a disable hook destroyed it already
    std::vector<SceneObject*> subtree{object};
    // The list grows while it is walked, which gives a level-by-level order. For A with children B
    // and C, and D under B, it becomes A, B, C, D.
    for (std::size_t i = 0; i < subtree.size(); ++i)
        subtree.insert(subtree.end(), subtree[i]->children_.begin(), subtree[i]->children_.end());
    for (SceneObject* o : subtree) {
        o->dead_ = true;  // so nothing can be attached or shown while the hooks run
        retag(*o, o->tag_, "Untagged");
    }
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.dead_) killComponent(c);
        }
    }
    // Only the top object needs unlinking; everything below it leaves together with it.
    removeFromSiblings(*object);
    // Object slots are released after all destroy hooks, so handles to any object of the subtree
    // still resolve inside those hooks.
    for (SceneObject* o : subtree) killObject(*o);
    if (!busy()) flushGraveyard();
}

void Host::destroyImmediate(Component* component) {
    if (!component || component->dead_) return;
    // The disable hook may itself destroy the component, hence the second test of dead_ on the
    // next line.
    if (component->live_) goDormant(*component);
    if (component->dead_) return;
    killComponent(*component);
    if (!busy()) flushGraveyard();
}

// Marks the component dead and cancels its scheduled work before onDestroy, then releases its
// slot. Its own handle still resolves inside the hook and reads empty right after. No disable hook
// is called from here; callers that want one go through goDormant() first.
void Host::killComponent(Component& c) {
    if (c.live_) {
        c.live_ = false;
        for (int p = 0; p < kPassCount; ++p)
            if (c.passSlot_[p] >= 0) removeFromPass(static_cast<Pass>(p), c);
    }
    c.dead_ = true;
    scheduler_.cancelAll(c);  // at once when it has none
    if (c.sequenceCount_ > 0) scheduler_.stopAll(c);
    if (c.created_ && c.type_->overrides(Hook::Destroy)) callHook(c, &Component::onDestroy);
    detail::componentSlots().release(c.handle_.index);
    SceneObject& o = *c.object_;
    // The component stays in its object's list until flushGraveyard(), so loops going through that
    // list by index are not shifted. A dead object needs no entry, since its components are freed
    // with it.
    if (!o.dead_) objectsWithDeadComponents_.push_back(&o);
}

// Fills the gap with the last object, so removal costs the same however many there are. With five
// objects and the one at 1 dying, the object at 4 moves to 1, has its stored index updated, and
// the tail is popped. objects_ is therefore not in creation order.
void Host::killObject(SceneObject& o) {
    detail::objectSlots().release(o.handle_.index);
    const std::size_t at = o.storageIndex_;
    graveyard_.push_back(std::move(objects_[at]));
    if (at + 1 != objects_.size()) {
        objects_[at] = std::move(objects_.back());
        objects_[at]->storageIndex_ = at;
    }
    objects_.pop_back();
}

void Host::flushGraveyard() {
    // Must run before graveyard_ is cleared: an object listed here may have died since, and its
    // dead_ flag can be read only while the graveyard still owns it. An object listed twice does
    // no harm, as the second sweep finds nothing to erase.
    for (SceneObject* o : objectsWithDeadComponents_) {
        if (o->dead_) continue;  // freed with its object below
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->dead_; });
    }
    objectsWithDeadComponents_.clear();
    graveyard_.clear();
}

void Host::processDestroyQueue() {
    // Destroy hooks may queue more destruction; it is honoured in this same pass.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        // The queues are moved into locals so that hooks can add to the members during the loops.
        // Components go before objects, and whatever was added is taken on the next turn.
        auto objects = std::move(destroyQueue_);
        auto components = std::move(destroyComponentQueue_);
        destroyQueue_.clear();
        destroyComponentQueue_.clear();
        for (const ComponentRef& c : components) destroyImmediate(c.get());
        for (const ObjectRef& o : objects) destroyImmediate(o.get());
    }
}

// ---- lookups ---------------------------------------------------------------------------------

SceneObject* Host::find(std::string_view name) const {
    SceneObject* found = nullptr;
    walkSceneOrder([&](SceneObject& o) {
        if (o.activeInHierarchy_ && o.name_ == name) found = &o;
        return found != nullptr;
    });
    return found;
}

// Returns the active object that has carried the tag longest, since retag() appends and erasing
// keeps the order. Asking for "Untagged" finds nothing because retag() does not file it.
SceneObject* Host::findWithTag(std::string_view tag) const {
    auto it = tagged_.find(std::string(tag));
    if (it == tagged_.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<SceneObject*> Host::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto it = tagged_.find(std::string(tag));
    if (it == tagged_.end()) return out;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy_) out.push_back(o);
    return out;
}

// Unlike findAllWithTag(), this copies nothing and includes inactive objects. The span looks
// straight into the index, so it must not be held across a retag, a destroy or any other change to
// that tag's list.
std::span<SceneObject* const> Host::taggedObjects(std::string_view tag) const {
    auto it = tagged_.find(std::string(tag));
    if (it == tagged_.end()) return {};
    return it->second;
}

std::vector<SceneObject*> Host::objectsInSceneOrder() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    walkSceneOrder([&](SceneObject& o) {
        out.push_back(&o);
        return false;
    });
    return out;
}

Component* Host::findObjectOfType(const TypeInfo& type) const {
    Component* found = nullptr;
    walkSceneOrder(
        [&](SceneObject& o) { return o.activeInHierarchy_ && (found = o.getComponent(type)) != nullptr; });
    return found;
}

// ---- named messages --------------------------------------------------------------------------

int Host::deliver(SceneObject& object, Name method, const Value& arg) {
    int handled = 0;
    const std::uint32_t id = method.id();
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // The name's id is a direct index into the type's method table. An id past the end, like a
        // null entry, just means this type has no such method.
        if (id >= c.methodTableSize_) continue;
        const MethodInfo* m = c.methodTable_[id];
        if (!m || c.dead_) continue;
        // A false result means the argument kind did not fit. It is logged and not counted, so if
        // no other component accepts a Required message, the missing-receiver error follows too.
        if (!m->invoke(*m, c, arg)) {
            reportBadArgument(c, *m, arg);
            continue;
        }
        ++handled;
        if (object.dead_ || !object.activeInHierarchy_) break;  // switched off by this receiver
    }
    return handled;
}

void Host::reportBadArgument(const Component& c, const MethodInfo& m, const Value& arg) {
    log_.error("message \"" + m.name.text() + "\": " + c.type_->name() + " expects " + kindName(m.argKind) +
               ", got " + kindName(arg.kind()));
}

void Host::reportTooDeep(Name method) {
    log_.error("message \"" + method.text() + "\" dropped: messages nested more than " +
               std::to_string(kMaxMessageDepth) + " deep (a message loop?)");
}

void Host::reportNoReceiver(const SceneObject* target, Name method) {
    log_.error("message \"" + method.text() + "\" has no receiver" +
               (target ? " on \"" + target->path() + "\"" : std::string(" (no target object)")));
}

int Host::send(SceneObject* target, Name method, const Value& arg, Receiver receiver) {
    if (messageDepth_ >= kMaxMessageDepth) {
        reportTooDeep(method);
        return 0;
    }
    int handled = 0;
    // A null, dead or inactive target counts as having no receiver, which is an error only when
    // the caller asked for Receiver::Required.
    if (target && !target->dead_ && target->activeInHierarchy_) {
        ++messageDepth_;
        handled = deliver(*target, method, arg);
        --messageDepth_;
    }
    if (handled == 0 && receiver == Receiver::Required) reportNoReceiver(target, method);
    return handled;
}

// An inactive object cuts off its whole branch, as nothing below it can be active. Parents are
// listed before their children.
void Host::collectReceivers(SceneObject& object, std::vector<SceneObject*>& out) const {
    if (object.dead_ || !object.activeInHierarchy_) return;
    out.push_back(&object);
    for (SceneObject* child : object.children_) collectReceivers(*child, out);
}

int Host::broadcast(SceneObject* target, Name method, const Value& arg, Receiver receiver) {
    if (messageDepth_ >= kMaxMessageDepth) {
        reportTooDeep(method);
        return 0;
    }
    int handled = 0;
    if (target) {
        // The receivers are fixed before the first call, so a handler that reparents or destroys
        // objects cannot make the walk skip or repeat one. Each depth reuses its own list.
        // receiverScratch_ holds one list per depth from the start: it never reallocates while an
        // outer broadcast is walking its own list.
        std::vector<SceneObject*>& receivers = receiverScratch_[static_cast<std::size_t>(messageDepth_)];
        // Raised after the list is picked, so a broadcast made by a handler takes the next list.
        // The limit check above keeps the index within receiverScratch_, which has
        // kMaxMessageDepth entries.
        ++messageDepth_;
        receivers.clear();
        collectReceivers(*target, receivers);
        for (std::size_t i = 0; i < receivers.size(); ++i) {
            SceneObject* o = receivers[i];
            // Tested again because an earlier receiver may have destroyed or switched off this one
            // since the list was made.
            if (!o->dead_ && o->activeInHierarchy_) handled += deliver(*o, method, arg);
        }
        --messageDepth_;
    }
    if (handled == 0 && receiver == Receiver::Required) reportNoReceiver(target, method);
    return handled;
}

// Calls one component directly. Only a dead target is refused; an inactive or disabled one is
// still called, unlike with send().
bool Host::call(Component& target, Name method, const Value& arg) {
    if (target.dead_) return false;
    const MethodInfo* m = target.type_->method(method);
    if (!m) {
        log_.error(target.type_->name() + " on \"" + target.object_->path() + "\" has no method \"" +
                   method.text() + "\"");
        return false;
    }
    // Counts as a message level, so sends made inside the method come closer to the nesting limit.
    ++messageDepth_;
    const bool ok = m->invoke(*m, target, arg);
    --messageDepth_;
    if (!ok)
        log_.error("call \"" + method.text() + "\": " + target.type_->name() + " expects " +
                   kindName(m->argKind) + ", got " + kindName(arg.kind()));
    return ok;
}

// Resolves a stored binding at the time of the call: first the object through its weak handle,
// then the component by type. Each step that fails is logged and gives false. A binding without an
// argument passes kNoArgument.
bool Host::call(const EventBinding& binding) {
    SceneObject* target = binding.target.get();
    const std::string what = "call \"" + binding.method.text() + "\"";
    if (!target) {
        log_.error(what + ": its target object is gone");
        return false;
    }
    Component* c = binding.type ? target->getComponent(*binding.type) : nullptr;
    if (!c) {
        log_.error(what + ": \"" + target->path() + "\" has no " +
                   (binding.type ? binding.type->name() : "component"));
        return false;
    }
    return call(*c, binding.method, binding.argument.empty() ? kNoArgument : binding.argument.front());
}

// ---- physics events --------------------------------------------------------------------------

template <class F>
void Host::deliverPhysics(SceneObject& object, Hook hook, F&& call) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (object.dead_ || !object.activeInHierarchy_) return;
        Component& c = *object.components_[i];
        // Asks for a created component, not an enabled one, so disabled components on an active
        // object receive physics events as well.
        if (!c.dead_ && c.created_ && c.type_->overrides(hook)) {
            ++hookDepth_;
            call(c);
            --hookDepth_;
        }
    }
}

void Host::deliverTriggerEnter(SceneObject& object, Collider& other) {
    deliverPhysics(object, Hook::TriggerEnter, [&](Component& c) { c.onTriggerEnter(other); });
}
void Host::deliverTriggerStay(SceneObject& object, Collider& other) {
    deliverPhysics(object, Hook::TriggerStay, [&](Component& c) { c.onTriggerStay(other); });
}
void Host::deliverTriggerExit(SceneObject& object, Collider& other) {
    deliverPhysics(object, Hook::TriggerExit, [&](Component& c) { c.onTriggerExit(other); });
}
void Host::deliverCollisionEnter(SceneObject& object, const Collision& collision) {
    deliverPhysics(object, Hook::CollisionEnter, [&](Component& c) { c.onCollisionEnter(collision); });
}

// ---- the frame -------------------------------------------------------------------------------

void Host::addToPass(Pass p, Component& c) {
    PassList& list = passes_[p];
    if (!list.items.empty()) {
        // Appending keeps the list sorted unless this type runs earlier than the last one.
        for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
            if (*it) {
                // Compares with the last entry that is not a hole. If that has order 10, a
                // newcomer with 5 marks the list for sorting, while another 10 may simply follow,
                // because its enable number is higher.
                if ((*it)->type_->executionOrder() > c.type_->executionOrder()) list.unsorted = true;
                break;
            }
        }
    }
    c.passSlot_[p] = static_cast<std::int32_t>(list.items.size());
    list.items.push_back(&c);
}

// Leaves a null in place of the entry instead of erasing it, so a pass that is walking the list by
// index neither skips nor repeats a component.
void Host::removeFromPass(Pass p, Component& c) {
    PassList& list = passes_[p];
    list.items[static_cast<std::size_t>(c.passSlot_[p])] = nullptr;
    c.passSlot_[p] = -1;
    ++list.holes;
}

void Host::compact(Pass p) {
    PassList& list = passes_[p];
    if (list.holes > 0) {
        // Holes must go before the sort, whose comparison reads through every pointer.
        std::erase(list.items, nullptr);
        list.holes = 0;
    }
    if (list.unsorted) {
        std::stable_sort(list.items.begin(), list.items.end(), [](const Component* a, const Component* b) {
            if (a->type_->executionOrder() != b->type_->executionOrder())
                return a->type_->executionOrder() < b->type_->executionOrder();
            return a->enableOrder_ < b->enableOrder_;
        });
        list.unsorted = false;
    }
    // Erasing and sorting both move entries, so every stored slot is renewed; removeFromPass()
    // would otherwise blank another component's entry.
    for (std::size_t i = 0; i < list.items.size(); ++i)
        list.items[i]->passSlot_[p] = static_cast<std::int32_t>(i);
}

// Calls one hook on every started component in the pass, ordered by execution order and then by
// enabling. The list is tidied before and after but not during the walk, so the count taken below
// remains valid: entries can only be blanked or appended.
void Host::runPass(Pass p, void (Component::*hook)()) {
    if (passes_[p].holes > 0 || passes_[p].unsorted) compact(p);
    std::vector<Component*>& items = passes_[p].items;
    const std::size_t count = items.size();  // components added during the pass wait for the next frame
    ++hookDepth_;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = items[i];
        if (c && c->started_) (c->*hook)();
    }
    --hookDepth_;
    if (passes_[p].holes > 0 || passes_[p].unsorted) compact(p);
}

void Host::runStartPass() {
    // Components enabled while this pass runs (objects made in a start hook) start in it too.
    for (int round = 0; round < 100 && !startQueue_.empty(); ++round) {
        // Taking the queue away lets start hooks queue more components for the next round.
        // Anything left after 100 rounds stays queued for the next frame.
        std::vector<ComponentRef> queue = std::move(startQueue_);
        startQueue_.clear();
        std::vector<Component*> due;
        for (const ComponentRef& ref : queue)
            if (Component* c = ref.get()) due.push_back(c);
        std::stable_sort(due.begin(), due.end(), [](const Component* a, const Component* b) {
            return a->type_->executionOrder() < b->type_->executionOrder();
        });
        for (Component* c : due) {
            if (c->dead_ || !c->startQueued_) continue;
            // Cleared before the live test, so a component found disabled here is queued afresh by
            // goLive() the next time it is enabled.
            c->startQueued_ = false;
            if (!c->live_ || c->started_) continue;  // disabled again: waits for its next enable
            c->started_ = true;
            callHook(*c, &Component::onStart);
        }
    }
}

template <class F>
void Host::timed(FramePart part, const HostSystem* system, F&& run) {
    // Without an observer the work runs directly and the clock is never read.
    if (!frameObserver_) {
        run();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto spent = std::chrono::steady_clock::now() - start;
    frameObserver_->partTimed(part, system,
                              std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
}

// Start hooks come first, so components enabled before the frame have started by the first fixed
// step. Due calls run between update and late update, and so late hooks see what those calls
// changed.
void Host::frame(double unscaledDeltaSeconds) {
    if (shutDown_) return;
    ++frameDepth_;
    clock_.beginFrame(unscaledDeltaSeconds);
    for (HostSystem* s : systems_) timed(FramePart::SystemBegin, s, [s] { s->beginFrame(); });
    timed(FramePart::StartPass, nullptr, [this] { runStartPass(); });
    // The clock decides how many fixed steps fit in this frame. Each runs the component hooks
    // first and the systems' step after them.
    while (clock_.beginFixedStep()) {
        timed(FramePart::FixedPass, nullptr, [this] { runPass(kFixed, &Component::onFixedUpdate); });
        for (HostSystem* s : systems_) timed(FramePart::SystemFixed, s, [s] { s->fixedStep(); });
        clock_.endFixedStep();
    }
    timed(FramePart::UpdatePass, nullptr, [this] { runPass(kUpdate, &Component::onUpdate); });
    timed(FramePart::DueCalls, nullptr, [this] { scheduler_.runDue(); });
    timed(FramePart::LatePass, nullptr, [this] { runPass(kLate, &Component::onLateUpdate); });
    for (HostSystem* s : systems_) timed(FramePart::SystemLate, s, [s] { s->lateFrame(); });
    for (HostSystem* s : systems_) timed(FramePart::SystemRender, s, [s] { s->render(); });
    timed(FramePart::GuiPass, nullptr, [this] { runPass(kGui, &Component::onGui); });
    timed(FramePart::EndOfFrame, nullptr, [this] {
        scheduler_.runEndOfFrame();
        processDestroyQueue();
        // The frame stops counting as in progress only once the destroy queue is empty; then the
        // memory of everything destroyed during it is released.
        --frameDepth_;
        flushGraveyard();
    });
    for (HostSystem* s : systems_) timed(FramePart::SystemEnd, s, [s] { s->endFrame(); });
    clock_.endFrame();
}

// Null and already registered systems are ignored, so each system is called once per stage, in the
// order of registration.
void Host::addSystem(HostSystem* system) {
    if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end())
        systems_.push_back(system);
}

void Host::removeSystem(HostSystem* system) {
    std::erase(systems_, system);
}

void Host::shutdown() {
    if (shutDown_) return;
    // Set first, so a quit or destroy hook that calls shutdown() again returns at once.
    shutDown_ = true;
    std::vector<ComponentRef> quitting;
    // Receivers are gathered as weak handles before the first quit hook runs. A component that
    // another one's hook destroys meanwhile then resolves to null and is skipped.
    for (SceneObject* o : objectsInSceneOrder()) {
        if (!o->activeInHierarchy_) continue;
        for (auto& c : o->components_)
            if (!c->dead_ && c->created_ && c->type_->overrides(Hook::ApplicationQuit))
                quitting.push_back(ComponentRef(c.get()));
    }
    for (const ComponentRef& ref : quitting)
        if (Component* c = ref.get()) callHook(*c, &Component::onApplicationQuit);
    for (auto& scene : scenes_) destroySceneObjects(*scene);
    scheduler_.clear();
    flushGraveyard();
    // Saved after the destroy hooks, so that values they write are included.
    settings_->save();
    log_.flush();  // a run of repeated lines still held ends with its count line
}

}  // namespace gm
