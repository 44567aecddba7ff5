/*
 * Describes the host's objects as JSON, in a rounded form for a file that people read and compare,
 * and in an exact form that is hashed. Both come from the same walk: objects in the host's scene
 * order, then their components, then the fields, whose values pass through one visitor that calls
 * itself again for list items and call arguments. The chosen precision is handed down the whole
 * way, and the list of fields to omit is filled for the hash alone. A change to the keys or layout
 * therefore changes the dump and the hash together.
 */
#include "host/level/SceneDump.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <variant>

#include "host/core/Host.h"
#include "host/level/Template.h"

namespace gm {

namespace {

using nlohmann::json;

// Ten to the power of kSceneDumpDecimals, multiplied out in a loop so that it can be computed at
// compile time; three decimals would give 1000.
constexpr double kScale = [] {
    double s = 1;
    for (int i = 0; i < kSceneDumpDecimals; ++i) s *= 10;
    return s;
}();

// Reals as the dump writes them: rounded for people and known-good files, or to the last bit for the
// state hash.
enum class Reals { Rounded, Exact };

// With three decimals, 1.23456 becomes 1235 / 1000 = 1.235.
double rounded(double x) {
    const double r = std::round(x * kScale) / kScale;
    return r == 0 ? 0.0 : r;  // -0, and tiny negatives that round to it
}

// Euler angles read back in [0, 360); one a hair below 360 rounds up to it and is the same angle as 0.
double roundedAngle(float degrees) {
    const double r = rounded(degrees);
    return r >= 360 ? r - 360 : r;
}

json pathOf(const ObjectRef& ref) {
    return ref ? json(ref->path()) : json(nullptr);
}

// Declared ahead because the visitor and toJson() call each other for nested values.
json toJson(const Value& value, Reals reals);

// std::visit needs a call that fits each alternative of Value, so a new kind of value needs its
// form added here.
struct ValueToJson {
    Reals reals;
    // Widening a float to double loses nothing, so in exact mode two different finite floats stay
    // different in the text.
    double real(float f) const { return reals == Reals::Exact ? double(f) : rounded(f); }
    json operator()(std::monostate) const { return nullptr; }
    json operator()(bool b) const { return b; }
    json operator()(std::int32_t i) const { return i; }
    json operator()(float f) const { return real(f); }
    json operator()(const std::string& s) const { return s; }
    json operator()(glm::vec2 v) const { return {real(v.x), real(v.y)}; }
    json operator()(glm::vec3 v) const { return {real(v.x), real(v.y), real(v.z)}; }
    json operator()(glm::vec4 v) const { return {real(v.x), real(v.y), real(v.z), real(v.w)}; }
    json operator()(const ObjectRef& o) const { return pathOf(o); }
    // A component is named by its object's path and its type, which stay meaningful outside the
    // process, unlike a pointer. Two components of one type on the same object look the same here.
    json operator()(const ComponentRef& ref) const {
        const Component* c = ref.get();
        if (!c) return nullptr;
        return {{"object", c->object().path()}, {"type", c->type().name()}};
    }
    json operator()(const ValueList& list) const {
        json out = json::array();
        for (const Value& item : list) out.push_back(toJson(item, reals));
        return out;
    }
    json operator()(const TemplateRef& t) const { return t ? json(t->name()) : json(nullptr); }
    json operator()(const AssetRef& a) const { return {{"kind", a.kind}, {"name", a.name}}; }
    json operator()(const EventBinding& b) const {
        return {{"target", pathOf(b.target)},
                {"type", b.type ? json(b.type->name()) : json(nullptr)},
                {"method", b.method.text()},
                {"argument", b.argument.empty() ? json(nullptr) : toJson(b.argument.front(), reals)},
                {"time", real(b.time)}};
    }
};

json toJson(const Value& value, Reals reals) {
    return std::visit(ValueToJson{reals}, value.v);
}

// Type and field must both match, so a field of the same name in another component is still
// hashed.
bool leftOut(std::span<const UnhashedField> fields, std::string_view type, std::string_view field) {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const UnhashedField& f) { return f.type == type && f.field == field; });
}

