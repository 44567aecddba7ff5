// The escaping of texts that go into web addresses.

#include <gtest/gtest.h>

#include <string>

#include "host/net/UrlEscape.h"

namespace gm {
namespace {

TEST(UrlEscape, EachByteIsEscapedOrKeptAsTheGameDefines) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"", ""},
        {" ", "+"},
        {"Two Words", "Two+Words"},
        // the 25 escaped marks
        {"@", "%40"},
        {"&", "%26"},
        {";", "%3b"},
        {":", "%3a"},
        {"<", "%3c"},
        {">", "%3e"},
        {"=", "%3d"},
        {"?", "%3f"},
        {"\"", "%22"},
        {"'", "%27"},
        {"/", "%2f"},
        {"\\", "%5c"},
        {"!", "%21"},
        {"#", "%23"},
        {"%", "%25"},
        {"+", "%2b"},
        {"$", "%24"},
        {",", "%2c"},
        {"{", "%7b"},
        {"}", "%7d"},
        {"|", "%7c"},
        {"^", "%5e"},
        {"[", "%5b"},
        {"]", "%5d"},
        {"`", "%60"},
        // what passes unchanged
        {"()*-._~", "()*-._~"},
        {"AZaz09", "AZaz09"},
        // bytes outside 0x21..0x7E, UTF-8 included
        {std::string(1, '\0'), "%00"},
        {"\t\n\r", "%09%0a%0d"},
        {"\x7f", "%7f"},
        {"\xc3\xa9", "%c3%a9"},         // e with acute accent
        {"\xe6\x97\xa5", "%e6%97%a5"},  // a CJK character
        {"\xf0\x9f\x92\x80", "%f0%9f%92%80"},
        {"Zo\xc3\xab & Bob/2", "Zo%c3%ab+%26+Bob%2f2"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeUrl(c.text), c.escaped) << "text: " << c.text;
}

}  // namespace
}  // namespace gm
