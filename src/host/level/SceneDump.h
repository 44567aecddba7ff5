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

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>

namespace gm {

class Host;
class Log;

// Reals are rounded so the same scene gives the same text whatever the compiler's last bits.
inline constexpr int kSceneDumpDecimals = 4;

nlohmann::json dumpScene(const Host& host);

// A field of a component type that the state hash leaves out: one that cannot match across runs of
// the same play (an address the system handed out, a wall-clock time, text from a server).
struct UnhashedField {
    std::string_view type;   // the registered type name
    std::string_view field;  // the registered field name
};

// A hash of the scene's state, for telling whether two runs ended the same: the scene dump with
// every real to its last bit (not rounded), without the `leftOut` fields, in its written order
// (objects in scene order, keys sorted), hashed with 64-bit FNV-1a. The same on every machine that
// computes the same state: no addresses, no unordered walks, no locale.
std::uint64_t stateHash(const Host& host, std::span<const UnhashedField> leftOut);
// 16 lower-case hex digits.
std::string stateHashText(std::uint64_t hash);

// Writes dumpScene as indented JSON (strings that are not valid UTF-8 get U+FFFD in place of the bad
// bytes). False, with one error line naming the file, when it cannot be written.
bool writeSceneDump(const Host& host, const std::filesystem::path& file, Log& log);

}  // namespace gm
