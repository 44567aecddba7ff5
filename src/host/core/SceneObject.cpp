/*
 * Carries out the calls on one object of the scene tree. Plain reads and the order of siblings are
 * handled here on the object's own fields, while retagging, activation, reparenting and attaching
 * components go through the Host. Parent and child links, the root lists of scenes and each
 * object's scene pointer describe one tree, so code that changes one of them has to keep the
 * others in step. Component lookups skip entries flagged dead, which can still be in the list.
 */
#include "host/core/SceneObject.h"

#include <algorithm>

#include "host/core/Host.h"

namespace gm {

SceneObject::SceneObject(Host& host, std::string name) : host_(&host), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    // The old tag is moved out first because the host needs both values, and an unchanged tag
    // never reaches it.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    host_->retag(*this, old, tag_);
}

void SceneObject::setLayer(int layer) {
    // Out-of-range layers are pulled to the nearest end: 40 becomes 31 and -3 becomes 0.
    layer_ = std::clamp(layer, 0, 31);
}

void SceneObject::setActive(bool active) {
    if (dead_ || activeSelf_ == active) return;
    activeSelf_ = active;
    host_->refreshActive(*this);
}

std::vector<SceneObject*> SceneObject::children() const {
    return children_;
}

std::size_t SceneObject::childCount() const {
    return children_.size();
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
    host_->reparent(*this, newParent, keepWorldPose);
}

void SceneObject::setSiblingIndex(std::size_t index) {
    if (dead_) return;
    auto& list = parent_ ? parent_->children_ : scene_->roots;
    list.erase(std::find(list.begin(), list.end(), this));
    // The index is capped after the erase, so it counts places among the other siblings. With four
    // siblings, index 9 is cut to 3 and the object goes last.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), this);
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::setKeepAcrossLoads(bool keep) {
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    root->keepAcrossLoads_ = keep;
    // Clearing the mark moves the root into the active scene, which need not be the one it came
    // from.
    Scene& target = keep ? host_->keptScene() : host_->activeScene();
    if (root->scene_ == &target || root->dead_) return;
    std::erase(root->scene_->roots, root);
    target.roots.push_back(root);
    // Descendants carry their own scene pointer, so the whole subtree is walked and updated with
    // the root.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = &target;
        stack.insert(stack.end(), o->children_.begin(), o->children_.end());
    }
}

bool SceneObject::keepAcrossLoads() const {
    // The mark is stored on the root alone, so a child answers for its whole tree.
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->keepAcrossLoads_;
}

void SceneObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    host_->attachComponent(*this, std::move(component), type);
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    if (!c) {
        host_->log().error("cannot add " + type.name() + " to \"" + path() + "\": the type is abstract");
        return nullptr;
    }
    // The pointer is taken before attach, which moves the ownership away from c.
    Component* raw = c.get();
    attach(std::move(c), type);
    return raw;
}

std::vector<Component*> SceneObject::components() const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (!c->dead_) out.push_back(c.get());
    return out;
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->dead_ && c->type_->isA(type)) return c.get();
    return nullptr;
}

Component* SceneObject::getComponent(std::string_view typeName) const {
    const TypeInfo* type = TypeInfo::find(typeName);
    return type ? getComponent(*type) : nullptr;
}

Component* SceneObject::getComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    return findInChildren([&](Component& c) { return c.type_->isA(type); }, includeInactive);
}

Component* SceneObject::getComponentInParent(const TypeInfo& type, bool includeInactive) const {
    // An inactive ancestor is passed over but does not end the walk, so an active one above it can
    // still answer.
    for (const SceneObject* o = this; o; o = o->parent_)
        if (includeInactive || o->activeInHierarchy_)
            if (Component* c = o->getComponent(type)) return c;
    return nullptr;
}

}  // namespace gm
