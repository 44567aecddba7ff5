// The layers, read from the includes: game code (every folder of src/ but host) includes no header of
// the host's libraries, directly or through a host header that does; the host includes no game header.
// The build keeps those libraries' include paths private to the host, but Debian puts many of their
// headers (sqlite3.h, httplib.h, AL/, GL/, epoxy/, SDL2/) straight into /usr/include, where every
// target finds them. Each finding names the file and line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace gm::test {
namespace {

namespace fs = std::filesystem;

struct Finding {
    std::string file;  // relative to the root, e.g. "src/weapons/Gun.cpp"
    int line;          // from 1
    std::string what;
};

// The libraries only the host may include, by the include's spelling (with or without their folder).
struct HostLibrary {
    const char* name;
    std::regex spelling;
};

const std::vector<HostLibrary>& hostLibraries() {
    static const std::vector<HostLibrary> list = {
        {"SDL2", std::regex(R"(^(SDL2/)?SDL(_\w+)?\.h$)")},
        {"Bullet", std::regex(R"(^(bullet/)?((LinearMath|Bullet\w*)/.*|bt\w+\.h)$)")},
        {"Recast/Detour", std::regex(R"(^(recastnavigation/.*|(Recast|Detour)\w*\.h|DebugDraw\.h)$)")},
        {"OpenGL/epoxy", std::regex(R"(^(epoxy|GL|GLES\d*|EGL|KHR)/.*$)")},
        {"OpenAL", std::regex(R"(^(AL/.*|(al|alc|alext|efx)\.h)$)")},
        {"cpp-httplib", std::regex(R"(^httplib\.h$)")},
        {"SQLite", std::regex(R"(^sqlite3(ext)?\.h$)")},
        {"stb", std::regex(R"(^(stb/.*|stb_\w+\.h)$)")},
        {"Dear ImGui", std::regex(R"(^(imgui/.*|(imgui\w*|imconfig|imstb_\w+)\.h)$)")},
        {"OpenSSL", std::regex(R"(^openssl/.*$)")},
    };
    return list;
}

const char* hostLibraryOf(const std::string& spelling) {
    for (const HostLibrary& l : hostLibraries())
        if (std::regex_match(spelling, l.spelling)) return l.name;
    return nullptr;
}

struct Include {
    int line;
    std::string spelling;  // between the quotes or brackets
    bool quoted;
};

// Every #include of a file, outside comments. Conditional compilation is not followed: a layer
// break under #if is still a layer break.
std::vector<Include> includesOf(const fs::path& file) {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    bool inComment = false;
    for (int number = 1; std::getline(in, text); ++number) {
        std::string code;  // the line without its comments
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (inComment) {
                if (text.compare(i, 2, "*/") == 0) inComment = false, ++i;
            } else if (text.compare(i, 2, "/*") == 0) {
                inComment = true, ++i;
            } else if (text.compare(i, 2, "//") == 0) {
                break;
            } else {
                code += text[i];
            }
        }
        std::smatch m;
        if (std::regex_search(code, m, directive)) out.push_back({number, m[2].str(), m[1].str() == "\""});
    }
    return out;
}

class LayerCheck {
public:
    explicit LayerCheck(fs::path root) : root_(std::move(root)), src_(root_ / "src"), host_(src_ / "host") {
        for (const auto& entry : fs::directory_iterator(src_))
            if (entry.is_directory() && entry.path() != host_)
                gameFolders_.insert(entry.path().filename().string());
    }

    std::vector<Finding> run() {
        std::vector<Finding> out;
        for (const auto& entry : fs::recursive_directory_iterator(src_)) {
            if (!entry.is_regular_file() || !isSource(entry.path())) continue;
            ++filesRead_;
            const bool inHost = within(entry.path(), host_);
            for (const Include& inc : includesOf(entry.path())) {
                const std::optional<std::string> what =
                    inHost ? hostBreak(entry.path(), inc) : gameBreak(entry.path(), inc);
                if (what) out.push_back({relative(entry.path()), inc.line, *what});
            }
        }
        return out;
    }