json dumpComponent(const Component& c, Reals reals, std::span<const UnhashedField> unhashed) {
    json fields = json::object();
    // An omitted field is absent from the object, not written as null.
    for (const FieldInfo& f : c.type().fields())
        if (!leftOut(unhashed, c.type().name(), f.name)) fields[f.name] = toJson(f.get(c), reals);
    return {{"type", c.type().name()}, {"enabled", c.enabled()}, {"fields", std::move(fields)}};
}

json dumpObject(const SceneObject& o, Reals reals, std::span<const UnhashedField> unhashed) {
    json components = json::array();
    for (const Component* c : o.components()) components.push_back(dumpComponent(*c, reals, unhashed));
    const glm::vec3 p = o.transform().position();
    const glm::vec3 r = o.transform().eulerAngles();
    const bool exact = reals == Reals::Exact;
    const json position =
        exact ? json{double(p.x), double(p.y), double(p.z)} : json{rounded(p.x), rounded(p.y), rounded(p.z)};
    const json rotation = exact ? json{double(r.x), double(r.y), double(r.z)}
                                : json{roundedAngle(r.x), roundedAngle(r.y), roundedAngle(r.z)};
    return {{"path", o.path()},
            {"scene", o.scene() ? json(o.scene()->name) : json(nullptr)},
            {"tag", o.tag()},
            {"layer", o.layer()},
            {"activeSelf", o.activeSelf()},
            {"activeInHierarchy", o.activeInHierarchy()},
            {"position", position},
            {"rotation", rotation},
            {"components", std::move(components)}};
}

json dumpWith(const Host& host, Reals reals, std::span<const UnhashedField> unhashed) {
    json objects = json::array();
    for (const SceneObject* o : host.objectsInSceneOrder())
        objects.push_back(dumpObject(*o, reals, unhashed));
    return {{"objects", std::move(objects)}};
}

}  // namespace

json dumpScene(const Host& host) {
    return dumpWith(host, Reals::Rounded, {});
}

// Runs 64-bit FNV-1a over the compact exact dump, so the hash depends on the order of objects as
// well as on their values. Bytes that are not valid UTF-8 are replaced, where the JSON library
// would otherwise throw.
std::uint64_t stateHash(const Host& host, std::span<const UnhashedField> leftOut) {
    const std::string text =
        dumpWith(host, Reals::Exact, leftOut).dump(-1, ' ', false, json::error_handler_t::replace);
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed and give
        // another hash than on platforms where it is not.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string stateHashText(std::uint64_t hash) {
    // Sixteen hex digits and the closing zero. Padding keeps the width fixed: a hash of 255 is
    // written as 00000000000000ff.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

bool writeSceneDump(const Host& host, const std::filesystem::path& file, Log& log) {
    // Names come from level data and the game; a stray byte must not cost the whole dump.
    const std::string text = dumpScene(host).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    bool written = false;
    int error = 0;
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        // Taken at once, because fclose() below may overwrite errno.
        if (!written) error = errno;
        // A full disk often shows only when the buffer is flushed.
        if (std::fclose(out) != 0 && written) {
            // Only a write that had succeeded so far gets here, so an earlier error is kept. The
            // file is closed in either case, as fclose() stands first in the condition.
            written = false;
            error = errno;
        }
    } else {
        error = errno;
    }
    if (written) return true;
    // The error number can still be 0, since the C standard does not require fwrite() to set
    // errno; the plain text then avoids reporting a failure as "Success".
    log.error("cannot write the scene dump \"" + file.string() +
              "\": " + (error ? std::generic_category().message(error) : std::string("write failed")));
    return false;
}

}  // namespace gm
