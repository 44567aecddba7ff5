#pragma once
// Reading one level file into prepared objects (Template.h), for LevelLibrary only. The tree comes
// first: objects, placed templates and their overrides (LevelParser.cpp); then the field values,
// once every id and path of the file is known, so references may point forwards (LevelValues.cpp).
// Every problem refuses the whole file with one line naming the file, the object path, the
// component and the field.

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/TypeInfo.h"
#include "host/level/LevelJson.h"
#include "host/level/Template.h"

namespace gm {

class LevelLibrary;

namespace level {

// The refusal of a file: thrown inside the reader only, caught at LevelLibrary's entry points.
struct Refusal {
    std::string line;
};

// Where in a file a problem is: an object of the tree being read, and within it a component's field.
// The object's path is spelt out only when a refusal is made, so that reading never builds paths.
struct Where {
    static constexpr int kFile = -1;      // the file as a whole
    static constexpr int kTopLevel = -2;  // the file's list of objects
    int object = kFile;
    const TypeInfo* component = nullptr;
    std::string field = {};  // a field's name, then list places "[2]" or ": argument"
};

// "Root/Child/Grandchild" for a node of the tree, each name escaped for an error line.
std::string pathOf(const std::vector<PreparedObject>& nodes, int node);
// The refusal's one line: "file: Root/Child: Type: field: problem".
std::string refusalLine(const std::string& file, const std::vector<PreparedObject>& nodes, const Where& where,
                        const std::string& problem);

// The key of a designer's note, allowed on any object, component, override, "fields" and call; no
// field can have it. Its value is text, or a list of lines of text.
inline constexpr std::string_view kNoteKey = "//";

// What a value must be: a field's kind, or a method argument's.
struct Expected {
    ValueKind kind = ValueKind::None;
    ValueKind elementKind = ValueKind::None;  // lists
    const TypeInfo& (*refType)() = nullptr;   // component references
    std::span<const EnumName> enumNames;      // enumerated whole numbers, written by name

    static Expected of(const FieldInfo& f) { return {f.kind, f.elementKind, f.refType, f.enumNames}; }
};

// Turns the JSON of field values into prepared values; references resolve against the finished tree.
class ValueReader {
public:
    ValueReader(LevelLibrary& library, const std::string& file, const std::vector<PreparedObject>& objects,
                const std::unordered_map<std::string, int>& ids);

    PreparedValue read(const Json& j, const Expected& expected, const Where& where) const;

private:
    [[noreturn]] void refuse(const Where& where, const std::string& problem) const;
    [[noreturn]] void wrongKind(const Where& where, const char* expected, const Json& j) const;
    Value vector(const Json& j, ValueKind kind, const Where& where) const;
    glm::vec4 colour(const std::string& text, const Where& where) const;
    Value enumerated(const Json& j, std::span<const EnumName> names, const Where& where) const;
    TemplateRef templateValue(const Json& j, const Where& where) const;
    PreparedValue binding(const Json& j, const Where& where) const;
    int reference(const Json& j, const Where& where) const;
    int findPath(const std::string& path) const;

    LevelLibrary& library_;
    const std::string& file_;
    const std::vector<PreparedObject>& objects_;
    const std::unordered_map<std::string, int>& ids_;
    std::vector<int> roots_;
    std::unordered_map<int, std::vector<int>> children_;
};

class LevelParser {
public:
    LevelParser(LevelLibrary& library, const std::string& fileName);

    std::vector<PreparedObject> parseScene(const Json& doc);
    std::vector<PreparedObject> parseTemplate(const Json& doc);

private:
    // A field value waiting for the whole tree: read by finish().
    struct Pending {
        int object;
        std::size_t component;
        const FieldInfo* field;
        const Json* value;
    };

    [[noreturn]] void refuse(const Where& where, const std::string& problem) const;
    void checkKeys(const Json& j, std::span<const std::string_view> known, const Where& where) const;
    void count(std::size_t parts);
    void checkDepth(int parent, int levels) const;

    int addObject(int parent, const std::string& name);
    void registerId(const Json& o, int object);
    void readPose(const Json& o, int object);
    const TypeInfo& componentType(const Json& c, const Where& where) const;
    void readComponent(const Json& c, int object, bool merge);
    void readComponents(const Json& o, int object, bool merge);
    void readChildren(const Json& o, int object);
    void parseObject(const Json& o, int parent);
    void placeTemplate(const Json& o, int parent);
    void readOverride(const Json& ov, int root, int end);
    bool pathMatches(int object, int root, std::span<const std::string_view> pattern) const;
    void finish();

    LevelLibrary& library_;
    std::string file_;  // escaped for error lines
    std::vector<PreparedObject> objects_;
    std::vector<int> depths_;  // of each object: 1 for a root
    std::size_t parts_ = 0;    // objects, components and field values so far, template copies included
    std::vector<Pending> pending_;
    std::unordered_map<std::string, int> ids_;
};

}  // namespace level
}  // namespace gm
