#pragma once
// How numbers read on the HUD and in log lines.

#include <charconv>
#include <cstdint>
#include <string>

namespace game {

// The shortest decimal that reads back as the same float, never in exponent form: 5 → "5",
// 2.5 → "2.5", 0.1 → "0.1", -3 → "-3".
inline std::string shortestDecimal(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    return text == "-0" ? "0" : text;
}

}  // namespace game
