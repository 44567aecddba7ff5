#pragma once
// Names that level data may write: the layers by name, and the nearest known name to suggest when a
// designer misspells a key, a field or an enumerated value.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/TypeInfo.h"

namespace gm::level {

// The one table of layer names. An object's "layer" is one of these names or a number 0..31; the
// game's own layers join this table when it has some.
inline constexpr EnumName kLayerNames[] = {{"Default", 0}, {"IgnoreRaycast", 2}};
std::optional<int> layerNamed(std::string_view name);

// ` (did you mean "x"?)` for the known name nearest to `wanted` (a few typing slips away at most,
// case ignored), or "" when none is near.
std::string didYouMean(std::string_view wanted, const std::vector<std::string_view>& known);

// `"name"`: how error lines quote what the file said.
inline std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// `"A", "B" or "C"`, for an error that lists what is allowed.
std::string listOfNames(const std::vector<std::string_view>& names);
std::vector<std::string_view> namesOf(std::span<const EnumName> names);

}  // namespace gm::level
