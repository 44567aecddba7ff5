// format-level: writes level files (assets/scenes/*.json, assets/templates/*.json) in the project's one
// layout (src/host/level/LevelFormat.h).
//
//   format-level [--check] [FILE or FOLDER ...]
//
// Folders are searched for *.json files; with no arguments, the assets folder of the source tree.
// Without --check every file not in the layout is rewritten in place; with --check nothing is written
// and each such file is named. Exit status: 0 all in the layout (or rewritten), 1 some file was not
// in the layout (--check), 2 a file could not be read, parsed or written (nothing of it is changed).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/core/TextFile.h"
#include "host/level/LevelFormat.h"
#include "host/level/LevelJson.h"
#include "host/level/LevelNames.h"

namespace fs = std::filesystem;

namespace {

// Writes beside the file and renames over it, so a failed write never leaves half a level.
bool writeText(const fs::path& file, const std::string& text) {
    const fs::path temp = file.string() + ".format-level";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout
                << "usage: format-level [--check] [FILE or FOLDER ...]  (default: " GRAVEMOOR_SOURCE_ASSETS
                   ")\n";
            return 0;
        } else {
            roots.emplace_back(arg);
        }
    }
    if (roots.empty()) roots.emplace_back(GRAVEMOOR_SOURCE_ASSETS);

    std::vector<fs::path> files;
    for (const fs::path& root : roots) {
        std::error_code ec;
        if (fs::is_directory(root, ec)) {
            for (const auto& e : fs::recursive_directory_iterator(root, ec))
                if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        } else {
            files.push_back(root);
        }
    }
    std::sort(files.begin(), files.end());

    int status = 0;
    for (const fs::path& file : files) {
        // The same limits as the game's (LevelLibrary.h): a file the game would refuse is not rewritten.
        std::string text, error;
        if (!gm::readTextFile(file, gm::level::kMaxLevelFileBytes, text, &error)) {
            std::cerr << gm::level::escaped(error) << "\n";
            status = 2;
            continue;
        }
        const std::optional<std::string> formatted = gm::formatLevelText(text, file.string(), &error);
        if (!formatted) {
            std::cerr << error << "\n";
            status = 2;
            continue;
        }
        if (*formatted == text) continue;
        if (check) {
            std::cout << gm::level::escaped(file.string())
                      << ": not in the level layout (tools/format-level rewrites it)\n";
            status = std::max(status, 1);
        } else if (!writeText(file, *formatted)) {
            std::cerr << gm::level::escaped(file.string()) << ": cannot be written\n";
            status = 2;
        } else {
            std::cout << "formatted " << gm::level::escaped(file.string()) << "\n";
        }
    }
    return status;
}
