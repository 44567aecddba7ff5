// Field values of a level file: numbers, text, vectors and colours, enumerated names, references to
// objects and components of the same file, templates, assets and wired calls.

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/level/LevelLibrary.h"
#include "host/level/LevelNames.h"
#include "host/level/LevelParser.h"

namespace gm::level {

namespace {

// The closed set of keys a wired call may hold. binding() compares each key of the call with it
// first, so a misspelt optional key such as "tme" is refused instead of being dropped without a
// word.
constexpr std::string_view kCallKeys[] = {kNoteKey, "target", "component", "method", "argument", "time"};

// Each phrase carries its own article because it is placed straight after "got ". Both integer
// types share one phrase, while 3.0 is stored as a float, so a whole-number field given 3.0 is
// refused with "expects a whole number, got a number".
const char* jsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "a whole number";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// What a float can hold: a number past this would be read as infinity (and narrowing it is undefined).
bool fitsFloat(const Json& j) {
    // The comparison is made in double, where the largest float (about 3.4e38) is exact: 1e39
    // fails here, before a caller narrows it. The value must already be known to be a number,
    // since get<double>() throws on text, lists and objects.
    return std::abs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Where the element of a list, or the argument of a call, is.
Where inside(const Where& where, const std::string& place) {
    // Works on a copy, so the caller's place stays as it was for the next element. Places add up:
    // element 2 of the field "points" is reported as "points[2]".
    Where w = where;
    w.field += place;
    return w;
}

// Leaves the kind at PreparedValue's default. Links, lists and calls set their kind themselves and
// keep their data in other members.
PreparedValue literal(Value v) {
    PreparedValue s;
    s.literal = std::move(v);
    return s;
}

}  // namespace

// The file name, objects and ids are kept as references, so they must outlive the reader. The two
// path indexes are built here once: an object added afterwards would not be found by path.
ValueReader::ValueReader(LevelLibrary& library, const std::string& file,
                         const std::vector<PreparedObject>& objects,
                         const std::unordered_map<std::string, int>& ids)
    : library_(library), file_(file), objects_(objects), ids_(ids) {
    // Going through the objects by index keeps roots and siblings in that order, which decides
    // which of two equal names findPath() takes.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].parent < 0) {
            roots_.push_back(static_cast<int>(i));
        } else {
            children_[objects_[i].parent].push_back(static_cast<int>(i));
        }
    }
}

// Leaves by exception, so the code after a failed check never runs. The readers below rely on this
// and use a value right after the check that guards it.
void ValueReader::refuse(const Where& where, const std::string& problem) const {
    throw Refusal{refusalLine(file_, objects_, where, problem)};
}

void ValueReader::wrongKind(const Where& where, const char* expected, const Json& j) const {
    refuse(where, std::string("expects ") + expected + ", got " + jsonKind(j));
}

