/*
 * Builds a flat list of objects from the JSON of one scene or template file, in two passes. The
 * first walks the objects depth first, checks keys, copies placed templates in and applies
 * overrides, but only queues field values in pending_. finish() reads that queue once all objects
 * and ids are known, so a reference may point forwards in the file. Links between objects are
 * indexes into objects_, where a parent always comes before its children and depths_ runs in step.
 * Problems are thrown as a Refusal, and a parser serves one file, since its result is moved out.
 */
#include "host/level/LevelParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "host/level/LevelLibrary.h"
#include "host/level/LevelNames.h"
#include "host/physics/PhysicsWorld.h"

namespace gm::level {

// Tied to the second row of the table by position: a row with another value inserted before it
// stops the build here.
static_assert(kLayerNames[1].value == PhysicsWorld::kIgnoreRaycastLayer, "the ray-ignoring layer has moved");

namespace {

constexpr std::string_view kSceneKeys[] = {kNoteKey, "objects"};
constexpr std::string_view kTemplateKeys[] = {kNoteKey, "object"};
// Keys of an object written out in full. checkKeys refuses whatever is not in the table for its
// place, so a new key has to be added here as well as read below.
constexpr std::string_view kObjectKeys[] = {
    kNoteKey,          "id",       "name",     "tag",   "layer",      "active",
    "keepAcrossLoads", "position", "rotation", "scale", "components", "children"};
// The object keys plus "template" and "overrides". A key for all objects belongs in both tables,
// or placed templates will refuse it.
constexpr std::string_view kPlacedKeys[] = {
    kNoteKey,          "template", "id",       "name",  "tag",        "layer",    "active",
    "keepAcrossLoads", "position", "rotation", "scale", "components", "children", "overrides"};
constexpr std::string_view kOverrideKeys[] = {kNoteKey, "path", "active", "components"};
constexpr std::string_view kComponentKeys[] = {kNoteKey, "type", "enabled", "fields"};

glm::quat fromEuler(glm::vec3 degrees) {
    // Roll, then pitch, then yaw, about the world axes (the game's one convention, see Transform.h).
    const glm::vec3 r = glm::radians(degrees);
    // A quaternion product applies its rightmost factor first, so roll (z) stands last and yaw (y)
    // first. Changing the order would turn every object that is rotated about more than one axis.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// A limit for an error line, as short as it reads back: 1e+06.
std::string numberText(double d) {
    // The shortest form of any double fits in 32 characters, so the conversion cannot run out of
    // room and its result needs no check.
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, d).ptr);
}

// A template's internal links, moved along with its objects to where the copy starts.
void shift(PreparedValue& v, int offset) {
    // A negative node means no link and must stay so. For a copy that starts at 10, a link to node
    // 2 of the template becomes 12; lists are followed down to their items.
    if (v.node >= 0) v.node += offset;
    for (PreparedValue& item : v.items) shift(item, offset);
}

}  // namespace

// ---- where, and what went wrong ----------------------------------------------------------------

std::string pathOf(const std::vector<PreparedObject>& nodes, int node) {
    std::vector<int> chain;
    // Climbs from the object to its root by parent index, then prints the names the other way
    // round. It ends because a parent's index is always lower than its child's.
    for (int n = node; n >= 0; n = nodes[static_cast<std::size_t>(n)].parent) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += escaped(nodes[static_cast<std::size_t>(*it)].name);
    }
    return path;
}

std::string refusalLine(const std::string& file, const std::vector<PreparedObject>& nodes, const Where& where,
                        const std::string& problem) {
    std::string line = file + ": ";
    // The place is given from the outside in: file, object path, component, field. Parts that are
    // not set are left out, so the same function serves errors about the whole file and about one
    // field.
    if (where.object == Where::kTopLevel) line += "(top level): ";
    if (where.object >= 0) line += pathOf(nodes, where.object) + ": ";
    if (where.component) line += where.component->name() + ": ";
    if (!where.field.empty()) line += escaped(where.field) + ": ";
    return line + problem;
}

LevelParser::LevelParser(LevelLibrary& library, const std::string& fileName)
    : library_(library), file_(escaped(fileName)) {}

