// The window's size and fullscreen flag chosen from the command line's flags and the stored
// settings, without opening a window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/render/Window.h"
#include "host/store/Settings.h"

namespace gm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs chooseWindowOptions over a table of stored settings and flags, then checks the size and
// mode it picks, the error lines it logs and that the settings are unchanged. For each field a
// flag comes first, then a stored value if it is valid, then the default of 1280 x 720, windowed.
// The rows share one fixture, so each replaces the settings and clears the log before the call. A
// new row needs only an entry in the table.
struct Stored {
    const char* key;
    std::variant<std::int32_t, const char*> value;
};

struct Chosen {
    int width, height;
    bool fullscreen;
};

struct WindowCase {
    // Names the row in a failure message through SCOPED_TRACE.
    const char* what;
    std::vector<Stored> stored;
    // Width, height and fullscreen in that order; nullopt means the flag was not given, and {}
    // leaves all three out.
    WindowOverrides flags;
    Chosen chosen;
    const char* error;  // the one error line, or nullptr for none
};

class WindowOptionsTest : public HostFixture {
protected:
    // Replaces all settings rather than adding to them, so a key from the row before can't leak
    // into this one.
    void store(const std::vector<Stored>& values) {
        Settings& s = host().settings();
        s.deleteAll();
        for (const Stored& v : values) {
            // The type held picks the setter, so "1600" is stored as text and not as a number,
            // which the rows with text under a number's key depend on.
            if (const auto* i = std::get_if<std::int32_t>(&v.value)) {
                s.setInt(v.key, *i);
            } else {
                s.setString(v.key, std::get<const char*>(v.value));
            }
        }
    }
};

TEST_F(WindowOptionsTest, FlagsWinOverStoredSettingsAndBadStoredValuesFallBackToTheDefaultsWithOneLine) {
    // Fields are judged one by one. With 1600 x 900 fullscreen stored and flags of 1024 and
    // windowed, the width and mode come from the flags and the height of 900 from the store. The
    // limits themselves count as valid: 200 and 8192 are taken, 199 and 8193 are refused. A
    // refused field falls back alone, so a stored 100000 x 900 opens as 1280 x 900.
    const WindowCase cases[] = {
        {"nothing stored, no flags", {}, {}, {1280, 720, false}, nullptr},
        {"stored size and fullscreen",
         {{"window.width", 1600}, {"window.height", 900}, {"window.fullscreen", 1}},
         {},
         {1600, 900, true},
         nullptr},
        {"stored windowed", {{"window.fullscreen", 0}}, {}, {1280, 720, false}, nullptr},
        {"only the stored height", {{"window.height", 1000}}, {}, {1280, 1000, false}, nullptr},
        {"each flag wins on its own",
         {{"window.width", 1600}, {"window.height", 900}, {"window.fullscreen", 1}},
         {1024, std::nullopt, false},
         {1024, 900, false},
         nullptr},
        {"fullscreen flag over stored windowed",
         {{"window.fullscreen", 0}},
         {std::nullopt, std::nullopt, true},
         {1280, 720, true},
         nullptr},
        {"the smallest and largest sides",
         {{"window.width", 200}, {"window.height", 8192}},
         {},
         {200, 8192, false},
         nullptr},
        {"a bad stored value that a flag replaces is not used, so not reported",
         {{"window.width", 0}, {"window.fullscreen", 9}},
         {800, std::nullopt, false},
         {800, 720, false},
         nullptr},

        // Bad stored values: the default instead, one line for all of them.
        {"zero and negative sides",
         {{"window.width", 0}, {"window.height", -720}},
         {},
         {1280, 720, false},
         "window: ignoring the stored \"window.width\" = 0 (not 200..8192 pixels), \"window.height\" = -720 "
         "(not 200..8192 pixels); opening 1280 x 720, windowed"},
        {"absurd width, good height",
         {{"window.width", 100000}, {"window.height", 900}, {"window.fullscreen", 1}},
         {},
         {1280, 900, true},
         "window: ignoring the stored \"window.width\" = 100000 (not 200..8192 pixels); opening 1280 x 900, "
         "fullscreen"},
        {"just outside the range",
         {{"window.width", 199}, {"window.height", 8193}},
         {},
         {1280, 720, false},
         "window: ignoring the stored \"window.width\" = 199 (not 200..8192 pixels), "
         "\"window.height\" = 8193 (not 200..8192 pixels); opening 1280 x 720, windowed"},
        {"fullscreen neither 0 nor 1 reads as windowed",
         {{"window.fullscreen", 2}},
         {},
         {1280, 720, false},
         "window: ignoring the stored \"window.fullscreen\" = 2 (not 0 or 1); opening 1280 x 720, windowed"},
        {"text where a number belongs",
         {{"window.width", "1600"}, {"window.fullscreen", "yes"}},
         {},
         {1280, 720, false},
         "window: ignoring the stored \"window.width\" = \"1600\" (not 200..8192 pixels), "
         "\"window.fullscreen\" = \"yes\" (not 0 or 1); opening 1280 x 720, windowed"},
        {"text with line breaks and escape sequences, shown escaped and cut",
         {{"window.width", "1600\n\x1b[2J0123456789012345678901234567890123456789012345678901234567890"}},
         {},
         {1280, 720, false},
         "window: ignoring the stored \"window.width\" = "
         "\"1600\\x0a\\x1b[2J012345678901234567890123456789012345678901234567890...\" (not 200..8192 "
         "pixels); "
         "opening 1280 x 720, windowed"},
        {"a flag still wins next to a bad stored value",
         {{"window.width", -1}, {"window.height", 0}},
         {1024, std::nullopt, std::nullopt},
         {1024, 720, false},
         "window: ignoring the stored \"window.height\" = 0 (not 200..8192 pixels); opening 1024 x 720, "
         "windowed"},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        store(c.stored);
        // Comes after store and just before the call, so the error checks see only what
        // chooseWindowOptions logs for this row.
        clearLog();
        const WindowOptions o = chooseWindowOptions(host().settings(), c.flags, host().log());
        EXPECT_EQ(o.width, c.chosen.width);
        EXPECT_EQ(o.height, c.chosen.height);
        EXPECT_EQ(o.fullscreen, c.chosen.fullscreen);
        if (c.error) {
            // A plain string in ElementsAre means equality, so the entire line must match, and a
            // second line would fail as well.
            EXPECT_THAT(errors(), ElementsAre(c.error));
        } else {
            EXPECT_THAT(errors(), IsEmpty());
        }
        // Nothing the player stored is lost: the value waits there, as it was.
        for (const Stored& v : c.stored) {
            if (const auto* i = std::get_if<std::int32_t>(&v.value)) {
                // The fallback differs from the expected value on purpose: if a stored 0 had been
                // deleted, this would read 1 and fail instead of passing by chance.
                EXPECT_EQ(host().settings().getInt(v.key, *i + 1), *i) << v.key;
            } else {
                // Text must come back with its raw line breaks and escape characters; the escaping
                // and cutting apply to the log line alone.
                EXPECT_EQ(host().settings().getString(v.key), std::get<const char*>(v.value)) << v.key;
            }
        }
    }
}

}  // namespace
}  // namespace gm::test