// Dispatches on the expected kind, not on what the JSON looks like, and returns a complete value
// or throws a Refusal. Null is accepted for objects, components, templates and assets, where it
// means an empty reference; the other kinds refuse it. Links hold an index into the objects being
// read, not a live object.
PreparedValue ValueReader::read(const Json& j, const Expected& expected, const Where& where) const {
    switch (expected.kind) {
        case ValueKind::Bool:
            if (!j.is_boolean()) wrongKind(where, "true or false", j);
            return literal(j.get<bool>());
        case ValueKind::Int: {
            // Tested before the number check, so a field with names does not accept the bare
            // number behind one.
            if (!expected.enumNames.empty()) return literal(enumerated(j, expected.enumNames, where));
            // True for signed and unsigned JSON integers alike, but not for 3.0.
            if (!j.is_number_integer()) wrongKind(where, "a whole number", j);
            // Above 2^63 a number is unsigned in the JSON, and would wrap if read as signed.
            const bool fits =
                j.is_number_unsigned()
                    ? j.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                    : j.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                          j.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
            // 2147483647 still fits and 2147483648 does not; at the other end -2147483648 fits.
            if (!fits) refuse(where, "the number " + shownJson(j) + " does not fit in 32 bits");
            // Reading as signed 64 bits cannot wrap here, because the range check has already
            // passed.
            return literal(static_cast<std::int32_t>(j.get<std::int64_t>()));
        }
        case ValueKind::Float: {
            if (!j.is_number()) wrongKind(where, "a number", j);
            if (!fitsFloat(j)) refuse(where, "expects a finite number, got " + shownJson(j));
            return literal(static_cast<float>(j.get<double>()));
        }
        case ValueKind::String:
            if (!j.is_string()) wrongKind(where, "a string", j);
            return literal(j.get<std::string>());
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Vec4:
            return literal(vector(j, expected.kind, where));
        case ValueKind::Object: {
            if (j.is_null()) return literal(ObjectRef());
            PreparedValue s;
            s.kind = PreparedValue::Kind::ObjectLink;
            s.node = reference(j, where);
            return s;
        }
        case ValueKind::Component: {
            if (j.is_null()) return literal(ComponentRef());
            // refType is called without a test, so an expectation of kind Component must bring
            // one.
            const TypeInfo& wanted = expected.refType();
            PreparedValue s;
            s.kind = PreparedValue::Kind::ComponentLink;
            s.node = reference(j, where);
            s.type = &wanted;
            // Checked against the prepared object, so a link to an object that lacks the component
            // is refused while the file is being read.
            if (!objects_[static_cast<std::size_t>(s.node)].has(wanted))
                refuse(where, inQuotes(pathOf(objects_, s.node)) + " has no " + wanted.name() + " component");
            return s;
        }
        case ValueKind::List: {
            if (!j.is_array()) wrongKind(where, "a list", j);
            PreparedValue s;
            s.kind = PreparedValue::Kind::List;
            // The element keeps the list's refType, so lists of component references work. It gets
            // no enum names, so whole numbers in a list are written as numbers, and no element
            // kind of its own.
            const Expected element{expected.elementKind, ValueKind::None, expected.refType, {}};
            for (std::size_t i = 0; i < j.size(); ++i)
                s.items.push_back(read(j[i], element, inside(where, "[" + std::to_string(i) + "]")));
            return s;
        }
        case ValueKind::Template:
            return literal(templateValue(j, where));
        case ValueKind::Asset: {
            if (j.is_null()) return literal(AssetRef());
            static constexpr std::string_view kAssetKinds[] = {"sound", "font", "texture"};
            // The order of the tests matters: begin() may be dereferenced only once the value is
            // known to be an object with one entry. The single key is the asset's kind and its
            // value the name, as in {"sound": "door"}.
            if (!j.is_object() || j.size() != 1 || !j.begin().value().is_string() ||
                std::find(std::begin(kAssetKinds), std::end(kAssetKinds), j.begin().key()) ==
                    std::end(kAssetKinds))
                wrongKind(where, "{\"sound\" | \"font\" | \"texture\": name}", j);
            AssetRef a{j.begin().key(), j.begin().value().get<std::string>()};
            if (!library_.hasAsset(a)) refuse(where, "there is no " + a.kind + " " + inQuotes(a.name));
            return literal(a);
        }
        case ValueKind::Binding:
            return binding(j, where);
        case ValueKind::None:
            break;
    }
    // Reached for kind None. The items of a list within a list end here too, because the inner
    // list is given None as its element kind.
    refuse(where, "this field cannot be set from level data");
}

// A template's name is checked before the library looks for its file: no name leads out of the
// template folder.
TemplateRef ValueReader::templateValue(const Json& j, const Where& where) const {
    if (j.is_null()) return {};
    // contains() has to come before j["template"]: on a const object, indexing a key that is not
    // there is undefined.
    if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string())
        wrongKind(where, "{\"template\": name}", j);
    const std::string name = j["template"].get<std::string>();
    // The helper returns the end of a sentence, which is appended after "it ", or empty text when
    // the name is acceptable.
    if (const std::string problem = templateNameProblem(name); !problem.empty())
        refuse(where, inQuotes(name) + " is not a template name: it " + problem);
    // The library's own reason is put in brackets in this file's refusal, so the line names both
    // the field that asked and what went wrong with the template.
    std::string error;
    TemplateRef t = library_.templateNamed(name, &error);
    if (!t) refuse(where, "template " + inQuotes(name) + " cannot be used (" + error + ")");
    return t;
}

