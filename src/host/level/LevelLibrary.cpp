#include "host/level/LevelLibrary.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include <glm/gtc/quaternion.hpp>

#include "host/core/Component.h"

namespace gm {

using json = nlohmann::json;
using level::ComponentSpec;
using level::FieldSpec;
using level::NodeSpec;
using level::ValueSpec;

namespace {

// The refusal of a file: thrown inside the parser only, caught at its entry points.
struct Refusal {
    std::string line;
};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

const char* jsonKind(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "a whole number";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

bool readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

glm::quat fromEuler(glm::vec3 degrees) {
    // Roll, then pitch, then yaw, about the world axes (the game's one convention, see Transform.h).
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

}  // namespace

// Reads one file into a flat list of nodes, parents first. Field values are converted in a second
// pass, once every id and path of the file is known, so references may point forwards.
class LevelParser {
public:
    LevelParser(LevelLibrary& library, std::string fileName) : library_(library), file_(std::move(fileName)) {}

    std::vector<NodeSpec> parseScene(const json& doc) {
        if (!doc.is_object()) refuse("", "a scene file holds an object with \"objects\"");
        for (auto& [key, value] : doc.items()) {
            if (key == "objects" || isComment(key)) continue;
            refuse("", "unknown key " + inQuotes(key));
        }
        auto objects = doc.find("objects");
        if (objects == doc.end() || !objects->is_array()) refuse("", "\"objects\" must be a list of objects");
        for (const json& o : *objects) parseObject(o, -1);
        finish();
        return std::move(nodes_);
    }

    std::vector<NodeSpec> parseTemplate(const json& doc) {
        if (!doc.is_object()) refuse("", "a template file holds an object with \"object\"");
        for (auto& [key, value] : doc.items()) {
            if (key == "object" || isComment(key)) continue;
            refuse("", "unknown key " + inQuotes(key));
        }
        auto object = doc.find("object");
        if (object == doc.end()) refuse("", "a template file needs \"object\"");
        parseObject(*object, -1);
        finish();
        return std::move(nodes_);
    }

private:
    struct Pending {
        int node;
        std::size_t component;
        const FieldInfo* field;
        const json* value;
    };

    static bool isComment(const std::string& key) { return !key.empty() && key[0] == '_'; }

    [[noreturn]] void refuse(const std::string& where, const std::string& problem) const {
        throw Refusal{file_ + ": " + (where.empty() ? "" : where + ": ") + problem};
    }
    std::string at(int node) const { return node < 0 ? std::string() : nodes_[static_cast<std::size_t>(node)].path; }
    std::string at(int node, const ComponentSpec& c, const std::string& field = {}) const {
        std::string s = at(node) + ": " + c.type->name();
        return field.empty() ? s : s + ": " + field;
    }

    float number(const json& j, const std::string& where, const std::string& what) const {
        if (!j.is_number()) refuse(where, what + " must be a number, not " + jsonKind(j));
        return j.get<float>();
    }
    glm::vec3 vec3(const json& j, const std::string& where, const std::string& what) const {
        if (!j.is_array() || j.size() != 3) refuse(where, what + " must be a list of three numbers");
        return {number(j[0], where, what), number(j[1], where, what), number(j[2], where, what)};
    }

    int addNode(int parent, const std::string& name) {
        NodeSpec n;
        n.name = name;
        n.parent = parent;
        n.path = parent < 0 ? name : nodes_[static_cast<std::size_t>(parent)].path + "/" + name;
        nodes_.push_back(std::move(n));
        return static_cast<int>(nodes_.size()) - 1;
    }

    void registerId(const json& o, int node) {
        auto id = o.find("id");
        if (id == o.end()) return;
        if (!id->is_string() || id->get<std::string>().empty()) refuse(at(node), "\"id\" must be a non-empty string");
        const std::string key = id->get<std::string>();
        auto [it, inserted] = ids_.emplace(key, node);
        if (!inserted) refuse(at(node), "duplicate id " + inQuotes(key) + " (first used by " + at(it->second) + ")");
        nodes_[static_cast<std::size_t>(node)].id = key;
    }

    // The keys every object may carry, placed template or not.
    void readPose(const json& o, int node) {
        NodeSpec& n = nodes_[static_cast<std::size_t>(node)];
        const std::string where = n.path;
        if (auto it = o.find("tag"); it != o.end()) {
            if (!it->is_string()) refuse(where, "\"tag\" must be a string");
            nodes_[static_cast<std::size_t>(node)].tag = it->get<std::string>();
        }
        if (auto it = o.find("layer"); it != o.end()) {
            if (!it->is_number_integer() || *it < 0 || *it > 31) refuse(where, "\"layer\" must be a whole number 0..31");
            nodes_[static_cast<std::size_t>(node)].layer = it->get<int>();
        }
        if (auto it = o.find("active"); it != o.end()) {
            if (!it->is_boolean()) refuse(where, "\"active\" must be true or false");
            nodes_[static_cast<std::size_t>(node)].active = it->get<bool>();
        }
        if (auto it = o.find("keepAcrossLoads"); it != o.end()) {
            if (!it->is_boolean()) refuse(where, "\"keepAcrossLoads\" must be true or false");
            nodes_[static_cast<std::size_t>(node)].keepAcrossLoads = it->get<bool>();
        }
        if (auto it = o.find("position"); it != o.end())
            nodes_[static_cast<std::size_t>(node)].position = vec3(*it, where, "\"position\"");
        if (auto it = o.find("rotation"); it != o.end())
            nodes_[static_cast<std::size_t>(node)].rotation = fromEuler(vec3(*it, where, "\"rotation\""));
        if (auto it = o.find("scale"); it != o.end()) {
            nodes_[static_cast<std::size_t>(node)].scale =
                it->is_number() ? glm::vec3(number(*it, where, "\"scale\"")) : vec3(*it, where, "\"scale\"");
        }
    }

    const TypeInfo& componentType(const json& c, const std::string& where) const {
        if (!c.is_object()) refuse(where, "a component must be an object with \"type\"");
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) refuse(where, "a component needs \"type\"");
        const TypeInfo* t = TypeInfo::find(type->get<std::string>());
        if (!t) refuse(where, "unknown component type " + inQuotes(type->get<std::string>()));
        if (!t->canCreate()) refuse(where, t->name() + " cannot be placed: it is an abstract type");
        return *t;
    }

    // A component entry: adds it to the node, or with `merge` sets fields of the node's first
    // component of that type (a template override).
    void readComponent(const json& c, int node, bool merge) {
        const TypeInfo& type = componentType(c, at(node));
        auto& components = nodes_[static_cast<std::size_t>(node)].components;
        std::size_t index = components.size();
        if (merge) {
            for (std::size_t i = 0; i < components.size(); ++i)
                if (components[i].type->isA(type)) {
                    index = i;
                    break;
                }
        }
        if (index == components.size()) components.push_back({&type, true, {}});
        ComponentSpec& entry = components[index];
        for (auto& [key, value] : c.items()) {
            if (key == "type" || isComment(key)) continue;
            if (key == "enabled") {
                if (!value.is_boolean()) refuse(at(node, entry), "\"enabled\" must be true or false");
                entry.enabled = value.get<bool>();
            } else if (key == "fields") {
                if (!value.is_object()) refuse(at(node, entry), "\"fields\" must be an object of field values");
                for (auto& [fieldName, fieldValue] : value.items()) {
                    // Many game fields begin with "_" (_health, _ammo): a field of that name wins over
                    // the comment rule, so only a "_" key the type does not have is a comment.
                    const FieldInfo* f = type.field(fieldName);
                    if (!f && isComment(fieldName)) continue;
                    if (!f) refuse(at(node, entry, fieldName), "unknown field");
                    pending_.push_back({node, index, f, &fieldValue});
                }
            } else {
                refuse(at(node, entry), "unknown key " + inQuotes(key));
            }
        }
    }

    void readComponents(const json& o, int node, bool merge) {
        auto it = o.find("components");
        if (it == o.end()) return;
        if (!it->is_array()) refuse(at(node), "\"components\" must be a list");
        for (const json& c : *it) readComponent(c, node, merge);
    }

    void readChildren(const json& o, int node) {
        auto it = o.find("children");
        if (it == o.end()) return;
        if (!it->is_array()) refuse(at(node), "\"children\" must be a list");
        for (const json& child : *it) parseObject(child, node);
    }

    void parseObject(const json& o, int parent) {
        const std::string where = parent < 0 ? std::string("(top level)") : at(parent);
        if (!o.is_object()) refuse(where, "an object must be a JSON object, not " + std::string(jsonKind(o)));
        if (o.contains("template")) return placeTemplate(o, parent);
        static const std::set<std::string> kKeys = {"id",    "name",       "tag",       "layer",
                                                    "active", "keepAcrossLoads", "position", "rotation",
                                                    "scale", "components", "children"};
        std::string name = "Object";
        if (auto it = o.find("name"); it != o.end()) {
            if (!it->is_string()) refuse(where, "\"name\" must be a string");
            name = it->get<std::string>();
        }
        const int node = addNode(parent, name);
        for (auto& [key, value] : o.items())
            if (!kKeys.count(key) && !isComment(key)) refuse(at(node), "unknown key " + inQuotes(key));
        registerId(o, node);
        readPose(o, node);
        readComponents(o, node, false);
        readChildren(o, node);
    }

    void placeTemplate(const json& o, int parent) {
        const std::string where = parent < 0 ? std::string("(top level)") : at(parent);
        const json& nameJson = o["template"];
        if (!nameJson.is_string()) refuse(where, "\"template\" must name a template");
        const std::string templateName = nameJson.get<std::string>();
        std::string error;
        TemplateRef t = library_.templateNamed(templateName, &error);
        if (!t) refuse(where, "template " + inQuotes(templateName) + " cannot be used (" + error + ")");
        static const std::set<std::string> kKeys = {"template", "id",       "name",     "tag",        "layer",
                                                    "active",   "keepAcrossLoads", "position", "rotation",
                                                    "scale",    "components", "children", "overrides"};
        // Copy the template's nodes in, their internal links shifted to the new places.
        const int offset = static_cast<int>(nodes_.size());
        const auto& source = t->nodes();
        for (const NodeSpec& n : source) {
            NodeSpec copy = n;
            copy.id.clear();  // ids of the template belong to its own file
            if (copy.parent >= 0) {
                copy.parent += offset;
            } else {
                copy.parent = parent;
            }
            for (ComponentSpec& c : copy.components)
                for (FieldSpec& f : c.fields) shift(f.value, offset);
            nodes_.push_back(std::move(copy));
        }
        const int root = offset;
        if (auto it = o.find("name"); it != o.end()) {
            if (!it->is_string()) refuse(where, "\"name\" must be a string");
            nodes_[static_cast<std::size_t>(root)].name = it->get<std::string>();
        }
        for (std::size_t i = static_cast<std::size_t>(offset); i < nodes_.size(); ++i) {
            NodeSpec& n = nodes_[i];
            n.path = n.parent < 0 ? n.name : nodes_[static_cast<std::size_t>(n.parent)].path + "/" + n.name;
        }
        for (auto& [key, value] : o.items())
            if (!kKeys.count(key) && !isComment(key)) refuse(at(root), "unknown key " + inQuotes(key));
        registerId(o, root);
        readPose(o, root);
        readComponents(o, root, true);
        readChildren(o, root);
        if (auto it = o.find("overrides"); it != o.end()) {
            if (!it->is_array()) refuse(at(root), "\"overrides\" must be a list");
            for (const json& ov : *it) readOverride(ov, root, offset + static_cast<int>(source.size()));
        }
    }

    void readOverride(const json& ov, int root, int end) {
        if (!ov.is_object()) refuse(at(root), "an override must be an object with \"path\"");
        std::string path;
        if (auto it = ov.find("path"); it != ov.end()) {
            if (!it->is_string()) refuse(at(root), "an override's \"path\" must be a string");
            path = it->get<std::string>();
        }
        int node = root;
        if (!path.empty()) {
            node = -1;
            const std::string full = nodes_[static_cast<std::size_t>(root)].path + "/" + path;
            for (int i = root; i < end; ++i)
                if (nodes_[static_cast<std::size_t>(i)].path == full) {
                    node = i;
                    break;
                }
            if (node < 0) refuse(at(root), "override path " + inQuotes(path) + " is not in the template");
        }
        for (auto& [key, value] : ov.items()) {
            if (key == "path" || key == "components" || isComment(key)) continue;
            if (key != "active") refuse(at(node), "an override may set \"active\" and \"components\", not " + inQuotes(key));
        }
        if (auto it = ov.find("active"); it != ov.end()) {
            if (!it->is_boolean()) refuse(at(node), "\"active\" must be true or false");
            nodes_[static_cast<std::size_t>(node)].active = it->get<bool>();
        }
        readComponents(ov, node, true);
    }

    static void shift(ValueSpec& v, int offset) {
        if (v.node >= 0) v.node += offset;
        for (ValueSpec& item : v.items) shift(item, offset);
    }

    // ---- second pass: field values ---------------------------------------------------------

    void finish() {
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const NodeSpec& n = nodes_[i];
            if (n.parent < 0) {
                roots_.push_back(static_cast<int>(i));
            } else {
                children_[n.parent].push_back(static_cast<int>(i));
            }
        }
        for (const Pending& p : pending_) {
            ComponentSpec& c = nodes_[static_cast<std::size_t>(p.node)].components[p.component];
            const std::string where = at(p.node, c, p.field->name);
            ValueSpec v = convert(*p.value, p.field->kind, p.field->elementKind, p.field->refType, where);
            auto existing = std::find_if(c.fields.begin(), c.fields.end(),
                                         [&](const FieldSpec& f) { return f.field == p.field; });
            if (existing != c.fields.end()) {
                existing->value = std::move(v);
            } else {
                c.fields.push_back({p.field, std::move(v)});
            }
        }
    }