void LevelParser::refuse(const Where& where, const std::string& problem) const {
    // Leaves by exception, so the checks in this class can go on after a refuse() as if the value
    // were good. objects_ must already hold the object that where names, because its path is read
    // from there.
    throw Refusal{refusalLine(file_, objects_, where, problem)};
}

void LevelParser::count(std::size_t parts) {
    // A running total for the whole file that never goes down: a field value later replaced by an
    // override has still been counted.
    parts_ += parts;
    if (parts_ > kMaxLevelParts)
        refuse({}, "more than " + std::to_string(kMaxLevelParts) +
                       " objects, components and field values (template copies counted), the most a level "
                       "file may hold");
}

// `levels` more levels of objects under `parent` (-1: at the top) must stay within the depth limit;
// so the reader, which recurses once per level, never goes deeper than that either.
void LevelParser::checkDepth(int parent, int levels) const {
    // The depth counts from 1 at the top, and a parent of -1 adds nothing. Under a parent at depth
    // 99, one more object reaches 100 and is accepted, while a template two levels deep would
    // reach 101 and is refused.
    const int depth = (parent < 0 ? 0 : depths_[static_cast<std::size_t>(parent)]) + levels;
    if (depth > kMaxObjectDepth)
        refuse({parent < 0 ? Where::kTopLevel : parent},
               "objects nest more than " + std::to_string(kMaxObjectDepth) +
                   " deep (children of children, template copies included), the most a level may");
}

// Every key must be one the place knows, or the note key: a misspelt key is refused with the
// nearest known one, so that nothing a designer wrote is silently ignored.
void LevelParser::checkKeys(const Json& j, std::span<const std::string_view> known,
                            const Where& where) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // The note key is dealt with before the table is searched, and its kind is checked too, so
        // an object under "//" is refused rather than dropped in silence.
        if (key == kNoteKey) {
            const Json& note = it.value();
            const bool text = note.is_string() ||
                              (note.is_array() && std::all_of(note.begin(), note.end(),
                                                              [](const Json& l) { return l.is_string(); }));
            if (!text) refuse(where, "a note (\"//\") is text, or a list of lines of text");
            continue;
        }
        if (std::find(known.begin(), known.end(), key) == known.end())
            refuse(where, "unknown key " + inQuotes(key) + didYouMean(key, {known.begin(), known.end()}));
    }
}

// ---- files ---------------------------------------------------------------------------------------

std::vector<PreparedObject> LevelParser::parseScene(const Json& doc) {
    if (!doc.is_object()) refuse({}, "a scene file holds an object with \"objects\"");
    checkKeys(doc, kSceneKeys, {});
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) refuse({}, "\"objects\" must be a list of objects");
    // An empty list is accepted and gives a scene without objects.
    for (const Json& o : *objects) parseObject(o, -1);
    // Must come after the last object: only then does ids_ hold every id that a field may refer
    // to.
    finish();
    return std::move(objects_);
}

std::vector<PreparedObject> LevelParser::parseTemplate(const Json& doc) {
    if (!doc.is_object()) refuse({}, "a template file holds an object with \"object\"");
    checkKeys(doc, kTemplateKeys, {});
    auto object = doc.find("object");
    if (object == doc.end()) refuse({}, "a template file needs \"object\"");
    // A template has exactly one top object and it is read first, so it is node 0. placeTemplate
    // relies on this to find the root of a copy.
    parseObject(*object, -1);
    finish();
    return std::move(objects_);
}

// ---- objects -------------------------------------------------------------------------------------

int LevelParser::addObject(int parent, const std::string& name) {
    // Depth and count are checked before the object is stored, so a file past a limit is refused
    // without growing the list further.
    checkDepth(parent, 1);
    count(1);
    PreparedObject n;
    n.name = name;
    n.parent = parent;
    objects_.push_back(std::move(n));
    // Pushed together with the object, so that depths_[i] always belongs to objects_[i];
    // checkDepth and later children read it by the same index.
    depths_.push_back(parent < 0 ? 1 : depths_[static_cast<std::size_t>(parent)] + 1);
    return static_cast<int>(objects_.size()) - 1;
}

