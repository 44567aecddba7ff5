// tools/format-level as a designer runs it: --check names what is off and writes nothing; without it
// the files off the layout are rewritten; a file it cannot read is named and left as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/RunGame.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// Runs the real program over a scratch level folder holding one tidy file, one off the layout and
// one cut short, then checks its exit status, its output and the files left on disk. The statuses
// expected are 0 when all is tidy, 1 when a checked file is off the layout and 2 when one cannot
// be read. Each test gets the folder built anew.
class FormatLevelTool : public ::testing::Test {
protected:
    FormatLevelTool() : dir_(fs::temp_directory_path() / ("gravemoor-format-" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "levels" / "templates");
        write("levels/Tidy.json",
              "{\n  \"objects\": [\n    {\"name\": \"A\", \"position\": [1, 2, 3]}\n  ]\n}\n");
        // Sits one folder down, so it is found only if the tool descends from levels.
        write("levels/templates/Messy.json", "{\"object\": {\"position\": [1,\n 2,\n 3], \"name\": \"B\"}}");
        write("levels/Broken.json", "{\"objects\": [");
    }
    ~FormatLevelTool() override { fs::remove_all(dir_); }

    // The temporary stream closes as the statement ends, so the text is written out before the
    // tool runs.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::string read(const std::string& name) { return readFile(dir_ / name); }
    GameRun run(std::vector<std::string> args) { return runProgram(FORMAT_LEVEL_BIN, args, dir_ / "run"); }

    fs::path dir_;
};

TEST_F(FormatLevelTool, CheckNamesWhatIsOffAndWritesNothing) {
    const std::string messy = read("levels/templates/Messy.json");
    GameRun r = run({"--check", (dir_ / "levels").string()});
    EXPECT_EQ(r.status, 2) << "a file that cannot be parsed outranks one that is only off the layout";
    EXPECT_NE(r.out.find("Messy.json: not in the level layout"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Tidy.json"), std::string::npos) << r.out;
    // The text is 13 characters long; counted from 1, byte 14 is where the input ends too soon.
    EXPECT_NE(r.err.find("Broken.json: syntax error at byte 14"), std::string::npos) << r.err;
    EXPECT_EQ(read("levels/templates/Messy.json"), messy);

    // Leaves Broken.json out, so the untidy template alone sets the status.
    r = run({"--check", (dir_ / "levels" / "Tidy.json").string(), (dir_ / "levels" / "templates").string()});
    EXPECT_EQ(r.status, 1);
}

TEST_F(FormatLevelTool, RewritesWhatIsOffAndLeavesWhatItCannotRead) {
    GameRun r = run({(dir_ / "levels").string()});
    EXPECT_EQ(r.status, 2);
    // The keys change order as well as the spacing: name now precedes position.
    EXPECT_EQ(read("levels/templates/Messy.json"),
              "{\n  \"object\": {\"name\": \"B\", \"position\": [1, 2, 3]}\n}\n");
    EXPECT_EQ(read("levels/Broken.json"), "{\"objects\": [");
    EXPECT_FALSE(fs::exists(dir_ / "levels" / "templates" / "Messy.json.format-level"))
        << "no temporary file left";

    // With the broken file gone, a clean check shows that the rewritten file satisfies the tool's
    // own layout.
    fs::remove(dir_ / "levels" / "Broken.json");
    r = run({"--check", (dir_ / "levels").string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(run({(dir_ / "levels" / "Missing.json").string()}).status, 2);
}

}  // namespace
}  // namespace gm::test