    int findPath(const std::string& path) const {
        std::size_t start = 0;
        const std::vector<int>* candidates = &roots_;
        int found = -1;
        while (start <= path.size()) {
            std::size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            const std::string part = path.substr(start, slash - start);
            found = -1;
            for (int c : *candidates)
                if (nodes_[static_cast<std::size_t>(c)].name == part) {
                    found = c;
                    break;
                }
            if (found < 0) return -1;
            auto kids = children_.find(found);
            static const std::vector<int> kNone;
            candidates = kids == children_.end() ? &kNone : &kids->second;
            start = slash + 1;
        }
        return found;
    }

    int reference(const json& j, const std::string& where) const {
        if (!j.is_object() || j.size() != 1 || !(j.contains("ref") || j.contains("path")))
            refuse(where, "a reference is {\"ref\": id} or {\"path\": \"Root/Child\"}, not " + j.dump());
        if (auto it = j.find("ref"); it != j.end()) {
            if (!it->is_string()) refuse(where, "\"ref\" must be an id");
            auto id = ids_.find(it->get<std::string>());
            if (id == ids_.end()) refuse(where, "no object has the id " + inQuotes(it->get<std::string>()));
            return id->second;
        }
        const json& p = j["path"];
        if (!p.is_string()) refuse(where, "\"path\" must be a path of names");
        const int node = findPath(p.get<std::string>());
        if (node < 0) refuse(where, "no object at the path " + inQuotes(p.get<std::string>()));
        return node;
    }

