#pragma once
// The one layout of level files (scenes, templates, the scene list), so that a designer reads a level
// as a tree of objects rather than a column of numbers, and a hand edit shows up as a small diff.
//
// The layout, as tools/format-level writes it and tests/host/level/LevelLayoutTest holds every file to:
//   - two spaces of indent; a file ends with one newline;
//   - a value that fits in kLevelLineWidth columns stays on one line, written `{"a": 1, "b": [1, 2]}`;
//     so vectors and colours always do, and so do short components and placed templates;
//   - lists of objects ("objects", "children"), of components and of overrides always put each entry
//     on a line of its own, and so break the object that holds them;
//   - the keys of objects, components and overrides come in one fixed order ("//", "id", "template",
//     "name", "tag", "layer", "active", "keepAcrossLoads", "position", "rotation", "scale", "type",
//     "enabled", "path", "fields", "components", "overrides", "children"); the keys of "fields" and
//     everything below them stay in the order the designer wrote them.
// Reals are written in the shortest form that reads back as the same 32-bit float (what the game
// reads); whole numbers and strings stay as they are.

#include <optional>
#include <string>
#include <string_view>

namespace gm {

inline constexpr std::size_t kLevelLineWidth = 110;

// The text in the canonical layout; nullopt with *error set (one line naming fileName) when the text
// is not JSON or has a key twice in one object (the layout would silently drop one of the two).
std::optional<std::string> formatLevelText(std::string_view text, const std::string& fileName,
                                           std::string* error);

}  // namespace gm
