// The board's reading of request path segments: escapes, UTF-8, stored fields and numbers.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PathText.h"

namespace gm::board {
namespace {

TEST(BoardPathText, DecodesPlusAndEscapesAndRefusesMalformedOnes) {
    struct Case {
        const char* raw;
        std::optional<std::string> decoded;
    };
    const Case cases[] = {
        {"Rick+Grimes", "Rick Grimes"},
        {"a%2Fb%2fc", "a/b/c"},                  // either case of hex digit
        {"%2B%25", "+%"},                        // escaped "+" and "%" stay themselves
        {"%c3%a9t%C3%A9", "\xc3\xa9t\xc3\xa9"},  // "été"
        {"", ""},
        {"%", std::nullopt},
        {"abc%4", std::nullopt},  // one digit at the end
        {"%zz", std::nullopt},
        {"%+1", std::nullopt},
        {"%ff", std::nullopt},                 // a lone byte that is no UTF-8
        {"%c0%af", std::nullopt},              // overlong "/"
        {"%ed%a0%80", std::nullopt},           // a surrogate
        {"%f4%90%80%80", std::nullopt},        // above U+10FFFF
        {"%e2%82", std::nullopt},              // cut short
        {"%f0%9f%a7%9f", "\xf0\x9f\xa7\x9f"},  // a four-byte character
    };
    for (const Case& c : cases) EXPECT_EQ(decodeSegment(c.raw), c.decoded) << c.raw;
}

TEST(BoardPathText, StoredFieldsLoseBarsAndControlCharacters) {
    struct Case {
        std::string text, stored;
    };
    const Case cases[] = {
        {"Eve|99999|0||\nMallory", "Eve999990Mallory"},
        {"a\r\tb\x7f"
         "c",
         "abc"},
        {"x\xc2\x85y\xc2\x9f"
         "z",
         "xyz"},                       // C1 controls (NEL, APC)
        {"x\xc2\xa0y", "x\xc2\xa0y"},  // a no-break space is no control
        {"  Ann  Lee  ", "Ann  Lee"},
        {" | \n ", ""},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanField(c.text), c.stored) << c.text;
}

TEST(BoardPathText, ReadsOnlyWholeNumbersThatFitIn32Bits) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"1200", 1200},
        {"-45", -45},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseInt32(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace gm::board