    bool hasComponent(int node, const TypeInfo& type) const {
        for (const ComponentSpec& c : nodes_[static_cast<std::size_t>(node)].components)
            if (c.type->isA(type)) return true;
        return false;
    }

    ValueSpec literal(Value v) const {
        ValueSpec s;
        s.literal = std::move(v);
        return s;
    }

    [[noreturn]] void wrongKind(const std::string& where, const char* expected, const json& j) const {
        refuse(where, std::string("expects ") + expected + ", got " + jsonKind(j));
    }

    ValueSpec convert(const json& j, ValueKind kind, ValueKind elementKind, const TypeInfo& (*refType)(),
                      const std::string& where) const {
        switch (kind) {
            case ValueKind::Bool:
                if (!j.is_boolean()) wrongKind(where, "true or false", j);
                return literal(j.get<bool>());
            case ValueKind::Int: {
                if (!j.is_number_integer()) wrongKind(where, "a whole number", j);
                const auto v = j.get<std::int64_t>();
                if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                    refuse(where, "the number " + j.dump() + " does not fit in 32 bits");
                return literal(static_cast<std::int32_t>(v));
            }
            case ValueKind::Float:
                if (!j.is_number()) wrongKind(where, "a number", j);
                return literal(j.get<float>());
            case ValueKind::String:
                if (!j.is_string()) wrongKind(where, "a string", j);
                return literal(j.get<std::string>());
            case ValueKind::Vec2:
            case ValueKind::Vec3:
            case ValueKind::Vec4: return literal(vector(j, kind, where));
            case ValueKind::Object: {
                if (j.is_null()) return literal(ObjectRef());
                ValueSpec s;
                s.kind = ValueSpec::Kind::ObjectLink;
                s.node = reference(j, where);
                return s;
            }
            case ValueKind::Component: {
                if (j.is_null()) return literal(ComponentRef());
                const TypeInfo& wanted = refType();
                ValueSpec s;
                s.kind = ValueSpec::Kind::ComponentLink;
                s.node = reference(j, where);
                s.type = &wanted;
                if (!hasComponent(s.node, wanted))
                    refuse(where, inQuotes(at(s.node)) + " has no " + wanted.name() + " component");
                return s;
            }
            case ValueKind::List: {
                if (!j.is_array()) wrongKind(where, "a list", j);
                ValueSpec s;
                s.kind = ValueSpec::Kind::List;
                for (std::size_t i = 0; i < j.size(); ++i)
                    s.items.push_back(convert(j[i], elementKind, ValueKind::None, refType,
                                              where + "[" + std::to_string(i) + "]"));
                return s;
            }
            case ValueKind::Template: {
                if (j.is_null()) return literal(TemplateRef());
                if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string())
                    wrongKind(where, "{\"template\": name}", j);
                std::string error;
                TemplateRef t = library_.templateNamed(j["template"].get<std::string>(), &error);
                if (!t) refuse(where, "template " + inQuotes(j["template"].get<std::string>()) + " cannot be used (" + error + ")");
                return literal(t);
            }
            case ValueKind::Asset: {
                if (j.is_null()) return literal(AssetRef());
                if (!j.is_object() || j.size() != 1 || !j.begin().value().is_string())
                    wrongKind(where, "{\"sound\" | \"font\" | \"texture\": name}", j);
                AssetRef a{j.begin().key(), j.begin().value().get<std::string>()};
                if (!library_.hasAsset(a)) refuse(where, "there is no " + a.kind + " " + inQuotes(a.name));
                return literal(a);
            }
            case ValueKind::Binding: return binding(j, where);
            case ValueKind::None: break;
        }
        refuse(where, "this field cannot be set from level data");
    }

