// The gravemoor executable as a player or a script starts it: flags, exit codes, one-line errors.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/RunGame.h"
#include "host/core/Log.h"
#include "host/store/Settings.h"

namespace {

namespace fs = std::filesystem;

using Result = gm::test::GameRun;
using gm::test::readFile;
using gm::test::splitLines;

class ExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gravemoor-exe-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the game with `args`; `env` entries "NAME=value" are set, "NAME" alone is unset.
    // With stopAfter set, the child gets SIGTERM after that long if still running.
    Result run(std::vector<std::string> args, std::vector<std::string> env = {},
               std::optional<std::chrono::milliseconds> stopAfter = {}) {
        return gm::test::runGame(args, dir_, env, stopAfter);
    }
    std::string dataDirFlag() const { return "--data-dir=" + (dir_ / "data").string(); }
    fs::path dir_;
};

TEST_F(ExecutableTest, HeadlessRunOfSixtyFramesExitsCleanly) {
    Result r = run({"--headless", "--frames", "60", "--fixed-dt", "0.02", dataDirFlag()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.db")) << "the store is created and saved at quit";
}

TEST_F(ExecutableTest, HelpListsTheFlags) {
    Result r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* flag : {"--headless", "--frames", "--fixed-dt", "--seed", "--data-dir", "--log"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST_F(ExecutableTest, VersionIsOneLineAndStatusZero) {
    Result r = run({"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(splitLines(r.out).size(), 1u) << r.out;
    EXPECT_EQ(r.out.rfind("gravemoor ", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

// The terminal gets the lines asked for; the log file gets them all.
TEST_F(ExecutableTest, LogLevelPicksTheTerminalsLinesAndTheLogFileKeepsEvery) {
    struct Case {
        const char* level;
        bool infoShown;
    };
    for (const Case c : {Case{"info", true}, Case{"error", false}, Case{"none", false}}) {
        SCOPED_TRACE(c.level);
        const fs::path log = dir_ / (std::string(c.level) + ".log");
        Result r = run({"--headless", "--frames", "30", "--fixed-dt", "0.02", dataDirFlag(), "--log-level",
                        c.level, "--log=" + log.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("info: ") != std::string::npos, c.infoShown) << r.err;
        EXPECT_NE(readFile(log).find("info: "), std::string::npos);
    }
}

// `make install` to a prefix: the installed game finds the installed assets, not the source tree's,
// and the menu entry and icon are in place.
TEST_F(ExecutableTest, AnInstalledGameRunsFromItsPrefix) {
    const fs::path prefix = dir_ / "prefix";
    const std::string install = "cmake --install " + std::string(GRAVEMOOR_BUILD_DIR) + " --prefix " +
                                prefix.string() + " >" + (dir_ / "install.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << readFile(dir_ / "install.txt");
    for (const char* file :
         {"bin/gravemoor", "bin/gravemoor-board", "share/gravemoor/assets/scenes/index.json",
          "share/applications/gravemoor.desktop", "share/icons/hicolor/256x256/apps/gravemoor.png"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    const std::vector<std::string> args = {"--headless", "--frames", "30",
                                           "--fixed-dt", "0.02",     dataDirFlag()};
    const std::string game = (prefix / "bin" / "gravemoor").string();
    const Result r = gm::test::runProgram(game, args, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    // Without its installed launch scene it cannot start, though the source tree still has one.
    const fs::path launch = prefix / "share" / "gravemoor" / "assets" / "scenes" / "Launch.json";
    ASSERT_TRUE(fs::remove(launch));
    const Result missing = gm::test::runProgram(game, args, dir_);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find(launch.string()), std::string::npos) << missing.err;
}

TEST_F(ExecutableTest, BadArgumentsGiveOneLineNamingTheProblemAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--bogus"}, "--bogus"},
        {{"--headless", "--frames", "many"}, "--frames"},
        {{"--headless", "--frames", "0"}, "--frames"},
        {{"--headless", "--frames"}, "--frames"},
        {{"--headless", "--fixed-dt", "-1"}, "--fixed-dt"},
        {{"--headless", "--seed", "x"}, "--seed"},
        {{"--headless", "stray"}, "stray"},
        {{"--headless", "--log", "/nonexistent-folder/game.log"}, "--log"},
        {{"--headless", "--log", ""}, "--log: expects a name, not \"\""},
        {{"--headless", "--frames", "2", "--screenshot", ""}, "--screenshot: expects a name, not \"\""},
        {{"--headless", "--frames", "2", "--screenshot", "/dev/full"},
         "--screenshot: /dev/full: not a regular file"},
        {{"--headless", "--frames", "2", "--screenshot", "/nonexistent-folder/shot.png"},
         "the folder /nonexistent-folder does not exist"},
        {{"--headless", "--frames", "2", "--screenshot", "/"}, "--screenshot: /: is a folder"},
        {{"--headless", "--frames", "2", "--screenshot", "shot.png"}, "no picture to save with --headless"},
        {{"--headless", "--log-level", "loud"}, "--log-level"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        EXPECT_EQ(r.status, 2) << joined;
        auto errLines = splitLines(r.err);
        ASSERT_EQ(errLines.size(), 1u) << joined << "\n" << r.err;
        EXPECT_NE(errLines[0].find(c.named), std::string::npos) << errLines[0];
        EXPECT_EQ(errLines[0].rfind("gravemoor: ", 0), 0u) << errLines[0];
    }
}

TEST_F(ExecutableTest, NoDisplayWithoutHeadlessSaysSoInOneLine) {
    // The X11 driver is named so that no other video driver of the machine can step in.
    Result r = run({"--frames", "1"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(r.status, 2);
    auto errLines = splitLines(r.err);
    ASSERT_EQ(errLines.size(), 1u) << r.err;
    EXPECT_NE(errLines[0].find("--headless"), std::string::npos) << errLines[0];
}

TEST_F(ExecutableTest, WindowOpensOnARealDisplay) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // The display libraries SDL loads keep a few allocations to the end (D-Bus, X11); leaks of the
    // game itself are caught by the headless runs, which load none of them.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
                                std::string(GRAVEMOOR_BIN) + " --frames 30 " + dataDirFlag() + " 2>" +
                                (dir_ / "stderr").string();
    const int status = std::system(command.c_str());
    const std::string err = readFile(dir_ / "stderr");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    // Every line on the terminal is the game's own: the sound libraries' lines while they look for
    // a device (a machine without sound, as here, gets a dozen) are kept off it.
    for (const std::string& line : splitLines(err))
        EXPECT_TRUE(line.rfind("info: ", 0) == 0 || line.rfind("error: ", 0) == 0) << line;
}

// F11 switches between the window and the whole screen, and the choice is stored for the next launch.
TEST_F(ExecutableTest, F11SwitchesToTheWholeScreenAndBackAndIsRemembered) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // The second launch starts on the whole screen, as the first left it; one press takes it back.
    for (const auto& [presses, fullscreen] : {std::pair{1, 1}, {1, 0}, {2, 0}}) {
        SCOPED_TRACE(presses);
        std::string script;
        for (int i = 0; i < presses; ++i)
            script += std::to_string(0.2 + 0.3 * i) + " key down F11\n" + std::to_string(0.25 + 0.3 * i) +
                      " key up F11\n";
        std::ofstream(dir_ / "f11.txt") << script;
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
                                    std::string(GRAVEMOOR_BIN) + " --frames 45 --fixed-dt 0.02 " +
                                    dataDirFlag() + " --input-script=" + (dir_ / "f11.txt").string() + " 2>" +
                                    (dir_ / "stderr").string();
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir_ / "stderr");
        gm::Log log;
        const auto store = gm::Settings::open(dir_ / "data" / "settings.db", log);
        EXPECT_EQ(store->getInt("window.fullscreen", -1), fullscreen);
    }
}

TEST_F(ExecutableTest, DamagedSettingsAreSetAsideAndTheGameStillRuns) {
    fs::create_directories(dir_ / "data");
    { std::ofstream(dir_ / "data" / "settings.db") << "this is not a database, it is a zombie"; }
    const fs::path log = dir_ / "game.log";
    Result r =
        run({"--headless", "--frames", "3", "--fixed-dt", "0.02", dataDirFlag(), "--log", log.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string written = readFile(log);
    EXPECT_NE(written.find("error: Settings store"), std::string::npos) << written;
    EXPECT_NE(written.find("damaged-"), std::string::npos) << written;
    bool asideKept = false;
    for (auto& e : fs::directory_iterator(dir_ / "data"))
        if (e.path().filename().string().find("damaged-") != std::string::npos)
            asideKept = readFile(e.path()) == "this is not a database, it is a zombie";
    EXPECT_TRUE(asideKept) << "the damaged bytes are kept for the player";
}

TEST_F(ExecutableTest, StartSceneIsChosenByNameOrFileAndARefusedOneEndsWithStatusTwo) {
    const fs::path level = dir_ / "Yard.json";
    std::ofstream(level) << R"({"objects": [{"name": "Yard", "tag": "Wall", "position": [1, 2, 3],
        "children": [{"name": "Gate", "active": false}]}]})";
    const fs::path dump = dir_ / "dump.json";
    Result r = run({"--headless", "--frames", "2", "--fixed-dt", "0.02", dataDirFlag(), "--scene-file",
                    level.string(), "--dump", dump.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string written = readFile(dump);
    EXPECT_NE(written.find("\"path\": \"Yard/Gate\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"scene\": \"Yard\""), std::string::npos) << written;

    std::ofstream(dir_ / "Broken.json")
        << R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})";
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const std::vector<Case> cases = {
        {{"--scene-file", (dir_ / "Broken.json").string()}, "A: unknown component type \"NoSuchThing\""},
        {{"--scene-file", (dir_ / "Missing.json").string()}, "Missing.json: cannot be read"},
        {{"--scene", "Atlantis"}, "\"Atlantis\" is not in the scene list"},
        {{"--scene", "Launch", "--scene-file", level.string()}, "excludes"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "1", dataDirFlag()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result bad = run(args);
        EXPECT_EQ(bad.status, 2) << c.named;
        auto errLines = splitLines(bad.err);
        ASSERT_EQ(errLines.size(), 1u) << bad.err;
        EXPECT_NE(errLines[0].find(c.named), std::string::npos) << errLines[0];
    }
}

TEST_F(ExecutableTest, ScriptAndLogThatAreNotPlainFilesAreRefusedAtOnceInOneLine) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);  // no one ever opens the other end
    std::ofstream(dir_ / "late.txt") << "0.02 key down W\n1e300 key up W\n";
    struct Case {
        std::string flag;
        fs::path file;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"--input-script", "/dev/zero", "--input-script: /dev/zero: not a regular file"},
        {"--input-script", "/dev/urandom", "--input-script: /dev/urandom: not a regular file"},
        {"--input-script", dir_ / "pipe",
         "--input-script: " + (dir_ / "pipe").string() + ": not a regular file"},
        {"--input-script", dir_, "--input-script: " + dir_.string() + ": not a regular file"},
        {"--input-script", dir_ / "late.txt", "late.txt:2:1: a time cannot be later than 1000000 seconds"},
        {"--log", "/dev/zero", "--log: /dev/zero: not a regular file"},
        {"--log", dir_ / "pipe",
         "--log: " + (dir_ / "pipe").string() + ": cannot be written (No such device"},
        {"--log", dir_, "--log: " + dir_.string() + ": cannot be written (Is a directory)"},
    };
    for (const Case& c : cases) {
        // A stop after 20 s turns a hang into a failure instead of a stuck suite.
        Result r = run({"--headless", "--frames", "3", dataDirFlag(), c.flag, c.file.string()}, {},
                       std::chrono::seconds(20));
        EXPECT_EQ(r.status, 2) << c.named;
        const auto errLines = splitLines(r.err);
        ASSERT_EQ(errLines.size(), 1u) << r.err;
        EXPECT_EQ(errLines[0].rfind("gravemoor: ", 0), 0u) << errLines[0];
        EXPECT_NE(errLines[0].find(c.named), std::string::npos) << errLines[0];
    }
}

TEST_F(ExecutableTest, StoredBindingsOutOfRangeStillLetTheGameStart) {
    {
        gm::CapturingLogSink sink;
        gm::Log log;
        log.setSink(&sink);
        auto store = gm::Settings::open(dir_ / "data" / "settings.db", log);
        store->setString("input.bindings", R"({"axes": {"Mouse X": {"mouseScale": 1e999}}})");
        ASSERT_TRUE(store->save());
    }
    for (int launch = 0; launch < 2; ++launch) {
        Result r = run({"--headless", "--frames", "3", "--fixed-dt", "0.02", dataDirFlag()});
        EXPECT_EQ(r.status, 0) << r.err;
        const auto errLines = splitLines(r.err);
        ASSERT_EQ(errLines.size(), 1u) << r.err;
        EXPECT_NE(errLines[0].find("\"input.bindings\""), std::string::npos) << errLines[0];
        EXPECT_NE(errLines[0].find("default bindings"), std::string::npos) << errLines[0];
    }
}

TEST_F(ExecutableTest, TerminationSignalQuitsCleanly) {
    // Early or late in the start-up, the stop ends in a clean quit that saves the settings.
    Result r = run({"--headless", dataDirFlag()}, {}, std::chrono::milliseconds(600));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.db"));
}

TEST_F(ExecutableTest, ASecondStopSignalEndsTheGameAtOnce) {
    // As a player pressing Ctrl-C twice while the game is stuck in a long step: here the start-up
    // waits up to 2 s for a settings store another program holds locked. The first stop asks for a
    // clean quit once that step is over; the second ends the game at once.
    ASSERT_EQ(run({"--headless", "--frames", "1", dataDirFlag()}).status, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "data" / "settings.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string script =
        "\"$0\" --headless " + dataDirFlag() +
        " & pid=$!; sleep 1; kill -TERM $pid; sleep 0.3; kill -TERM $pid; wait $pid; echo $?";
    Result r = gm::test::runProgram("/bin/sh", {"-c", script, GRAVEMOOR_BIN}, dir_);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(r.out, std::to_string(128 + SIGTERM) + "\n") << r.err;
}

}  // namespace
