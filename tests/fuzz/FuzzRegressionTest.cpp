// The fuzz targets' bodies (fuzz/FuzzTargets.h) in the normal suite: every input a fuzzer once crashed
// (fuzz/regressions/<target>/) and every seed runs clean. A broken promise aborts the test with the
// target's line on stderr, after the line naming the input.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "fixtures/RunGame.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = GRAVEMOOR_SOURCE_DIR;

struct Target {
    const char* name;
    void (*body)(std::string_view);
    std::vector<fs::path> seeds;  // folders whose files are its seeds, as fuzz/run gathers them
};

const std::vector<Target>& targets() {
    static const std::vector<fs::path> levels = {kRoot / "assets/scenes", kRoot / "assets/templates",
                                                 kRoot / "tests/fixtures/scenes/assets/scenes",
                                                 kRoot / "tests/fixtures/dump", kRoot / "tests/player"};
    static const std::vector<Target> list = {
        {"level_parse", fuzz::levelParse, levels},
        {"level_build", fuzz::levelBuild, levels},
        {"input_script", fuzz::inputScript, {kRoot / "fuzz/seeds/input_script"}},
        {"url_escape", fuzz::urlEscape, {kRoot / "fuzz/seeds/url_escape"}},
    };
    return list;
}

// The regular files directly in `dir` (not its open/ folder of findings still to mend), sorted.
std::vector<fs::path> filesIn(const fs::path& dir, bool levelFilesOnly) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().extension() == ".md") continue;
        if (levelFilesOnly && e.path().extension() != ".json") continue;
        out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void runAll(const Target& t, const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        std::fprintf(stderr, "%s: %s\n", t.name, file.string().c_str());
        t.body(readFile(file));
    }
}

TEST(FuzzRegressionTest, SavedCrashInputsRunClean) {
    for (const Target& t : targets()) runAll(t, filesIn(kRoot / "fuzz/regressions" / t.name, false));
}

TEST(FuzzRegressionTest, SeedsRunClean) {
    for (const Target& t : targets()) {
        std::size_t count = 0;
        for (const fs::path& dir : t.seeds) {
            const std::vector<fs::path> files = filesIn(dir, std::string_view(t.name).starts_with("level_"));
            runAll(t, files);
            count += files.size();
        }
        EXPECT_GE(count, 3u) << t.name << ": its seeds were not found";
    }
}

}  // namespace
}  // namespace gm::test
