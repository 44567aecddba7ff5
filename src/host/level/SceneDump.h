#pragma once
// A JSON snapshot of the running scene (`--dump FILE` writes one at exit): what a designer reads to
// see where things ended up, and what tests compare against a known-good file.
//
// Shape (keys sorted, reals rounded to kSceneDumpDecimals decimals, -0 written as 0):
//   { "objects": [ {
//       "path": "Base/Turret", "scene": "Untitled", "tag": "Untagged", "layer": 0,
//       "activeSelf": true, "activeInHierarchy": true,
//       "position": [x, y, z]          world, metres
//       "rotation": [pitch, yaw, roll] world Euler degrees, each in [0, 360)
//       "components": [ { "type": "HighScore.Score", "enabled": true, "fields": { "coins": 3 } } ]
//   } ] }
// Objects come in scene order (Host::objectsInSceneOrder): scenes in load order, the objects kept
// across loads first under their own scene "KeptAcrossLoads", each root followed by its subtree.
// Only live objects and live components appear; fields are every registered field, by name.
//
// Field values: numbers, bools and strings as themselves; vectors and colours as arrays; lists as
// arrays; an object reference as the target's path; a component reference as
// {"object": path, "type": its registered type}; a template as its name; an asset as
// {"kind", "name"}; a wired call as {"target": path, "type", "method", "argument", "time"}.
// A reference whose target is gone or was never set is null, as is a call's type or argument when
// it has none; an unset asset has an empty kind and name, an unset call an empty method.
//
// Paths are names joined with '/', the way designers know the objects. Two siblings with the same
// name share a path, so a path alone may not tell them apart; their entries still come in sibling
// order.

#include <filesystem>
#include <nlohmann/json_fwd.hpp>

namespace gm {

class Host;
class Log;

// Reals are rounded so the same scene gives the same text whatever the compiler's last bits.
inline constexpr int kSceneDumpDecimals = 4;

nlohmann::json dumpScene(const Host& host);

// Writes dumpScene as indented JSON (strings that are not valid UTF-8 get U+FFFD in place of the bad
// bytes). False, with one error line naming the file, when it cannot be written.
bool writeSceneDump(const Host& host, const std::filesystem::path& file, Log& log);

}  // namespace gm