void LevelParser::registerId(const Json& o, int object) {
    auto id = o.find("id");
    if (id == o.end()) return;
    if (!id->is_string() || id->get<std::string>().empty())
        refuse({object}, "\"id\" must be a non-empty string");
    const std::string key = id->get<std::string>();
    // emplace leaves an existing entry alone, so on a duplicate it->second is still the first
    // user, which the error line names. Ids inside placed templates are cleared when copied and
    // never meet those of this file.
    auto [it, inserted] = ids_.emplace(key, object);
    if (!inserted)
        refuse({object},
               "duplicate id " + inQuotes(key) + " (first used by " + pathOf(objects_, it->second) + ")");
    objects_[static_cast<std::size_t>(object)].id = key;
}

// The keys every object may carry, placed template or not.
void LevelParser::readPose(const Json& o, int object) {
    // This reference into objects_ stays good because nothing in this method adds an object. Only
    // keys that are present are written, so a placed template keeps its own value for each key the
    // placement leaves out.
    PreparedObject& n = objects_[static_cast<std::size_t>(object)];
    const Where where{object};
    // Checked as read, before any narrowing to float: 1e39 is a double but no float.
    auto number = [&](const Json& j, const char* what, double most, const char* unit) {
        if (!j.is_number()) refuse(where, std::string(what) + " must be numbers");
        const double d = j.get<double>();
        // Written as a negated <= so that a NaN, which fails every comparison, is refused as well.
        if (!(std::abs(d) <= most))
            refuse(where, std::string(what) + " must be numbers from -" + numberText(most) + " to " +
                              numberText(most) + unit + ", not " + shownJson(j));
        return static_cast<float>(d);
    };
    auto vec3 = [&](const Json& j, const char* what, double most, const char* unit) {
        if (!j.is_array() || j.size() != 3)
            refuse(where, std::string(what) + " must be a list of three numbers");
        return glm::vec3(number(j[0], what, most, unit), number(j[1], what, most, unit),
                         number(j[2], what, most, unit));
    };
    if (auto it = o.find("tag"); it != o.end()) {
        if (!it->is_string()) refuse(where, "\"tag\" must be a string");
        n.tag = it->get<std::string>();
    }
    if (auto it = o.find("layer"); it != o.end()) {
        if (it->is_string()) {
            const std::optional<int> layer = layerNamed(it->get<std::string>());
            if (!layer)
                refuse(where, "there is no layer named " + inQuotes(it->get<std::string>()) + " (" +
                                  listOfNames(namesOf(kLayerNames)) + ", or a number 0..31)");
            n.layer = *layer;
        } else {
            // The value must be an integer in the JSON itself: 3 is accepted, while 3.0 and "3"
            // are not. The kind is tested first, so the range comparisons only ever see a whole
            // number.
            if (!it->is_number_integer() || *it < 0 || *it > 31)
                refuse(where, "\"layer\" must be a layer name or a whole number 0..31");
            n.layer = it->get<int>();
        }
    }
    if (auto it = o.find("active"); it != o.end()) {
        if (!it->is_boolean()) refuse(where, "\"active\" must be true or false");
        n.active = it->get<bool>();
    }
    if (auto it = o.find("keepAcrossLoads"); it != o.end()) {
        if (!it->is_boolean()) refuse(where, "\"keepAcrossLoads\" must be true or false");
        n.keepAcrossLoads = it->get<bool>();
    }
    if (auto it = o.find("position"); it != o.end())
        n.position = vec3(*it, "\"position\"", kMaxPositionMetres, " (metres)");
    if (auto it = o.find("rotation"); it != o.end())
        n.rotation = fromEuler(vec3(*it, "\"rotation\"", kMaxRotationDegrees, " (degrees)"));
    if (auto it = o.find("scale"); it != o.end())
        n.scale = it->is_number() ? glm::vec3(number(*it, "\"scale\"", kMaxScale, ""))
                                  : vec3(*it, "\"scale\"", kMaxScale, "");
}

