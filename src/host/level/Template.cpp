/*
 * Turns a prepared list of nodes into live scene objects, as often as asked. The constructor
 * weighs the tree once, and the instantiate methods differ only in the parent, scene or pose they
 * hand to build. build works in passes over the nodes: objects, components, field values, and last
 * the switching on of the roots. Throughout, `created` maps a node's index to its new object,
 * which is how resolve turns links within the tree into links within the copy. Nodes must come
 * parents first.
 */
#include "host/level/Template.h"

#include <algorithm>

#include "host/core/Host.h"
#include "host/level/LevelNames.h"

namespace gm {

std::size_t level::partsOf(const PreparedValue& v) {
    std::size_t parts = 1;
    // Counts nested lists in full: a list of two lists with two numbers each weighs 1 + 2 * (1 +
    // 2) = 7, and an empty list weighs 1.
    for (const PreparedValue& item : v.items) parts += partsOf(item);
    return parts;
}

Template::Template(std::string name, std::vector<level::PreparedObject> nodes)
    : name_(std::move(name)), nodes_(std::move(nodes)) {
    // Filled in node order, so a parent's depth is known before its children need it. A root gets
    // 1, its child 2; a tree without nodes leaves depth_ at 0.
    std::vector<int> depths(nodes_.size());
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const level::PreparedObject& n = nodes_[i];
        depths[i] = n.parent < 0 ? 1 : depths[static_cast<std::size_t>(n.parent)] + 1;
        depth_ = std::max(depth_, depths[i]);
        // For example, an object with two components, one of them holding a single field with a
        // list of three numbers, adds 1 + 2 + 4 = 7.
        parts_ += 1 + n.components.size();
        for (const level::PreparedComponent& c : n.components)
            for (const level::PreparedField& f : c.fields) parts_ += level::partsOf(f.value);
    }
}

std::vector<int> Template::roots() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].parent < 0) out.push_back(static_cast<int>(i));
    return out;
}

namespace {

Value resolve(const level::PreparedValue& source, const std::vector<SceneObject*>& created) {
    using Kind = level::PreparedValue::Kind;
    switch (source.kind) {
        case Kind::Literal:
            return source.literal;
        case Kind::ObjectLink:
            // The index is used unchecked: a link must name a node of this tree. Only a binding
            // may keep -1.
            return Value(created[static_cast<std::size_t>(source.node)]);
        case Kind::ComponentLink: {
            // Needs the components of the whole copy to exist, which is why build sets fields in a
            // pass of its own.
            Component* c = created[static_cast<std::size_t>(source.node)]->getComponent(*source.type);
            return ComponentRef(c);
        }
        case Kind::List: {
            ValueList items;
            items.reserve(source.items.size());
            for (const level::PreparedValue& item : source.items) items.push_back(resolve(item, created));
            return items;
        }
        case Kind::Binding: {
            EventBinding b;
            // A call without a target has node -1 and keeps the binding's default target.
            if (source.node >= 0) b.target = ObjectRef(created[static_cast<std::size_t>(source.node)]);
            b.type = source.type;
            b.method = source.method;
            b.time = source.time;
            // The argument goes through resolve too, so it may itself be a link into the copy.
            for (const level::PreparedValue& item : source.items)
                b.argument.push_back(resolve(item, created));
            return b;
        }
    }
    return {};
}

}  // namespace

std::vector<SceneObject*> Template::build(Host& host, SceneObject* parent, Scene* scene,
                                          const glm::vec3* position, const glm::quat* rotation) const {
    std::vector<SceneObject*> created(nodes_.size());
    std::vector<SceneObject*> roots;
    // 1. Objects, roots switched off so that no hook runs before the whole copy is wired.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const level::PreparedObject& n = nodes_[i];
        SceneObject* o;
        if (n.parent < 0) {
            // A given scene takes precedence, and `parent` is then ignored.
            o = scene ? host.createObjectIn(*scene, n.name, false) : host.createObject(n.name, parent, false);
            roots.push_back(o);
        } else {
            o = host.createObject(n.name, created[static_cast<std::size_t>(n.parent)], n.active);
        }
        if (n.tag != "Untagged") o->setTag(n.tag);
        o->setLayer(n.layer);
        Transform& t = o->transform();
        t.setLocalScale(n.scale);
        // `position` and `rotation` come as a pair: testing one is enough only because callers
        // pass both or neither. The given pose replaces the root's stored one, while its stored
        // scale still applies.
        if (n.parent < 0 && position) {
            t.setPositionAndRotation(*position, *rotation);
        } else {
            t.setLocalPosition(n.position);
            t.setLocalRotation(n.rotation);
        }
        created[i] = o;
    }
    // 2. Components, then their fields, so that references to components of the copy resolve.
    std::vector<std::pair<Component*, const level::PreparedComponent*>> components;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        for (const level::PreparedComponent& cs : nodes_[i].components) {
            Component* c = created[i]->addComponent(*cs.type);
            if (!c) continue;  // abstract types are refused when the file is read; this is a safe return
            if (!cs.enabled) c->setEnabled(false);
            // Kept as pairs because a skipped component would put the two lists out of step.
            components.emplace_back(c, &cs);
        }
    }
    for (auto& [c, cs] : components) {
        for (const level::PreparedField& f : cs->fields) {
            // A value that does not fit costs one error line; the remaining fields are still set
            // and the copy is completed.
            if (!f.field->set(*c, resolve(f.value, created)))
                host.log().error("level data: " + level::escaped(c->object().path()) + ": " +
                                 cs->type->name() + ": " + f.field->name + ": value does not fit");
        }
    }
    // 3. Switch the roots on: creation and enable hooks run with everything in place.
    for (std::size_t i = 0, r = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].parent >= 0) continue;
        SceneObject* root = roots[r++];
        // Set before activation, so the root's hooks already run with it in force.
        if (nodes_[i].keepAcrossLoads) root->setKeepAcrossLoads(true);
        if (nodes_[i].active) root->setActive(true);
    }
    return roots;
}

std::vector<SceneObject*> Template::instantiateAll(Host& host, SceneObject* parent) const {
    return build(host, parent, nullptr, nullptr, nullptr);
}

std::vector<SceneObject*> Template::instantiateInto(Host& host, Scene& scene) const {
    return build(host, nullptr, &scene, nullptr, nullptr);
}

SceneObject* Template::instantiate(Host& host, glm::vec3 position, glm::quat rotation,
                                   SceneObject* parent) const {
    std::vector<SceneObject*> roots = build(host, parent, nullptr, &position, &rotation);
    // Every root would get the same pose and only the first is returned, so this suits a template
    // with one root. No nodes gives null.
    return roots.empty() ? nullptr : roots.front();
}

}  // namespace gm
