#pragma once
// Names that level data may write: the layers by name, and the nearest known name to suggest when a
// designer misspells a key, a field or an enumerated value.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/TypeInfo.h"

namespace gm::level {

// The one table of layer names. An object's "layer" is one of these names or a number 0..31; the
// game's own layers join this table. "Map" holds the level's scenery (ground, walls, graves, lamps,
// crypts, trees), which the camouflage screen hides from the main camera.
inline constexpr EnumName kLayerNames[] = {{"Default", 0}, {"IgnoreRaycast", 2}, {"Map", 8}};
std::optional<int> layerNamed(std::string_view name);

// ` (did you mean "x"?)` for the known name nearest to `wanted` (a few typing slips away at most,
// case ignored), or "" when none is near.
std::string didYouMean(std::string_view wanted, const std::vector<std::string_view>& known);

// What a file said, made safe for one error line (and the game's log): line feeds, carriage returns
// and tabs as \n \r \t, every other control byte (below 0x20, 0x7f, and the UTF-8 C1 controls such as
// U+009B, which a terminal may take for an escape sequence) as \xNN, and a backslash doubled. Printed
// whole: a NUL is \x00, never the end of the text.
std::string escaped(std::string_view s);

// `"name"`: how error lines quote what the file said; escaped as above, and a `"` as \".
std::string inQuotes(std::string_view s);

// Why `name` is not the name of a template (""  when it is one): a template is a file of
// assets/templates, named plainly so that no name reaches outside that folder: letters, digits, "_",
// "-" and "." (not first), at most kMaxTemplateNameBytes; no "/", no "..", no NUL, not empty.
inline constexpr std::size_t kMaxTemplateNameBytes = 64;
std::string templateNameProblem(std::string_view name);

// `"A", "B" or "C"`, for an error that lists what is allowed.
std::string listOfNames(const std::vector<std::string_view>& names);
std::vector<std::string_view> namesOf(std::span<const EnumName> names);

}  // namespace gm::level
