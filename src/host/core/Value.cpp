/*
 * Turns value kinds and values into short readable text. kindName names the kind alone, while
 * describe visits the stored alternative and formats its content, calling itself for the elements
 * of a list. The text is for people: it is not an encoding from which a value could be read back.
 */
#include "host/core/Value.h"

#include <cstdio>

#include "host/core/Component.h"
#include "host/core/SceneObject.h"

namespace gm {

Value::Value(SceneObject* o) : v(ObjectRef(o)) {}

// Value::kind() casts the variant index, so ValueKind and Value::Storage must list their entries
// in the same order. A new kind needs a place in both, a case here and an overload in describe's
// Visitor.
const char* kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::None:
            return "nothing";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::String:
            return "string";
        case ValueKind::Vec2:
            return "vector2";
        case ValueKind::Vec3:
            return "vector3";
        case ValueKind::Vec4:
            return "vector4";
        case ValueKind::Object:
            return "object";
        case ValueKind::Component:
            return "component";
        case ValueKind::List:
            return "list";
        case ValueKind::Template:
            return "template";
        case ValueKind::Asset:
            return "asset";
        case ValueKind::Binding:
            return "binding";
    }
    // Reached only by a number cast to ValueKind that matches no enumerator.
    return "?";
}

namespace {
// %g keeps six significant digits and drops trailing zeros: 2.5 gives "2.5", 1234567 gives
// "1.23457e+06", and 3.0 gives "3", the same text as the int 3.
std::string num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}
}  // namespace

std::string describe(const Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return num(f); }
        // Quotes inside the string are not escaped.
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(glm::vec2 x) const { return "(" + num(x.x) + ", " + num(x.y) + ")"; }
        std::string operator()(glm::vec3 x) const {
            return "(" + num(x.x) + ", " + num(x.y) + ", " + num(x.z) + ")";
        }
        std::string operator()(glm::vec4 x) const {
            return "(" + num(x.x) + ", " + num(x.y) + ", " + num(x.z) + ", " + num(x.w) + ")";
        }
        // The reference is tested before the name is read, so an empty one yields "no object".
        std::string operator()(const ObjectRef& o) const { return o ? "object " + o->name() : "no object"; }
        std::string operator()(const ComponentRef& c) const {
            return c ? c->type().name() + " on " + c->object().name() : "no component";
        }
        std::string operator()(const TemplateRef& t) const { return t ? "a template" : "no template"; }
        std::string operator()(const AssetRef& a) const { return a.kind + " " + a.name; }
        // The binding's type, argument and time are left out of the text.
        std::string operator()(const EventBinding& b) const {
            return "call " + b.method.text() +
                   (b.target ? " on " + b.target->name() : std::string(" on nothing"));
        }
        std::string operator()(const ValueList& l) const {
            std::string out = "[";
            // The separator goes before each element but the first: the int 1 and the string a
            // give [1, "a"], and an empty list gives [].
            for (std::size_t i = 0; i < l.size(); ++i) out += (i ? ", " : "") + describe(l[i]);
            return out + "]";
        }
    };
    return std::visit(Visitor{}, value.v);
}

}  // namespace gm
