/*
 * Builds the escaped text in one pass, choosing for each byte between a plus sign, a percent
 * escape and a plain copy.
 */
#include "host/net/UrlEscape.h"

namespace gm {

namespace {
constexpr std::string_view kEscapedMarks = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

bool mustEscape(unsigned char byte) {
    return byte < 0x21 || byte > 0x7E ||
           kEscapedMarks.find(static_cast<char>(byte)) != std::string_view::npos;
}
}  // namespace

std::string escapeUrl(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested first, because mustEscape also holds for a space (0x20) and would give "%20".
        if (byte == ' ') {
            out += '+';
        } else if (mustEscape(byte)) {
            out += '%';
            // High half first: byte 0xC3 gives 'c' then '3', so "é" (C3 A9) becomes "%c3%a9".
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace gm
