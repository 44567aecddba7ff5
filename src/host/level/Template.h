#pragma once
// A parsed and checked tree of scene objects: a template file, a template placed in a scene, or a
// whole scene. Copying one into the scene never reads JSON again: it creates the objects, adds the
// components and sets their fields from the prepared values. References that point inside the tree
// point inside the copy.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "host/core/TypeInfo.h"
#include "host/core/Value.h"

namespace gm {

class Host;
class SceneObject;
struct Scene;

namespace level {

// A field value as the level data gave it, with references still pointing at nodes of the tree.
struct PreparedValue {
    enum class Kind { Literal, ObjectLink, ComponentLink, List, Binding };
    Kind kind = Kind::Literal;
    Value literal;                     // Literal
    int node = -1;                     // ObjectLink, ComponentLink, Binding: index into the tree's nodes
    const TypeInfo* type = nullptr;    // ComponentLink: the component wanted there; Binding: the type called
    std::vector<PreparedValue> items;  // List elements; Binding: the argument (zero or one)
    Name method;                       // Binding
    double time = 0;                   // Binding
};

// How many parts a value weighs: one, and one more for each item of a list or argument of a call.
std::size_t partsOf(const PreparedValue& v);

struct PreparedField {
    const FieldInfo* field;
    PreparedValue value;
};

struct PreparedComponent {
    const TypeInfo* type;
    bool enabled = true;
    std::vector<PreparedField> fields;
};

struct PreparedObject {
    std::string id;  // as in the file; may be empty
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool keepAcrossLoads = false;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    int parent = -1;  // index of the parent node; nodes come parents first
    std::vector<PreparedComponent> components;

    // True when one of its components is of that type or derives from it.
    bool has(const TypeInfo& type) const {
        for (const PreparedComponent& c : components)
            if (c.type->isA(type)) return true;
        return false;
    }
};

}  // namespace level

class Template {
public:
    Template(std::string name, std::vector<level::PreparedObject> nodes);

    const std::string& name() const { return name_; }
    std::size_t objectCount() const { return nodes_.size(); }
    const std::vector<level::PreparedObject>& nodes() const { return nodes_; }
    std::vector<int> roots() const;
    // What a copy of the tree weighs against a level file's limits (LevelLibrary.h): its objects,
    // components and field values (a list's items each), and its levels of objects (1: roots only).
    std::size_t parts() const { return parts_; }
    int depth() const { return depth_; }

    // Copies the tree. Each root goes under `parent` (or into the active scene) at its own local pose;
    // awake and enable hooks run once every object of the copy exists with its fields set.
    std::vector<SceneObject*> instantiateAll(Host& host, SceneObject* parent = nullptr) const;
    // The same, with the roots created in `scene` (a scene being loaded).
    std::vector<SceneObject*> instantiateInto(Host& host, Scene& scene) const;
    // A template of one root, placed at a world position and rotation.
    SceneObject* instantiate(Host& host, glm::vec3 position, glm::quat rotation,
                             SceneObject* parent = nullptr) const;

private:
    std::vector<SceneObject*> build(Host& host, SceneObject* parent, Scene* scene, const glm::vec3* position,
                                    const glm::quat* rotation) const;
    std::string name_;
    std::vector<level::PreparedObject> nodes_;
    std::size_t parts_ = 0;
    int depth_ = 0;
};

}  // namespace gm