const TypeInfo& LevelParser::componentType(const Json& c, const Where& where) const {
    if (!c.is_object()) refuse(where, "a component must be an object with \"type\"");
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) refuse(where, "a component needs \"type\"");
    const std::string name = type->get<std::string>();
    const TypeInfo* t = TypeInfo::find(name);
    if (!t) {
        // Only types that can be created are offered as suggestions, so the hint never leads to
        // the abstract-type refusal below.
        std::vector<std::string_view> known;
        for (const TypeInfo* each : TypeInfo::all())
            if (each->canCreate()) known.push_back(each->name());
        refuse(where, "unknown component type " + inQuotes(name) + didYouMean(name, known));
    }
    if (!t->canCreate()) refuse(where, t->name() + " cannot be placed: it is an abstract type");
    return *t;
}

// A component entry: adds it to the object, or with `merge` sets fields of the object's first
// component of that type (a template override).
void LevelParser::readComponent(const Json& c, int object, bool merge) {
    const TypeInfo& type = componentType(c, {object});
    auto& components = objects_[static_cast<std::size_t>(object)].components;
    // An index equal to the size means "none found yet". Without merge it stays so and the entry
    // is always appended, which lets one object carry two components of the same type.
    std::size_t index = components.size();
    if (merge) {
        for (std::size_t i = 0; i < components.size(); ++i)
            if (components[i].type->isA(type)) {
                index = i;
                break;
            }
    }
    if (index == components.size()) {
        count(1);
        // A new component starts enabled and without fields; a merged one keeps its state unless
        // the entry says otherwise.
        components.push_back({&type, true, {}});
    }
    // Taken only after the push_back, which may move the components and leave an earlier reference
    // dangling.
    PreparedComponent& entry = components[index];
    // Errors from here on name the component's own type, which for a merged entry can be more
    // derived than the one the file wrote.
    const Where where{object, entry.type};
    checkKeys(c, kComponentKeys, where);
    if (auto enabled = c.find("enabled"); enabled != c.end()) {
        if (!enabled->is_boolean()) refuse(where, "\"enabled\" must be true or false");
        entry.enabled = enabled->get<bool>();
    }
    auto fields = c.find("fields");
    if (fields == c.end()) return;
    if (!fields->is_object()) refuse(where, "\"fields\" must be an object of field values");
    for (auto it = fields->begin(); it != fields->end(); ++it) {
        const std::string& name = it.key();
        if (name == kNoteKey) continue;
        const FieldInfo* f = type.field(name);
        if (!f) {
            std::vector<std::string_view> known;
            for (const FieldInfo& each : type.fields()) known.push_back(each.name);
            refuse({object, entry.type, name}, "unknown field" + didYouMean(name, known));
        }
        // The value is not read yet, because it may refer to an object further on. The queue keeps
        // object and component as indexes, since both lists can still grow and move, and a pointer
        // to the value, so the JSON document must stay alive and unchanged until finish() is done.
        pending_.push_back({object, index, f, &it.value()});
    }
}

void LevelParser::readComponents(const Json& o, int object, bool merge) {
    auto it = o.find("components");
    if (it == o.end()) return;
    if (!it->is_array()) refuse({object}, "\"components\" must be a list");
    for (const Json& c : *it) readComponent(c, object, merge);
}

void LevelParser::readChildren(const Json& o, int object) {
    auto it = o.find("children");
    if (it == o.end()) return;
    if (!it->is_array()) refuse({object}, "\"children\" must be a list");
    // Recurses once for each level of nesting; addObject and placeTemplate check the depth before
    // they go down, which bounds the stack as well.
    for (const Json& child : *it) parseObject(child, object);
}