    Value vector(const json& j, ValueKind kind, const std::string& where) const {
        const std::size_t n = kind == ValueKind::Vec2 ? 2 : kind == ValueKind::Vec3 ? 3 : 4;
        if (kind == ValueKind::Vec4 && j.is_string()) return colour(j.get<std::string>(), where);
        if (!j.is_array() || j.size() != n)
            refuse(where, "expects a list of " + std::to_string(n) + " numbers" +
                              (n == 4 ? " or a colour \"#rrggbb\"" : "") + ", got " + jsonKind(j));
        glm::vec4 v(0);
        for (std::size_t i = 0; i < n; ++i) v[static_cast<int>(i)] = number(j[i], where, "each element");
        if (kind == ValueKind::Vec2) return glm::vec2(v);
        if (kind == ValueKind::Vec3) return glm::vec3(v);
        return v;
    }

    glm::vec4 colour(const std::string& text, const std::string& where) const {
        const bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) refuse(where, "a colour is \"#rrggbb\" or \"#rrggbbaa\", not " + inQuotes(text));
        auto channel = [&](std::size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
        return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
    }

    ValueSpec binding(const json& j, const std::string& where) const {
        if (!j.is_object()) wrongKind(where, "a call {\"target\", \"component\", \"method\"}", j);
        for (auto& [key, value] : j.items())
            if (key != "target" && key != "component" && key != "method" && key != "argument" && key != "time" &&
                !isComment(key))
                refuse(where, "a call has no key " + inQuotes(key));
        ValueSpec s;
        s.kind = ValueSpec::Kind::Binding;
        auto target = j.find("target");
        if (target == j.end()) refuse(where, "a call needs \"target\"");
        s.node = reference(*target, where);
        auto component = j.find("component");
        if (component == j.end() || !component->is_string()) refuse(where, "a call needs \"component\"");
        s.type = TypeInfo::find(component->get<std::string>());
        if (!s.type) refuse(where, "unknown component type " + inQuotes(component->get<std::string>()));
        if (!hasComponent(s.node, *s.type)) refuse(where, inQuotes(at(s.node)) + " has no " + s.type->name() + " component");
        auto method = j.find("method");
        if (method == j.end() || !method->is_string()) refuse(where, "a call needs \"method\"");
        s.method = Name(method->get<std::string>());
        const MethodInfo* m = s.type->method(s.method);
        if (!m) refuse(where, s.type->name() + " has no method " + inQuotes(s.method.text()));
        if (auto arg = j.find("argument"); arg != j.end()) {
            if (m->argKind == ValueKind::None) refuse(where, s.method.text() + " takes no argument");
            s.items.push_back(convert(*arg, m->argKind, ValueKind::None, nullptr, where + ": argument"));
        } else if (m->argKind != ValueKind::None) {
            refuse(where, s.method.text() + " needs an argument (" + kindName(m->argKind) + ")");
        }
        if (auto time = j.find("time"); time != j.end()) {
            if (!time->is_number() || time->get<double>() < 0) refuse(where, "\"time\" must be seconds, 0 or more");
            s.time = time->get<double>();
        }
        return s;
    }

