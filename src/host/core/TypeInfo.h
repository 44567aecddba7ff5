#pragma once
// The type registry: for each component type its given name (namespace dots included, e.g.
// "HighScore.Score"), its base type, a factory, the fields that level data and tools set and read by
// name, the methods that named messages, delayed calls, UI bindings and timelines call by name, and
// which lifecycle hooks it overrides (the host calls only those; a forwarding base's override that
// leads nowhere for the type does not count, see Register.h). Types describe themselves with
// GM_COMPONENT / GM_REGISTER (see Register.h).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/Name.h"
#include "host/core/Value.h"

namespace gm {

class Component;
class TypeInfo;

// Lifecycle hooks a type may override. The order in which the host calls them is written down in
// Component.h.
enum class Hook : std::uint32_t {
    Create = 1u << 0,
    Enable = 1u << 1,
    Disable = 1u << 2,
    Start = 1u << 3,
    Update = 1u << 4,
    FixedUpdate = 1u << 5,
    LateUpdate = 1u << 6,
    TriggerEnter = 1u << 7,
    TriggerStay = 1u << 8,
    TriggerExit = 1u << 9,
    CollisionEnter = 1u << 10,
    Gui = 1u << 11,
    ApplicationQuit = 1u << 12,
    Destroy = 1u << 13,
};

// One value of an enumerated field and the name level data writes it by.
struct EnumName {
    std::string_view name;
    std::int32_t value;
};

struct FieldInfo {
    std::string name;
    ValueKind kind;
    ValueKind elementKind = ValueKind::None;  // for lists
    const TypeInfo& (*refType)() = nullptr;   // for component references (and lists of them)
    // An enumerated field (kind Int) is written by name in level data: one of these, never a number.
    std::span<const EnumName> enumNames;
    Value (*get)(const Component&) = nullptr;
    // False when the value has the wrong kind (or references a component of the wrong type); the
    // field is then left unchanged.
    bool (*set)(Component&, const Value&) = nullptr;
};

struct MethodInfo {
    Name name;
    ValueKind argKind = ValueKind::None;  // None: takes no argument
    bool startsSequence = false;          // returns a timed sequence, started under this name
    // False when the argument cannot be converted to the parameter; the method is then not called.
    bool (*invoke)(const MethodInfo&, Component&, const Value& arg) = nullptr;
};

class TypeInfo {
public:
    using Factory = std::unique_ptr<Component> (*)();

    TypeInfo(std::string name, const TypeInfo* base, std::uint32_t hooks, Factory factory);
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    bool isA(const TypeInfo& other) const;

    bool canCreate() const { return factory_ != nullptr; }
    std::unique_ptr<Component> create() const;  // nullptr for abstract types

    // Own and inherited fields, base fields first; a field redeclared by a derived type replaces it.
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* field(std::string_view name) const;

    // Own and inherited methods; a derived method of the same name replaces the base's.
    const MethodInfo* method(Name name) const {
        return name.id() < methodsById_.size() ? methodsById_[name.id()] : nullptr;
    }
    const std::vector<const MethodInfo*>& methods() const { return methods_; }
    // The table behind method(Name), indexed by name id; fixed once the type is registered.
    const MethodInfo* const* methodTable() const { return methodsById_.data(); }
    std::uint32_t methodTableSize() const { return static_cast<std::uint32_t>(methodsById_.size()); }

    std::uint32_t hooks() const { return hooks_; }
    bool overrides(Hook h) const { return (hooks_ & static_cast<std::uint32_t>(h)) != 0; }

    // Lower runs earlier within each hook pass; 0 for almost every type.
    int executionOrder() const { return executionOrder_; }

    // The registry of every type that registered itself, by given name.
    static const TypeInfo* find(std::string_view name);
    static std::vector<const TypeInfo*> all();

    // Used while a type describes itself (TypeBuilder); not for game code.
    void addField(FieldInfo field);
    void addMethod(MethodInfo method);
    void setExecutionOrder(int order) { executionOrder_ = order; }
    void finish();  // indexes methods by name id and enters the registry

private:
    std::string name_;
    const TypeInfo* base_;
    std::uint32_t hooks_;
    Factory factory_;
    int executionOrder_ = 0;
    std::vector<FieldInfo> fields_;
    std::vector<std::unique_ptr<MethodInfo>> ownMethods_;
    std::vector<const MethodInfo*> methods_;
    std::vector<const MethodInfo*> methodsById_;
};

}  // namespace gm