void LevelParser::parseObject(const Json& o, int parent) {
    // Until the object exists, errors are placed at its parent, or at the top level when it has
    // none.
    const Where where{parent < 0 ? Where::kTopLevel : parent};
    if (!o.is_object()) refuse(where, "an object must be a JSON object, not " + shownJson(o));
    // The key alone decides: with "template" present, the entry is read by the placed-template
    // rules and table, whatever else it holds.
    if (o.contains("template")) return placeTemplate(o, parent);
    std::string name = "Object";
    // The name is read before the key check because addObject needs it, and every later error line
    // shows it in the object's path.
    if (auto it = o.find("name"); it != o.end()) {
        if (!it->is_string()) refuse(where, "\"name\" must be a string");
        name = it->get<std::string>();
    }
    const int object = addObject(parent, name);
    checkKeys(o, kObjectKeys, {object});
    registerId(o, object);
    readPose(o, object);
    readComponents(o, object, false);
    readChildren(o, object);
}

void LevelParser::placeTemplate(const Json& o, int parent) {
    const Where where{parent < 0 ? Where::kTopLevel : parent};
    const Json& nameJson = o["template"];
    if (!nameJson.is_string()) refuse(where, "\"template\" must name a template");
    const std::string templateName = nameJson.get<std::string>();
    if (const std::string problem = templateNameProblem(templateName); !problem.empty())
        refuse(where, "\"template\": " + inQuotes(templateName) + " is not a template name: it " + problem);
    std::string error;
    // This may read and parse another file, with its own parser, before it returns. t then shares
    // ownership of the template, so the nodes copied below stay alive even if the cache lets go of
    // it.
    TemplateRef t = library_.templateNamed(templateName, &error);
    // The inner error line is carried inside this one, so a fault several templates deep shows
    // each placement that led to it.
    if (!t) refuse(where, "template " + inQuotes(templateName) + " cannot be used (" + error + ")");
    // Weighed before it is copied, so that a template placed a million times is refused before it
    // fills memory.
    checkDepth(parent, t->depth());
    count(t->parts());
    // Copy the template's objects in, their internal links shifted to the new places.
    const int offset = static_cast<int>(objects_.size());
    const auto& source = t->nodes();
    for (const PreparedObject& n : source) {
        PreparedObject copy = n;
        copy.id.clear();  // ids of the template belong to its own file
        // Parents inside the template move by the offset, and its root hangs under the place where
        // it is put. With offset 10, node 3 whose parent is 1 becomes node 13 with parent 11.
        copy.parent = copy.parent >= 0 ? copy.parent + offset : parent;
        for (PreparedComponent& c : copy.components)
            for (PreparedField& f : c.fields) shift(f.value, offset);
        // The depth is worked out anew from the new parent. The parent's entry is already there,
        // since nodes are copied in order and parents come first.
        depths_.push_back(copy.parent < 0 ? 1 : depths_[static_cast<std::size_t>(copy.parent)] + 1);
        objects_.push_back(std::move(copy));
    }
    const int root = offset;
    if (auto it = o.find("name"); it != o.end()) {
        if (!it->is_string()) refuse(where, "\"name\" must be a string");
        // The placement's name replaces the template's before the keys are checked, so later error
        // lines show the name the designer wrote.
        objects_[static_cast<std::size_t>(root)].name = it->get<std::string>();
    }
    checkKeys(o, kPlacedKeys, {root});
    registerId(o, root);
    readPose(o, root);
    // Merging lets the placement set single fields on the template's components without repeating
    // the rest.
    readComponents(o, root, true);
    readChildren(o, root);
    if (auto it = o.find("overrides"); it != o.end()) {
        if (!it->is_array()) refuse({root}, "\"overrides\" must be a list");
        // The range ends where the copied nodes end, so an override cannot reach the "children"
        // that this placement has just added after them. Overrides are read last, so for a field
        // of the root also set in "components" the override's value wins.
        for (const Json& ov : *it) readOverride(ov, root, offset + static_cast<int>(source.size()));
    }
}