    LevelLibrary& library_;
    std::string file_;
    std::vector<NodeSpec> nodes_;
    std::vector<Pending> pending_;
    std::unordered_map<std::string, int> ids_;
    std::vector<int> roots_;
    std::unordered_map<int, std::vector<int>> children_;
};

// ---- the library ---------------------------------------------------------------------------------

LevelLibrary::LevelLibrary(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

bool LevelLibrary::loadSceneList(std::string* error) {
    const std::filesystem::path file = assetsDir_ / "scenes" / "index.json";
    std::string text;
    if (!readFile(file, text)) {
        *error = file.string() + ": cannot be read";
        return false;
    }
    try {
        const json doc = json::parse(text);
        if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
            throw Refusal{file.string() + ": expects {\"scenes\": [names in build order]}"};
        std::vector<std::string> names;
        for (const json& n : doc["scenes"]) {
            if (!n.is_string()) throw Refusal{file.string() + ": every scene name must be a string"};
            names.push_back(n.get<std::string>());
        }
        sceneList_ = std::move(names);
        return true;
    } catch (const json::parse_error& e) {
        *error = file.string() + ": syntax error at byte " + std::to_string(e.byte);
    } catch (const Refusal& r) {
        *error = r.line;
    }
    return false;
}

int LevelLibrary::buildIndexOf(std::string_view sceneName) const {
    for (std::size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i] == sceneName) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> LevelLibrary::sceneNameAt(int buildIndex) const {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= sceneList_.size()) return std::nullopt;
    return sceneList_[static_cast<std::size_t>(buildIndex)];
}

