/*
 * Looks up layer names, suggests the nearest known name for a misspelt one, and makes text from
 * level files fit to print in an error line. Suggestions come from an edit distance with a small
 * allowance that depends on the length of the name. Both quoting functions share one escaping loop
 * and differ only in whether a double quote is escaped. The functions keep no state, so they can
 * be called in any order.
 */
#include "host/level/LevelNames.h"

#include <algorithm>
#include <cctype>

namespace gm::level {

std::optional<int> layerNamed(std::string_view name) {
    // The match is exact, case included; a near miss gives nullopt and the caller words the
    // refusal.
    for (const EnumName& n : kLayerNames)
        if (n.name == name) return n.value;
    return std::nullopt;
}

namespace {

// Edits (insert, delete, change, swap two neighbours) that turn a into b, case ignored.
std::size_t slips(std::string_view a, std::string_view b) {
    auto same = [](char x, char y) {
        // The cast matters: tolower is undefined for a negative char, which a byte of 0x80 or
        // above can be.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    const std::size_t n = a.size(), m = b.size();
    // d[i][j] is the least number of edits that turns the first i letters of a into the first j of
    // b. Row 0 and column 0 are pure insertions and deletions, and the answer is the last cell.
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            // Two neighbours swapped cost one edit instead of two changes: "cuont" against "count"
            // comes to 1 through this branch.
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

}  // namespace

std::string didYouMean(std::string_view wanted, const std::vector<std::string_view>& known) {
    if (wanted.size() > 64) return {};  // no name is that long: not worth comparing
    // Up to a third of the name may be wrong: two slips at least ("cnt" for "count"), three at most;
    // one for names shorter than three letters.
    const std::size_t allowed = wanted.size() < 3 ? 1 : std::clamp<std::size_t>(wanted.size() / 3, 2, 3);
    std::string_view best;
    // Starting one above the allowance makes the strict comparison below do two jobs: a name with
    // too many slips never wins, and of equally near names the first listed stays. For "cnt",
    // allowed is 2, and "count" needs two insertions, so it is suggested.
    std::size_t bestSlips = allowed + 1;
    for (std::string_view k : known) {
        const std::size_t s = slips(wanted, k);
        if (s < bestSlips) {
            best = k;
            bestSlips = s;
        }
    }
    return best.empty() ? std::string() : " (did you mean \"" + std::string(best) + "\"?)";
}

namespace {

std::string escapedText(std::string_view s, bool quoted) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    // Writes one byte as two hex digits, high half first: 0x1b becomes \x1b.
    auto hex = [&](unsigned char b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == '\n') {
            out += "\\n";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7f) {
            hex(b);
        } else if (b == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(s[i + 1]) <= 0x9f) {
            hex(b);  // a C1 control, U+0080..U+009F, in UTF-8
            hex(static_cast<unsigned char>(s[++i]));
        } else if (b == '\\' || (quoted && b == '"')) {
            out += '\\';
            out += s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::string escaped(std::string_view s) {
    return escapedText(s, false);
}

std::string inQuotes(std::string_view s) {
    return "\"" + escapedText(s, true) + "\"";
}

std::string templateNameProblem(std::string_view name) {
    // The answers complete a sentence that ends in "it ...", so each begins with a verb.
    if (name.empty()) return "is empty";
    if (name.size() > kMaxTemplateNameBytes)
        return "is longer than " + std::to_string(kMaxTemplateNameBytes) + " bytes";
    if (name.front() == '.') return "begins with \".\"";
    for (char c : name)
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') && c != '_' &&
            c != '-' && c != '.')
            return "has " + inQuotes(std::string_view(&c, 1)) +
                   " (a template name has letters, digits, \"_\", \"-\" and \".\" only)";
    // Single dots inside a name pass the loop above, so "a.b" is accepted and "a..b" is stopped
    // here.
    if (name.find("..") != std::string_view::npos) return "has \"..\"";
    return {};
}

std::string listOfNames(const std::vector<std::string_view>& names) {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last separator is " or ", the earlier ones a comma; a single name gets neither.
        if (i > 0) s += i + 1 == names.size() ? " or " : ", ";
        s += "\"" + std::string(names[i]) + "\"";
    }
    return s;
}

std::vector<std::string_view> namesOf(std::span<const EnumName> names) {
    // The views own no text, so the table's names must outlive the result.
    std::vector<std::string_view> out;
    for (const EnumName& n : names) out.push_back(n.name);
    return out;
}

}  // namespace gm::level