// An override's path names one object of the placed template, or with "*" for a whole name every
// object at that place ("PlayerController/*": each child of PlayerController). A wildcard override sets
// fields only on the matched objects that have the component already and adds none, so one entry can
// wire every gun under an object without giving its camera a gun.
void LevelParser::readOverride(const Json& ov, int root, int end) {
    if (!ov.is_object()) refuse({root}, "an override must be an object with \"path\"");
    std::string path;
    if (auto it = ov.find("path"); it != ov.end()) {
        if (!it->is_string()) refuse({root}, "an override's \"path\" must be a string");
        path = it->get<std::string>();
    }
    std::vector<int> targets;
    // No path, or an empty one, means the root of the copy. The search further down starts after
    // the root, so this is the way to name it.
    if (path.empty()) {
        targets.push_back(root);
    } else {
        std::vector<std::string_view> pattern;
        for (std::size_t start = 0;;) {
            const std::size_t slash = path.find('/', start);
            // For the last name slash is npos, and the oversized length makes substr take the rest
            // of the path. "A/B" splits into "A" and "B".
            pattern.push_back(std::string_view(path).substr(start, slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        for (int i = root + 1; i < end; ++i)
            if (pathMatches(i, root, pattern)) targets.push_back(i);
        if (targets.empty()) refuse({root}, "override path " + inQuotes(path) + " is not in the template");
    }
    const bool wildcard = path.find('*') != std::string::npos;
    // The list cannot be empty here, as a path without a match was refused above, so resize only
    // ever shortens it.
    if (!wildcard) targets.resize(1);  // a plain path names the first object of that path
    for (int object : targets) {
        checkKeys(ov, kOverrideKeys, {object});
        if (auto it = ov.find("active"); it != ov.end()) {
            if (!it->is_boolean()) refuse({object}, "\"active\" must be true or false");
            objects_[static_cast<std::size_t>(object)].active = it->get<bool>();
        }
    }
    // A plain path may add a missing component to its one target; the code below is for wildcards
    // and adds none.
    if (!wildcard) return readComponents(ov, targets.front(), true);
    auto list = ov.find("components");
    if (list == ov.end()) return;
    if (!list->is_array()) refuse({root}, "\"components\" must be a list");
    for (const Json& c : *list) {
        const TypeInfo& type = componentType(c, {root});
        bool any = false;
        for (int object : targets) {
            // Objects without the component are passed over before readComponent, which would
            // otherwise append a new one to them.
            if (!objects_[static_cast<std::size_t>(object)].has(type)) continue;
            readComponent(c, object, true);
            any = true;
        }
        // Each entry must reach at least one object, so a wildcard that matches places but finds
        // no such component there is refused rather than ignored.
        if (!any) refuse({root}, "no object at " + inQuotes(path) + " has a " + type.name() + " to override");
    }
}

// Whether `object` is at `pattern` (names, "*" for any) below `root`: its ancestors are matched
// upwards from the object, so no path is built.
bool LevelParser::pathMatches(int object, int root, std::span<const std::string_view> pattern) const {
    for (auto want = pattern.rbegin(); want != pattern.rend(); ++want) {
        if (object == root || object < 0) return false;
        const PreparedObject& n = objects_[static_cast<std::size_t>(object)];
        if (*want != "*" && *want != n.name) return false;
        object = n.parent;
    }
    // The climb must end exactly at the root: an object lying deeper than the pattern stops at
    // some other ancestor and does not match.
    return object == root;
}

// ---- second pass: field values -------------------------------------------------------------------

void LevelParser::finish() {
    const ValueReader values(library_, file_, objects_, ids_);
    // The queue is read in file order, so when one field is set more than once the last value
    // stands. No object or component is added during this pass, so the stored indexes remain
    // right.
    for (const Pending& p : pending_) {
        PreparedComponent& c = objects_[static_cast<std::size_t>(p.object)].components[p.component];
        PreparedValue v = values.read(*p.value, Expected::of(*p.field), {p.object, c.type, p.field->name});
        // Counted once the value is read and before it is stored. List items add to the same total
        // as objects and components, so a long list can also push a file over the limit.
        count(partsOf(v));
        auto existing = std::find_if(c.fields.begin(), c.fields.end(),
                                     [&](const PreparedField& f) { return f.field == p.field; });
        if (existing != c.fields.end()) {
            // The new value takes the place of the old one whole: a list in an override replaces
            // the template's list and is not appended to it.
            existing->value = std::move(v);
        } else {
            c.fields.push_back({p.field, std::move(v)});
        }
    }
}

}  // namespace gm::level
