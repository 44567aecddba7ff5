/*
 * Empties the settings store once at scene start and, unless told otherwise, puts the host's own
 * keys back. The kept values wait in two local lists, one for numbers and one for texts, and a
 * single save at the end commits the wipe and the restored keys together.
 */
#include "core/ResetHighScore.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Host.h"

namespace {
// The keys the host keeps for itself (host/render/Window.h, host/input/Input.h).
constexpr std::array<std::string_view, 8> kHostKeys = {
    "window.width",          "window.height",          "window.fullscreen",      "input.bindings",
    "input.lookSensitivity", "input.lookSensitivityX", "input.lookSensitivityY", "input.invertY",
};
}  // namespace

void ResetHighScore::onStart() {
    gm::Settings& store = host().settings();
    std::vector<std::pair<std::string_view, std::string>> texts;
    std::vector<std::pair<std::string_view, std::int32_t>> numbers;
    if (!resetHostSettings) {
        for (std::string_view key : kHostKeys) {
            // Without this skip an absent key would read 0 and then 1 below, pass for a text and
            // be written back as a new entry.
            if (!store.hasKey(key)) continue;
            // A key holds either kind; reading both tells which (getInt gives the default for text).
            const std::int32_t a = store.getInt(key, 0);
            // A stored 7 reads 7 both times and is a number; a text reads 0 and then 1, so the two
            // differ.
            const std::int32_t b = store.getInt(key, 1);
            if (a == b)
                numbers.emplace_back(key, a);
            else
                texts.emplace_back(key, store.getString(key));
        }
    }
    // Must come after the reads above and before the writes below. The key views stay valid
    // because they point at literals, not into the store.
    store.deleteAll();
    for (const auto& [key, value] : numbers) store.setInt(key, value);
    for (const auto& [key, value] : texts) store.setString(key, value);
    store.save();
}

GM_REGISTER(ResetHighScore, "ResetHighScore", gm::Component) {
    t.field<&ResetHighScore::resetHostSettings>("resetHostSettings");
}
