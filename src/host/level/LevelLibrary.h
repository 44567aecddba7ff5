#pragma once
// Level data: scene files (assets/scenes/*.json), template files (assets/templates/*.json) and the scene
// list (assets/scenes/index.json) that gives the build order. A file is parsed and checked whole before
// anything is created (LevelParser.h): a syntax error, a key given twice, an unknown key, component
// type or field, a value of the wrong type, a dangling reference or a duplicate id refuses it with one
// line naming the file and the byte position, or the object path, component and field, and for a
// misspelt name the nearest known one. Parsed files are kept until released. Files are kept in one
// layout (LevelFormat.h, tools/format-level).
//
// File format (every key optional unless marked):
//   scene file:    { "objects": [ object, ... ] }
//   template file: { "object": object }
//   object:   { "id": "unique-in-file", "name": "Zombie", "tag": "Ghoul", "layer": "Default" or 0..31,
//               "active": true, "keepAcrossLoads": false, "position": [x,y,z], "rotation": [pitch,yaw,roll]
//               (degrees), "scale": [x,y,z] or s, "components": [ component, ... ], "children": [ object, ...
//               ] }
//             or a placed template: { "template": "Name", ...any object key above to override...,
//               "overrides": [ { "path": "Child/Grandchild" ("" for the root), "active": false,
//                                "components": [ component, ... ] } ] }
//             where an override component sets fields of the first component of that type at the path
//             (or adds the component when the object has none). A path name "*" stands for every object
//             at that place ("PlayerController/*"); such an override only sets components they have.
//   component: { "type": "HighScore.Score" (required), "enabled": true, "fields": { "name": value } }
//   value:     a number, true/false, a string; the name of the value for an enumerated field ("Spot");
//              [x,y], [x,y,z], [x,y,z,w] or "#rrggbb[aa]" for vectors and colours; [ ... ] for lists;
//              null for no reference;
//              { "ref": "id" } or { "path": "Root/Child" } for an object, or for its first component of the
//              field's type; { "template": "Name" }; { "sound" | "font" | "texture": "name" };
//              { "target": reference, "component": "Type", "method": "Name", "argument": value,
//                "time": seconds } for a wired call.
//   notes:     "//": "text" (or a list of lines) on any file, object, component, override, "fields" or
//              call; the only key that is not read. Layer names: level::kLayerNames (LevelNames.h).
//
// Limits. Level files come from designers, mods and downloads alike, so each is held to these; past one
// the file is refused whole with a line naming the limit, before it has cost more than the limit:
//   - a regular file (no folder, device or FIFO) of at most 16 MiB (level::kMaxLevelFileBytes), text
//     only: a NUL byte anywhere refuses it;
//   - lists and objects nest at most 256 deep, and the file holds at most 1,000,000 JSON values
//     (LevelJson.h), checked while it is parsed;
//   - objects nest at most kMaxObjectDepth (100) deep, copies of templates included;
//   - at most kMaxLevelParts (250,000) objects, components and field values (each item of a list one),
//     every copy of a placed template counted whole: a template placed a million times is refused;
//   - templates placed within templates at most kMaxTemplateNesting (32) files deep;
//   - a template name is a plain file name of assets/templates (level::templateNameProblem): letters,
//     digits, "_", "-" and "." (not first), at most 64 bytes; a scene name has no "/", NUL or leading ".";
//   - every number read into a float or a vector fits a float; "position" within +-1e6 metres,
//     "rotation" within +-1e5 degrees, "scale" within +-1e6 (0 and mirroring allowed), a call's "time"
//     0 to 1e6 seconds; whole numbers fit 32 bits.
// Every name, key and value an error line quotes is escaped (level::inQuotes), so a refusal is one line.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/level/LevelJson.h"
#include "host/level/Template.h"

namespace gm {

namespace level {

inline constexpr int kMaxObjectDepth = 100;
inline constexpr std::size_t kMaxLevelParts = 250'000;
inline constexpr std::size_t kMaxTemplateNesting = 32;
inline constexpr std::size_t kMaxSceneNameBytes = 255;
inline constexpr double kMaxPositionMetres = 1e6;
inline constexpr double kMaxRotationDegrees = 1e5;
inline constexpr double kMaxScale = 1e6;
inline constexpr double kMaxCallDelaySeconds = 1e6;

}  // namespace level

class LevelLibrary {
public:
    explicit LevelLibrary(std::filesystem::path assetsDir);

    const std::filesystem::path& assetsDir() const { return assetsDir_; }

    // The scene list; false with *error set (one line) when index.json is missing or malformed.
    bool loadSceneList(std::string* error);
    const std::vector<std::string>& sceneList() const { return sceneList_; }
    int buildIndexOf(std::string_view sceneName) const;  // -1 when not listed
    std::optional<std::string> sceneNameAt(int buildIndex) const;

    // Parsed scenes and templates; nullptr with *error set (one line) when refused. Throw nothing.
    std::shared_ptr<const Template> scene(std::string_view name, std::string* error);
    std::shared_ptr<const Template> sceneFile(const std::filesystem::path& file, std::string* error);
    TemplateRef templateNamed(std::string_view name, std::string* error);
    // Parses text as a file of that name would be (tests, tools).
    std::shared_ptr<const Template> parseScene(std::string_view text, const std::string& fileName,
                                               std::string* error);
    TemplateRef parseTemplate(std::string_view text, const std::string& fileName, std::string* error);

    // Assets that level data may name, by kind ("sound", "font", "texture"); the audio, UI and render
    // layers register what they provide.
    void registerAsset(const std::string& kind, const std::string& name);
    bool hasAsset(const AssetRef& asset) const;

    // Drops parsed files that nothing holds any more.
    void releaseUnused();
    std::size_t cachedCount() const { return scenes_.size() + templates_.size(); }

private:
    std::filesystem::path assetsDir_;
    std::vector<std::string> sceneList_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> scenes_;
    std::map<std::string, TemplateRef, std::less<>> templates_;
    std::set<std::string> loadingTemplates_;  // to refuse a template that contains itself
    std::map<std::string, std::set<std::string>, std::less<>> assets_;
};

}  // namespace gm
