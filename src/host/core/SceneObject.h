#pragma once
// Scene objects: name, tag, layer, active state, parent and ordered children, a transform, ordered
// components, the scene they belong to and whether they are kept across scene loads.
// Objects are made and destroyed through the Host; hold them as ObjectRef across frames.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/Transform.h"

namespace gm {

class Host;
struct Scene;

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    Host& host() const { return *host_; }
    HandleId handleId() const { return handle_; }
    ObjectRef ref() { return ObjectRef(this); }
    bool destroyed() const { return dead_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // 0..31; the physics layer decides what meets what by it. Layer 2 is ignored by ray casts.
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    // Live children in order (destroyed ones are gone from this list at once).
    std::vector<SceneObject*> children() const;
    std::size_t childCount() const;
    SceneObject* child(std::size_t index) const;
    SceneObject* findChild(std::string_view name) const;  // direct child by name, active or not
    bool isChildOf(const SceneObject& ancestor) const;    // true for itself too
    // keepWorldPose: the object stays where it is in the world (its local pose is recomputed);
    // otherwise its local pose is kept and it moves with the new parent. nullptr makes it a root of
    // its scene. Refuses (error line) to make an object its own ancestor.
    void setParent(SceneObject* newParent, bool keepWorldPose = true);
    void setSiblingIndex(std::size_t index);
    std::string path() const;  // "Root/Child/Leaf"

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Scene* scene() const { return scene_; }
    // Marks the object's root to survive single-mode scene loads.
    void setKeepAcrossLoads(bool keep);
    bool keepAcrossLoads() const;

    // ---- components --------------------------------------------------------------------------
    template <class T>
    T* addComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        attach(std::move(owned), T::staticType());
        return raw;
    }
    Component* addComponent(const TypeInfo& type);  // nullptr (error line) for abstract types

    // Live components in the order they were added.
    std::vector<Component*> components() const;
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // visit(T&) for each live component of type T, in the order they were added, building no list
    // (for code that runs every frame).
    template <class T, class F>
    void forEachComponent(F&& visit) const {
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = dynamic_cast<T*>(c.get())) visit(*t);
    }
    Component* getComponent(const TypeInfo& type) const;
    Component* getComponent(std::string_view typeName) const;  // registered name, e.g. "Health"

    // Itself first, then its descendants depth first. Inactive objects are skipped unless asked for.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(
            findInChildren([](Component& c) { return dynamic_cast<T*>(&c) != nullptr; }, includeInactive));
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachInChildren(
            [&](Component& c) {
                if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
            },
            includeInactive);
        return out;
    }
    // Itself first, then its ancestors.
    template <class T>
    T* getComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (includeInactive || o->activeInHierarchy_)
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    Component* getComponentInParent(const TypeInfo& type, bool includeInactive = false) const;

private:
    friend class Host;
    friend class Component;
    friend class Scheduler;
    SceneObject(Host& host, std::string name);

    void attach(std::unique_ptr<Component> component, const TypeInfo& type);
    template <class F>
    Component* findInChildren(F&& match, bool includeInactive) const;
    template <class F>
    void forEachInChildren(F&& visit, bool includeInactive) const;

    Host* host_;
    HandleId handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set by the host when the object enters the scene
    bool keepAcrossLoads_ = false;
    bool dead_ = false;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::size_t storageIndex_ = 0;  // place in the host's object list
    // A destroyed child leaves children_ at once. Destroyed components stay in components_, flagged,
    // until the host frees them between passes, so a message walking them is never invalidated.
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

template <class F>
Component* SceneObject::findInChildren(F&& match, bool includeInactive) const {
    if (dead_ || (!includeInactive && !activeInHierarchy_)) return nullptr;
    for (auto& c : components_)
        if (!c->dead_ && match(*c)) return c.get();
    for (SceneObject* child : children_)
        if (Component* found = child->findInChildren(match, includeInactive)) return found;
    return nullptr;
}

template <class F>
void SceneObject::forEachInChildren(F&& visit, bool includeInactive) const {
    if (dead_ || (!includeInactive && !activeInHierarchy_)) return;
    for (auto& c : components_)
        if (!c->dead_) visit(*c);
    for (SceneObject* child : children_) child->forEachInChildren(visit, includeInactive);
}

// Shows or hides the object a level-data reference names; an empty one (never set, or its object
// destroyed) is skipped, as the game's components treat every optional reference.
inline void setActive(const ObjectRef& object, bool active) {
    if (SceneObject* o = object.get()) o->setActive(active);
}

}  // namespace gm
