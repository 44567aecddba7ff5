#pragma once
// A dynamically typed value: what a registered field holds when read or set by name, and the one
// optional argument of a named message or a method called by name.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "host/core/Handle.h"

namespace gm {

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
};

const char* kindName(ValueKind kind);

struct Value;
using ValueList = std::vector<Value>;

struct Value {
    using Storage = std::variant<std::monostate, bool, std::int32_t, float, std::string, glm::vec2, glm::vec3,
                                 glm::vec4, ObjectRef, ComponentRef, ValueList>;
    Storage v;

    Value() = default;
    Value(bool b) : v(b) {}                  // NOLINT: values convert like the literals they hold
    Value(std::int32_t i) : v(i) {}          // NOLINT
    Value(float f) : v(f) {}                 // NOLINT
    Value(double d) : v(static_cast<float>(d)) {}  // NOLINT
    Value(const char* s) : v(std::string(s)) {}    // NOLINT
    Value(std::string s) : v(std::move(s)) {}      // NOLINT
    Value(glm::vec2 x) : v(x) {}             // NOLINT
    Value(glm::vec3 x) : v(x) {}             // NOLINT
    Value(glm::vec4 x) : v(x) {}             // NOLINT
    Value(ObjectRef o) : v(o) {}             // NOLINT
    Value(SceneObject* o);                         // NOLINT
    Value(ComponentRef c) : v(c) {}          // NOLINT
    Value(ValueList l) : v(std::move(l)) {}  // NOLINT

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
