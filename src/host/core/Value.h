#pragma once
// A dynamically typed value: what a registered field holds when read or set by name, and the one
// optional argument of a named message or a method called by name.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/core/Handle.h"
#include "host/core/Name.h"

namespace gm {

class Template;  // a parsed object tree that can be copied into the scene (host/level)
class TypeInfo;

enum class ValueKind : std::uint8_t {
    None,
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,  // also colours (r, g, b, a in 0..1)
    Object,
    Component,
    List,
    Template,  // a template to copy at run time (a gun's ammunition, a zombie)
    Asset,     // a sound, font or texture by name
    Binding,   // a call wired in level data: UI events, timelines
};

const char* kindName(ValueKind kind);

struct Value;
using ValueList = std::vector<Value>;
using TemplateRef = std::shared_ptr<const Template>;

struct AssetRef {
    std::string kind;  // "sound", "font", "texture"
    std::string name;
    bool operator==(const AssetRef&) const = default;
};

// A method of a component type on a target object, called by name with an optional argument: what a
// button press, a slider change or a timeline entry does.
struct EventBinding {
    ObjectRef target;
    const TypeInfo* type = nullptr;  // the first component of this type (or derived) on the target
    Name method;
    ValueList argument;  // empty, or the one argument
    double time = 0;     // seconds after the first frame, for timelines
    bool operator==(const EventBinding&) const = default;
};

struct Value {
    using Storage =
        std::variant<std::monostate, bool, std::int32_t, float, std::string, glm::vec2, glm::vec3, glm::vec4,
                     ObjectRef, ComponentRef, ValueList, TemplateRef, AssetRef, EventBinding>;
    Storage v;

    Value() = default;
    Value(bool b) : v(b) {}                        // NOLINT: values convert like the literals they hold
    Value(std::int32_t i) : v(i) {}                // NOLINT
    Value(float f) : v(f) {}                       // NOLINT
    Value(double d) : v(static_cast<float>(d)) {}  // NOLINT
    Value(const char* s) : v(std::string(s)) {}    // NOLINT
    Value(std::string s) : v(std::move(s)) {}      // NOLINT
    Value(glm::vec2 x) : v(x) {}                   // NOLINT
    Value(glm::vec3 x) : v(x) {}                   // NOLINT
    Value(glm::vec4 x) : v(x) {}                   // NOLINT
    Value(ObjectRef o) : v(o) {}                   // NOLINT
    Value(SceneObject* o);                         // NOLINT
    Value(ComponentRef c) : v(c) {}                // NOLINT
    Value(ValueList l) : v(std::move(l)) {}        // NOLINT
    Value(TemplateRef t) : v(std::move(t)) {}      // NOLINT
    Value(AssetRef a) : v(std::move(a)) {}         // NOLINT
    Value(EventBinding b) : v(std::move(b)) {}     // NOLINT

    ValueKind kind() const { return static_cast<ValueKind>(v.index()); }
    bool isNone() const { return v.index() == 0; }

    template <class T>
    const T* as() const {
        return std::get_if<T>(&v);
    }
    bool operator==(const Value& o) const { return v == o.v; }
};

// The argument of a message that carries none; a default argument that costs no construction.
inline const Value kNoArgument{};

// Human-readable form for log lines and tests ("3", "2.5", "\"text\"", "(1, 2, 3)", "object Name").
std::string describe(const Value& value);

}  // namespace gm