    int filesRead() const { return filesRead_; }

private:
    static bool isSource(const fs::path& p) {
        static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp"};
        return kExtensions.count(p.extension().string()) > 0;
    }
    static bool within(const fs::path& p, const fs::path& folder) {
        const fs::path rel = p.lexically_normal().lexically_relative(folder);
        return !rel.empty() && *rel.begin() != "..";
    }
    std::string relative(const fs::path& p) const { return p.lexically_relative(root_).generic_string(); }

    // A quoted include the project has: next to the including file first, then from src/.
    std::optional<fs::path> projectFile(const fs::path& from, const Include& inc) const {
        if (!inc.quoted) return std::nullopt;
        for (const fs::path& candidate : {from.parent_path() / inc.spelling, src_ / inc.spelling})
            if (fs::is_regular_file(candidate)) return candidate.lexically_normal();
        return std::nullopt;
    }

    std::optional<std::string> gameBreak(const fs::path& file, const Include& inc) {
        const std::string shown = inc.quoted ? "\"" + inc.spelling + "\"" : "<" + inc.spelling + ">";
        const std::optional<fs::path> own = projectFile(file, inc);
        if (!own) {
            if (const char* library = hostLibraryOf(inc.spelling))
                return "game code includes " + shown + " (" + library + "), which only the host may use";
            return std::nullopt;
        }
        if (!within(*own, host_)) return std::nullopt;
        if (const std::optional<std::string> via = libraryBehind(*own))
            return "game code includes " + shown + ", a host header that brings in " + *via;
        return std::nullopt;
    }

    std::optional<std::string> hostBreak(const fs::path& file, const Include& inc) const {
        const std::string shown = inc.quoted ? "\"" + inc.spelling + "\"" : "<" + inc.spelling + ">";
        const std::string first = fs::path(inc.spelling).begin()->string();
        const std::optional<fs::path> own = projectFile(file, inc);
        if (gameFolders_.count(first) > 0 || (own && !within(*own, host_)))
            return "the host includes " + shown + ", a game header: the host must not know the game";
        return std::nullopt;
    }

    // The first host-library include a host header makes, itself or through the host headers it
    // includes; nothing when it makes none.
    std::optional<std::string> libraryBehind(const fs::path& header) {
        if (auto it = behind_.find(header); it != behind_.end()) return it->second;
        behind_[header] = std::nullopt;  // an include cycle ends here
        std::optional<std::string> found;
        for (const Include& inc : includesOf(header)) {
            const std::optional<fs::path> own = projectFile(header, inc);
            if (!own) {
                if (const char* library = hostLibraryOf(inc.spelling))
                    found = "<" + inc.spelling + "> (" + library + ") at " + relative(header) + ":" +
                            std::to_string(inc.line);
            } else if (within(*own, host_)) {
                found = libraryBehind(*own);
            }
            if (found) break;
        }
        return behind_[header] = found;
    }

    fs::path root_, src_, host_;
    std::set<std::string> gameFolders_;
    std::map<fs::path, std::optional<std::string>> behind_;
    int filesRead_ = 0;
};

std::string report(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) out += f.file + ":" + std::to_string(f.line) + ": " + f.what + "\n";
    return out;
}

TEST(Layering, GameCodeUsesOnlyTheHostAndTheHostKnowsNoGameHeader) {
    LayerCheck check(GRAVEMOOR_SOURCE_DIR);
    const std::vector<Finding> findings = check.run();
    EXPECT_GT(check.filesRead(), 100) << "the source tree was not found under " GRAVEMOOR_SOURCE_DIR;
    EXPECT_TRUE(findings.empty()) << report(findings);
}