// Gathers the numbers in one vec4 for the three sizes and cuts it down at the end. The length must
// match exactly: a Vec3 field refuses two or four numbers.
Value ValueReader::vector(const Json& j, ValueKind kind, const Where& where) const {
    const std::size_t n = kind == ValueKind::Vec2 ? 2 : kind == ValueKind::Vec3 ? 3 : 4;
    // Comes before the list check because text is valid for Vec4 alone; for the smaller vectors a
    // string falls through and is refused.
    if (kind == ValueKind::Vec4 && j.is_string()) return colour(j.get<std::string>(), where);
    if (!j.is_array() || j.size() != n)
        refuse(where, "expects a list of " + std::to_string(n) + " numbers" +
                          (n == 4 ? " or a colour \"#rrggbb\"" : "") + ", got " + jsonKind(j));
    glm::vec4 v(0);
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number())
            refuse(where, "each element must be a number, not " + std::string(jsonKind(j[i])));
        if (!fitsFloat(j[i])) refuse(where, "each element must be finite, not " + shownJson(j[i]));
        v[static_cast<int>(i)] = static_cast<float>(j[i].get<double>());
    }
    if (kind == ValueKind::Vec2) return glm::vec2(v);
    if (kind == ValueKind::Vec3) return glm::vec3(v);
    return v;
}

glm::vec4 ValueReader::colour(const std::string& text, const Where& where) const {
    // The length is tested first, so text[0] exists and the channel offsets stay inside the text.
    // The digit check from position 1 also refuses a second '#', a sign or a space, so std::stoi
    // below cannot fail.
    const bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                    text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) refuse(where, "a colour is \"#rrggbb\" or \"#rrggbbaa\", not " + inQuotes(text));
    // Two hex digits become 0 to 1. "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0/255 =
    // 0, and with no fourth pair alpha is 1.
    auto channel = [&](std::size_t at) {
        return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}

// An enumerated field is written by its value's name: a name says what it means where a number does not.
Value ValueReader::enumerated(const Json& j, std::span<const EnumName> names, const Where& where) const {
    const std::vector<std::string_view> allowed = namesOf(names);
    if (!j.is_string())
        refuse(where, "expects one of " + listOfNames(allowed) + ", got " + jsonKind(j) + " " + shownJson(j));
    const std::string name = j.get<std::string>();
    // The match is exact, including case. A near miss is refused with a suggestion rather than
    // accepted.
    for (const EnumName& n : names)
        if (n.name == name) return n.value;
    refuse(where,
           "expects one of " + listOfNames(allowed) + ", got " + inQuotes(name) + didYouMean(name, allowed));
}

