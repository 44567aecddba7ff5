/*
 * Builds each component type's tables of fields and methods, and keeps the program-wide map from
 * given name to type. A type starts as a copy of its base's tables; addField and addMethod then
 * replace entries of the same name or append new ones. Last, finish indexes the methods by name id
 * and enters the registry, so lookups by Name find nothing until it has run.
 */
#include "host/core/TypeInfo.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <map>

#include "host/core/Component.h"

namespace gm {
namespace {

// A function-local static is built on first use, so a type registering during static
// initialisation finds the map ready whichever source file runs first.
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> types;
    return types;
}

}  // namespace

TypeInfo::TypeInfo(std::string name, const TypeInfo* base, std::uint32_t hooks, Factory factory)
    : name_(std::move(name)), base_(base), hooks_(hooks), factory_(factory) {
    // A snapshot: fields or methods added to the base later do not reach this type. The method
    // pointers still refer to the base's own objects, so the base must outlive it.
    if (base_) {
        fields_ = base_->fields_;
        methods_ = base_->methods_;
        executionOrder_ = base_->executionOrder_;
    }
}

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

std::unique_ptr<Component> TypeInfo::create() const {
    return factory_ ? factory_() : nullptr;
}

const FieldInfo* TypeInfo::field(std::string_view name) const {
    for (const FieldInfo& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

void TypeInfo::addField(FieldInfo field) {
    for (FieldInfo& f : fields_) {
        if (f.name == field.name) {
            f = std::move(field);
            return;
        }
    }
    fields_.push_back(std::move(field));
}

void TypeInfo::addMethod(MethodInfo method) {
    // Held by unique_ptr so the address stays put when ownMethods_ grows; methods_ and derived
    // types keep raw pointers to it.
    ownMethods_.push_back(std::make_unique<MethodInfo>(std::move(method)));
    const MethodInfo* added = ownMethods_.back().get();
    for (const MethodInfo*& m : methods_) {
        if (m->name == added->name) {
            m = added;
            return;
        }
    }
    methods_.push_back(added);
}

void TypeInfo::finish() {
    std::uint32_t top = 0;
    for (const MethodInfo* m : methods_) top = std::max(top, m->name.id() + 1);
    // Ids 2 and 5 give six slots, with 0, 1, 3 and 4 null.
    methodsById_.assign(top, nullptr);
    for (const MethodInfo* m : methods_) methodsById_[m->name.id()] = m;

    auto [it, inserted] = registry().emplace(name_, this);
    if (!inserted && it->second != this) {
        // Two classes claiming one given name would make level data ambiguous: refuse at start-up.
        std::fprintf(stderr, "error: two component types are registered as \"%s\"\n", name_.c_str());
        assert(false && "give each component type its own registered name");
    }
}

const TypeInfo* TypeInfo::find(std::string_view name) {
    auto& types = registry();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeInfo::all() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, type] : registry()) out.push_back(type);
    return out;
}

}  // namespace gm