namespace {

template <class Parse>
std::shared_ptr<const Template> parseDocument(std::string_view text, const std::string& fileName, std::string* error,
                                              Parse&& parse) {
    try {
        const json doc = json::parse(text.begin(), text.end());
        return parse(doc);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 5: ..."
        if (auto colon = what.find("parse error"); colon != std::string::npos) what = what.substr(colon);
        *error = fileName + ": syntax error at byte " + std::to_string(e.byte) + " (" + what + ")";
    } catch (const json::exception& e) {
        *error = fileName + ": " + e.what();
    } catch (const Refusal& r) {
        *error = r.line;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<const Template> LevelLibrary::parseScene(std::string_view text, const std::string& fileName,
                                                         std::string* error) {
    std::string name = std::filesystem::path(fileName).stem().string();
    return parseDocument(text, fileName, error, [&](const json& doc) {
        LevelParser parser(*this, fileName);
        return std::make_shared<const Template>(name, parser.parseScene(doc));
    });
}

TemplateRef LevelLibrary::parseTemplate(std::string_view text, const std::string& fileName, std::string* error) {
    std::string name = std::filesystem::path(fileName).stem().string();
    return parseDocument(text, fileName, error, [&](const json& doc) {
        LevelParser parser(*this, fileName);
        return std::make_shared<const Template>(name, parser.parseTemplate(doc));
    });
}

std::shared_ptr<const Template> LevelLibrary::sceneFile(const std::filesystem::path& file, std::string* error) {
    std::string text;
    if (!readFile(file, text)) {
        *error = file.string() + ": cannot be read";
        return nullptr;
    }
    return parseScene(text, file.filename().string(), error);
}

std::shared_ptr<const Template> LevelLibrary::scene(std::string_view name, std::string* error) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    auto parsed = sceneFile(assetsDir_ / "scenes" / (std::string(name) + ".json"), error);
    if (parsed) scenes_.emplace(std::string(name), parsed);
    return parsed;
}

TemplateRef LevelLibrary::templateNamed(std::string_view name, std::string* error) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    const std::string key(name);
    if (loadingTemplates_.count(key)) {
        *error = "template " + inQuotes(key) + " contains itself";
        return nullptr;
    }
    const std::filesystem::path file = assetsDir_ / "templates" / (key + ".json");
    std::string text;
    if (!readFile(file, text)) {
        *error = file.string() + ": cannot be read";
        return nullptr;
    }
    loadingTemplates_.insert(key);
    TemplateRef parsed = parseTemplate(text, file.filename().string(), error);
    loadingTemplates_.erase(key);
    if (parsed) templates_.emplace(key, parsed);
    return parsed;
}

void LevelLibrary::registerAsset(const std::string& kind, const std::string& name) { assets_[kind].insert(name); }

bool LevelLibrary::hasAsset(const AssetRef& asset) const {
    auto it = assets_.find(asset.kind);
    return it != assets_.end() && it->second.count(asset.name) > 0;
}

void LevelLibrary::releaseUnused() {
    // A template held by a parsed scene or by a live component's field is still in use, so scenes go
    // first, then templates until none more falls free (templates hold templates).
    std::erase_if(scenes_, [](const auto& entry) { return entry.second.use_count() == 1; });
    for (bool again = true; again;) {
        again = false;
        for (auto it = templates_.begin(); it != templates_.end();) {
            if (it->second.use_count() == 1) {
                it = templates_.erase(it);
                again = true;
            } else {
                ++it;
            }
        }
    }
}

}  // namespace gm