// Resolves a call step by step: target object, component type, method, argument. Each step needs
// the one before, so the refusal names the first that fails. The result holds the target's index,
// the type, the method name, at most one item for the argument, and the delay.
PreparedValue ValueReader::binding(const Json& j, const Where& where) const {
    if (!j.is_object()) wrongKind(where, "a call {\"target\", \"component\", \"method\"}", j);
    // Done before the required keys are looked up, so "metod" is reported as an unknown key and
    // not as a missing "method".
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(std::begin(kCallKeys), std::end(kCallKeys), key) == std::end(kCallKeys))
            refuse(where, "a call has no key " + inQuotes(key) +
                              didYouMean(key, {std::begin(kCallKeys), std::end(kCallKeys)}));
    }
    PreparedValue s;
    s.kind = PreparedValue::Kind::Binding;
    auto target = j.find("target");
    if (target == j.end()) refuse(where, "a call needs \"target\"");
    // Unlike an object field, a target may not be null, since reference() accepts only an object
    // with "ref" or "path".
    s.node = reference(*target, where);
    auto component = j.find("component");
    if (component == j.end() || !component->is_string()) refuse(where, "a call needs \"component\"");
    s.type = TypeInfo::find(component->get<std::string>());
    if (!s.type) refuse(where, "unknown component type " + inQuotes(component->get<std::string>()));
    if (!objects_[static_cast<std::size_t>(s.node)].has(*s.type))
        refuse(where, inQuotes(pathOf(objects_, s.node)) + " has no " + s.type->name() + " component");
    auto method = j.find("method");
    if (method == j.end() || !method->is_string()) refuse(where, "a call needs \"method\"");
    s.method = Name(method->get<std::string>());
    const MethodInfo* m = s.type->method(s.method);
    if (!m) {
        std::vector<std::string_view> known;
        for (const MethodInfo* each : s.type->methods()) known.push_back(each->name.text());
        refuse(where, s.type->name() + " has no method " + inQuotes(s.method.text()) +
                          didYouMean(s.method.text(), known));
    }
    // The argument must be present exactly when the method takes one. Even "argument": null is
    // refused for a method without a parameter. The method's argKind decides how the value is
    // read, and ": argument" is added to the field in error lines.
    if (auto arg = j.find("argument"); arg != j.end()) {
        if (m->argKind == ValueKind::None) refuse(where, s.method.text() + " takes no argument");
        s.items.push_back(
            read(*arg, Expected{m->argKind, ValueKind::None, nullptr, {}}, inside(where, ": argument")));
    } else if (m->argKind != ValueKind::None) {
        refuse(where, s.method.text() + " needs an argument (" + kindName(m->argKind) + ")");
    }
    if (auto time = j.find("time"); time != j.end()) {
        // The type is tested first because get<double>() throws on anything but a number or
        // boolean. Both ends of the range are allowed, and without the key the prepared value
        // keeps its default time.
        if (!time->is_number() || !(time->get<double>() >= 0) ||
            !(time->get<double>() <= kMaxCallDelaySeconds))
            refuse(where, "\"time\" must be seconds from 0 to " +
                              std::to_string(static_cast<int>(kMaxCallDelaySeconds)) + ", not " +
                              shownJson(*time));
        s.time = time->get<double>();
    }
    return s;
}

// Returns the index of the object meant, never a negative one. Exactly one key is allowed, so
// giving both "ref" and "path" is refused instead of one silently winning.
int ValueReader::reference(const Json& j, const Where& where) const {
    if (!j.is_object() || j.size() != 1 || !(j.contains("ref") || j.contains("path")))
        refuse(where, "a reference is {\"ref\": id} or {\"path\": \"Root/Child\"}, not " + shownJson(j));
    if (auto it = j.find("ref"); it != j.end()) {
        if (!it->is_string()) refuse(where, "\"ref\" must be an id");
        auto id = ids_.find(it->get<std::string>());
        if (id == ids_.end()) refuse(where, "no object has the id " + inQuotes(it->get<std::string>()));
        return id->second;
    }
    // The key is certain to exist here: the first check demanded one of the two, and "ref" has
    // been dealt with.
    const Json& p = j["path"];
    if (!p.is_string()) refuse(where, "\"path\" must be a path of names");
    const int object = findPath(p.get<std::string>());
    if (object < 0) refuse(where, "no object at the path " + inQuotes(p.get<std::string>()));
    return object;
}

// Walks down one name at a time. For "Root/Child" the first turn finds "Root" among the roots and
// moves start to 5; the second finds "Child" among its children and moves start to 11, past the
// length of 10. The first match on a level is final, with no return to a later sibling of the same
// name. Returns -1 when a name is not found.
int ValueReader::findPath(const std::string& path) const {
    std::size_t start = 0;
    const std::vector<int>* candidates = &roots_;
    int found = -1;
    // Using <= gives the empty part after a trailing slash its own turn: "Root/" looks for a child
    // with an empty name and does not quietly mean "Root".
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string_view part = std::string_view(path).substr(start, slash - start);
        found = -1;
        for (int c : *candidates)
            if (objects_[static_cast<std::size_t>(c)].name == part) {
                found = c;
                break;
            }
        if (found < 0) return -1;
        auto kids = children_.find(found);
        // Static because candidates keeps pointing at it in the next turn. A path that goes on
        // below a childless object then finds nothing and returns -1.
        static const std::vector<int> kNone;
        candidates = kids == children_.end() ? &kNone : &kids->second;
        start = slash + 1;
    }
    return found;
}

}  // namespace gm::level