// A small tree with one game source and one host source, each include on its own line: the check
// must flag exactly the lines marked, with their library or reason.
TEST(Layering, EveryKindOfLayerBreakIsFoundAtItsLine) {
    struct Case {
        bool inHost;
        const char* line;
        const char* flagged;  // a part of the finding's text; nullptr when the line is fine
    };
    const Case cases[] = {
        {false, "#include <SDL.h>", "(SDL2)"},
        {false, "#include <SDL2/SDL_events.h>", "(SDL2)"},
        {false, "#include <btBulletDynamicsCommon.h>", "(Bullet)"},
        {false, "#include \"LinearMath/btVector3.h\"", "(Bullet)"},
        {false, "#include <DetourCrowd.h>", "(Recast/Detour)"},
        {false, "#include <recastnavigation/Recast.h>", "(Recast/Detour)"},
        {false, "#include <epoxy/gl.h>", "(OpenGL/epoxy)"},
        {false, "#include <GL/gl.h>", "(OpenGL/epoxy)"},
        {false, "#include <AL/al.h>", "(OpenAL)"},
        {false, "#include <httplib.h>", "(cpp-httplib)"},
        {false, "#include <sqlite3.h>", "(SQLite)"},
        {false, "#include <stb_image_write.h>", "(stb)"},
        {false, "#include <imgui.h>", "(Dear ImGui)"},
        {false, "  #  include <openssl/sha.h>", "(OpenSSL)"},
        {false, "#include \"host/physics/Bodies.h\"",
         "<btBulletDynamicsCommon.h> (Bullet) at src/host/physics/Glue.h:2"},
        {false, "#include \"host/core/Host.h\"", nullptr},
        {false, "#include \"core/Score.h\"", nullptr},
        {false, "#include \"Score.h\"", nullptr},  // next to the file: the game's own
        {false, "#include <glm/glm.hpp>", nullptr},
        {false, "#include <nlohmann/json.hpp>", nullptr},
        {false, "#include <vector>", nullptr},
        {false, "// #include <SDL.h>", nullptr},
        {false, "/* #include <sqlite3.h> */ int x;", nullptr},
        {true, "#include \"core/Score.h\"", "a game header"},
        {true, "#include \"weapons/Gun.h\"",
         "a game header"},  // the folder is the game's, even if the file is not there yet
        {true, "#include \"../../core/Score.h\"", "a game header"},
        {true, "#include <core/Score.h>", "a game header"},
        {true, "#include \"host/core/Host.h\"", nullptr},
        {true, "#include <SDL.h>", nullptr},
        {true, "#include <btBulletDynamicsCommon.h>", nullptr},
    };

    const fs::path root = fs::temp_directory_path() / ("gravemoor-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("src/core/Score.h", "#pragma once\n");
    fs::create_directories(root / "src/weapons");
    write("src/host/core/Host.h", "#pragma once\n#include <vector>\n");
    write("src/host/physics/Glue.h", "#pragma once\n#include <btBulletDynamicsCommon.h>\n");
    write("src/host/physics/Bodies.h",
          "#pragma once\n#include \"host/core/Host.h\"\n#include \"host/physics/Glue.h\"\n");
    std::string game = "// game\n", host = "// host\n";
    std::map<std::pair<std::string, int>, const char*> expected;
    int gameLine = 1, hostLine = 1;
    for (const Case& c : cases) {
        std::string& text = c.inHost ? host : game;
        const int line = c.inHost ? ++hostLine : ++gameLine;
        text += std::string(c.line) + "\n";
        if (c.flagged)
            expected[{c.inHost ? "src/host/audio/Mixer.cpp" : "src/core/Score.cpp", line}] = c.flagged;
    }
    write("src/core/Score.cpp", game);
    write("src/host/audio/Mixer.cpp", host);

    const std::vector<Finding> findings = LayerCheck(root).run();
    std::map<std::pair<std::string, int>, std::string> found;
    for (const Finding& f : findings) found[{f.file, f.line}] = f.what;
    for (const auto& [where, part] : expected) {
        SCOPED_TRACE(where.first + ":" + std::to_string(where.second));
        ASSERT_EQ(found.count(where), 1u) << "not flagged; found:\n" << report(findings);
        EXPECT_NE(found[where].find(part), std::string::npos) << found[where];
    }
    EXPECT_EQ(found.size(), expected.size()) << report(findings);
    fs::remove_all(root);
}

}  // namespace
}  // namespace gm::test
