// The level files' one layout: what the formatter writes, that it changes nothing but layout, and
// that every file the game ships is in it (a hand edit that breaks the layout fails here; running
// tools/format-level mends it).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/level/LevelFormat.h"
#include "host/level/LevelJson.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// Gives the formatted text, or an empty string after recording the failure. It uses EXPECT because
// the ASSERT macros return without a value and so cannot stand in a function that returns one; a
// test therefore runs on after a refusal, with "" to compare.
std::string format(const std::string& text) {
    std::string error;
    auto out = formatLevelText(text, "Test.json", &error);
    EXPECT_TRUE(out) << error;
    return out.value_or("");
}

// The 10000 brackets are never closed, yet the expected error is the depth limit and not a syntax
// error: the refusal has to come on the way down, before the end of the text is reached.
TEST(LevelLayout, RefusesWhatTheGameRefusesAndNeverRecursesDeep) {
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "[";
    std::string error;
    EXPECT_FALSE(formatLevelText(deep, "Deep.json", &error));
    EXPECT_EQ(error, "Deep.json: lists and objects nest more than 256 deep, the most a level file may");
    // The length 5 is needed to carry the NUL into the string; built from the pointer alone, it
    // would end there and hold just "{}". The reported byte counts from zero, so the NUL after two
    // braces is byte 2.
    EXPECT_FALSE(formatLevelText(std::string("{}\0{}", 5), "Nul.json", &error));
    EXPECT_EQ(error, "Nul.json: a NUL byte at byte 2 (a level file is text; nothing after a NUL is read)");
}

TEST(LevelLayout, WritesVectorsAndShortEntriesOnOneLineAndEveryObjectListEntryOnItsOwn) {
    const std::string text = R"({"objects": [{"components": [{"fields": {"size": [120,
        1,
        120]}, "type": "MeshFilter"}], "position": [0, -0.5, 0], "name": "Ground"},
        {"name": "Grave", "template": "PropGrave", "position": [1, 0, 2]}], "//": "a note"})";
    // Keys come out in the layout's order, not the input's: the note moves to the front, "name"
    // goes before "position", "type" before "fields", and "template" before "name". Ground opens
    // up because it holds a list of objects, while Grave, which has none, stays on one line.
    EXPECT_EQ(format(text), R"({
  "//": "a note",
  "objects": [
    {
      "name": "Ground",
      "position": [0, -0.5, 0],
      "components": [
        {"type": "MeshFilter", "fields": {"size": [120, 1, 120]}}
      ]
    },
    {"template": "PropGrave", "name": "Grave", "position": [1, 0, 2]}
  ]
}
)");
}

TEST(LevelLayout, BreaksWhatIsTooWideAndKeepsTheDesignersOrderOfFields) {
    // Fields stay in the written order (zeta before alpha); the component is too wide for one line.
    const std::string text =
        R"({"object": {"name": "Gun", "components": [{"type": "BasicLauncher", "fields": {
        "zeta": "a long text that makes this component too wide for one line of the file", "alpha": 1,
        "wired": {"method": "Fire", "target": {"ref": "x"}}}}]}})";
    // Lines break only as deep as they must: the component and its fields open up, but "wired",
    // itself two objects deep, still fits on one line.
    EXPECT_EQ(format(text), R"({
  "object": {
    "name": "Gun",
    "components": [
      {
        "type": "BasicLauncher",
        "fields": {
          "zeta": "a long text that makes this component too wide for one line of the file",
          "alpha": 1,
          "wired": {"method": "Fire", "target": {"ref": "x"}}
        }
      }
    ]
  }
}
)");
}

TEST(LevelLayout, ChangesOnlyTheLayoutAndIsStable) {
    // Reals keep the float the game reads (a machine-written 15.600000000000001 is 15.6f), stay reals,
    // whole numbers stay whole, text is kept byte for byte, empty lists and objects stay.
    const std::string text =
        R"({"objects": [{"name": "Grabstein \u00fc \"quoted\"", "position": [-15.600000000000001, 2.0, 3],
        "components": [], "children": []}], "//": "Gräber"})";
    const std::string once = format(text);
    // Formatting formatted text must give the same bytes, or a second run of the tool would change
    // files that are already in the layout.
    EXPECT_EQ(format(once), once);
    EXPECT_NE(once.find(R"("position": [-15.6, 2.0, 3])"), std::string::npos) << once;
    EXPECT_NE(once.find(R"("components": [])"), std::string::npos) << once;
    EXPECT_NE(once.find("Gräber"), std::string::npos) << once;

    std::string error;
    auto before = level::parseLevelJson(text, "a", &error);
    auto after = level::parseLevelJson(once, "b", &error);
    // Both results are dereferenced below, so a failed parse has to end the test here.
    ASSERT_TRUE(before && after) << error;
    const auto& a = (*before)["objects"][0];
    const auto& b = (*after)["objects"][0];
    EXPECT_EQ(a["name"], b["name"]);
    // The doubles differ, as -15.600000000000001 was rewritten as -15.6, so they are compared
    // after narrowing to float, where both give the same value.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<float>(a["position"][i].get<double>()),
                  static_cast<float>(b["position"][i].get<double>()));
    // Comparing values cannot tell 2.0 from 2, so the kind of number is checked separately.
    EXPECT_TRUE(b["position"][1].is_number_float());
    EXPECT_TRUE(b["position"][2].is_number_integer());
}

TEST(LevelLayout, RefusesWhatItCannotWriteWithoutLosingSomething) {
    struct Case {
        const char* text;
        // Only the beginning of the expected message, because a syntax error's line goes on with
        // the parser's own words.
        const char* error;
    };
    // An object in memory holds one value per key, so writing the first text back would lose "A"
    // or "B". The second text is 13 bytes long, and its error is at byte 14, just past the end.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "name": "B"}]})",
         "Test.json: the key \"name\" is given twice in one object"},
        {R"({"objects": [)", "Test.json: syntax error at byte 14"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(formatLevelText(c.text, "Test.json", &error)) << c.text;
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(LevelLayout, EveryShippedLevelFileIsInTheLayout) {
    // Found from this source file's own path, three folders above its directory, so the source
    // tree has to be present when the test runs.
    const fs::path assets = fs::path(__FILE__).parent_path() / "../../../assets";
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(assets)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        ++files;
        // Binary mode keeps line ends as they are on disk; translated ones could hide a difference
        // from the layout.
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        const auto formatted = formatLevelText(text.str(), e.path().string(), &error);
        // A file that is refused ends the test, since there is no text to compare; a file that is
        // merely out of layout is reported and the walk goes on to the next.
        ASSERT_TRUE(formatted) << error;
        // Compared inside EXPECT_TRUE so that a failure prints the file's path and the remedy
        // instead of two whole level files.
        EXPECT_TRUE(*formatted == text.str()) << e.path().lexically_relative(assets).string()
                                              << " is not in the level layout: run tools/format-level";
    }
    // Keeps the test from passing because the walk found next to nothing: at least four files must
    // have been checked.
    EXPECT_GT(files, 3);
}

}  // namespace
}  // namespace gm::test
