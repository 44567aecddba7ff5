#include <optional>
#include <string>

#include "FuzzTargets.h"
#include "host/net/UrlEscape.h"

namespace gm::fuzz {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // escapes are written in lower case only
}

// What a web server makes of an escaped text: "+" is a space, "%xx" a byte. Nullopt for a "%" not
// followed by two lower-case hex digits.
std::optional<std::string> unescape(std::string_view escaped) {
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '+') {
            out += ' ';
        } else if (escaped[i] == '%') {
            if (i + 2 >= escaped.size()) return std::nullopt;
            const int high = hexValue(escaped[i + 1]), low = hexValue(escaped[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += escaped[i];
        }
    }
    return out;
}

bool keptAsIs(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("()*-._~").find(c) != std::string_view::npos;
}

}  // namespace

void urlEscape(std::string_view input) {
    const std::string escaped = escapeUrl(input);
    // Letters, digits and the few safe marks stay, a space becomes "+", every other byte "%xx".
    std::size_t expectedSize = 0;
    for (char c : input) expectedSize += keptAsIs(c) || c == ' ' ? 1 : 3;
    if (escaped.size() != expectedSize) fail("a byte was escaped that should stay, or the other way round");
    for (char c : escaped)
        if (!keptAsIs(c) && c != '+' && c != '%')
            fail("escaping let a byte through that a web address may not carry bare");
    const std::optional<std::string> back = unescape(escaped);
    if (!back) fail("escaping wrote a \"%\" without two lower-case hex digits after it");
    if (*back != input) fail("unescaping the escaped text does not give the text back");
    // Escaping is per byte: the escape of a concatenation is the concatenation of the escapes.
    const std::size_t half = input.size() / 2;
    if (escapeUrl(input.substr(0, half)) + escapeUrl(input.substr(half)) != escaped)
        fail("escaping a text in two halves differs from escaping it whole");
}

}  // namespace gm::fuzz
