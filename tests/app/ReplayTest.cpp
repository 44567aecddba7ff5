// A scripted run of BigScene recorded through the real executable (--record) and played again
// (--replay): the replay ends in the recorded state, hash for hash, without touching the player's
// store; one changed event ends it elsewhere, and a damaged recording is refused at start.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"

namespace {

namespace fs = std::filesystem;
using gm::test::GameRun;
using gm::test::readFile;
using gm::test::runGame;
using nlohmann::json;

// START, a walk forward, a turn, the trigger held through a magazine, a reload, a jump and a strafe.
constexpr const char* kScript =
    "0.50 mouse move 640 300\n0.55 mouse down Left\n0.60 mouse up Left\n"
    "1.00 key down W\n2.60 key up W\n"
    "2.70 mouse motion 240 -15\n"
    "2.90 mouse down Left\n5.20 mouse up Left\n"
    "5.40 key down R\n5.45 key up R\n"
    "6.00 key down Space\n6.05 key up Space\n"
    "6.20 key down A\n7.00 key up A\n";
// The last event of kScript falls at 7.00 s, which is frame 350, so 50 frames remain for its
// effects to settle into the final state. The recording must then report exactly this count as its
// frames entry, [[400, 0.02]]; a change here has to be made there too.
constexpr int kFrames = 400;  // 8 s at 0.02 s
// From where a player starts, at the first launch: the loading card, the name prompt's offered name
// confirmed, START, a walk.
constexpr const char* kFirstLaunch =
    "0.60 key down Return\n0.65 key up Return\n1.20 key down Return\n1.25 key up Return\n"
    "1.60 key down Return\n1.65 key up Return\n1.90 key down W\n2.40 key up W\n";

// Gives each test its own folder, in which a recording is made first and replayed after. Both
// helpers use fixed file names there, so the recorder's data, hash and dump must stay apart from
// the replay's: the recorder plays on "data", the replay on "replay-data", and that is what lets a
// test see whether a replay wrote a store of its own.
class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id together keep tests apart that run at the same time
        // in separate processes.
        dir_ = fs::temp_directory_path() /
               ("gravemoor-replay-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                std::to_string(::getpid()));
        // A run that was killed never reaches TearDown, and process ids come round again, so
        // leftovers are cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The scripted run (BigScene by a player who chose a name, unless `fromLaunch`: a first launch from
    // where a player starts), recorded; its state hash.
    std::string record(const fs::path& recording, const std::string& script = kScript, int frames = kFrames,
                       bool fromLaunch = false) {
        if (!fromLaunch) gm::test::nameThePlayer(dir_ / "data");
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(dir_ / "input.txt") << script;
        // The fixed frame time and seed make the run repeatable from one test run to the next. A
        // replay is given neither, nor the scene: it has to take them from the recording.
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         std::to_string(frames),
                                         "--fixed-dt",
                                         "0.02",
                                         "--seed",
                                         "7",
                                         "--data-dir=" + (dir_ / "data").string(),
                                         "--input-script=" + (dir_ / "input.txt").string(),
                                         "--record=" + recording.string(),
                                         "--state-hash=" + (dir_ / "recorded.hash").string(),
                                         "--dump=" + (dir_ / "recorded.json").string()};
        if (!fromLaunch) args.insert(args.end(), {"--scene", "BigScene"});
        const GameRun r = runGame(args, dir_);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void. After a failure the function goes on, so callers check the returned hash
        // themselves.
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(dir_ / "recorded.hash");
    }
    // What one replay left behind: its process result, the hash file's text with its newline, and
    // the log's text. The texts are empty when the file does not exist.
    struct Replayed {
        GameRun run;
        std::string hash;
        std::string log;
    };
    // Plays a recording and collects its traces without judging them. The exit status is left to
    // the caller, since a replay that ends in another state is expected to return 1.
    Replayed replay(const fs::path& recording) {
        const fs::path log = dir_ / "replay.log";
        fs::remove(log);
        Replayed out;
        out.run = runGame({"--replay=" + recording.string(), "--data-dir=" + (dir_ / "replay-data").string(),
                           "--state-hash=" + (dir_ / "replayed.hash").string(), "--log=" + log.string(),
                           "--dump=" + (dir_ / "replayed.json").string()},
                          dir_);
        // An empty hash stands for a missing file and can never equal a recorded one, which has 17
        // characters.
        out.hash = fs::exists(dir_ / "replayed.hash") ? readFile(dir_ / "replayed.hash") : "";
        out.log = fs::exists(log) ? readFile(log) : "";
        return out;
    }
    fs::path dir_;
};

TEST_F(ReplayTest, TheReplayOfARecordedRunEndsInTheRecordedStateAndLeavesTheStoreAlone) {
    const fs::path recording = dir_ / "run.replay";
    const std::string recorded = record(recording);
    ASSERT_EQ(recorded.size(), 17u) << "16 hex digits and a newline: " << recorded;

    const json file = json::parse(readFile(recording));
    EXPECT_EQ(file.at("seed"), 7);
    EXPECT_EQ(file.at("scene"), "BigScene");
    // Each entry is a count and a frame length, so 400 equal frames fold into one pair.
    EXPECT_EQ(file.at("frames"), json::parse("[[400, 0.02]]"));
    EXPECT_EQ(file.at("stateHash").get<std::string>() + "\n", recorded);
    // The script has 14 lines, one event each. The bound is a minimum because a recording may hold
    // events the script did not ask for, such as the "size" event in the window test.
    EXPECT_GE(file.at("events").size(), 14u) << "every scripted event, as the input system took it";
    const json settings = file.at("settings");
    // The search is in the compact text of dump(), which puts no spaces after commas; the pattern
    // must have none either.
    EXPECT_NE(settings.dump().find(R"(["UsernameKey","Tester"])"), std::string::npos) << settings;
    EXPECT_EQ(settings.dump().find("Board"), std::string::npos) << "no board address or code in a replay";

    // The run did something a replay could get wrong: it walked, turned and fired.
    const gm::test::Dump dump(json::parse(readFile(dir_ / "recorded.json")));
    // The player starts at z = -8, so this asks for more than one metre forward.
    EXPECT_GT(dump.position("Player", 2), -7.0f);
    EXPECT_NE(dump.yaw("Player"), 0.0f);

    const Replayed again = replay(recording);
    EXPECT_EQ(again.run.status, 0) << again.run.err << again.log;
    EXPECT_EQ(again.hash, recorded);
    // The game makes its own comparison with the stateHash in the recording; this checks that
    // verdict as well as the test's.
    EXPECT_NE(again.log.find("replay: the state at the end is the recorded one"), std::string::npos)
        << again.log;
    EXPECT_EQ(gm::test::unexpectedErrors(again.log), "");
    EXPECT_FALSE(fs::exists(dir_ / "replay-data" / "settings.db"))
        << "a replay plays on a copy of the settings";
    EXPECT_FALSE(fs::exists(dir_ / "replay-data" / "board.db")) << "a replay never reaches the board";
}

TEST_F(ReplayTest, AFirstLaunchWithTheOfferedNameReplaysToTheRecordedState) {
    const fs::path recording = dir_ / "first.replay";
    // 150 frames are 3 s, and the last key goes up at 2.40 s. The true leaves out both the stored
    // name and --scene, so the run meets the name prompt.
    const std::string recorded = record(recording, kFirstLaunch, 150, true);
    const gm::test::Dump dump(json::parse(readFile(dir_ / "recorded.json")));
    EXPECT_TRUE(dump.fields("HUD", "MyPauseMenu").at("gamestarted").get<bool>())
        << "the run got past the prompt";
    // The offered name is drawn anew in the replay; the state hash leaves it out.
    const Replayed again = replay(recording);
    EXPECT_EQ(again.run.status, 0) << again.log;
    EXPECT_EQ(again.hash, recorded);
    const gm::test::Dump replayed(json::parse(readFile(dir_ / "replayed.json")));
    // Compared without a tolerance: the same steps must give the same number.
    EXPECT_EQ(replayed.position("Player", 2), dump.position("Player", 2));
}

TEST_F(ReplayTest, ASessionInARealWindowAtItsOwnPaceReplaysHeadless) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // This run gets no --fixed-dt, so frame lengths vary and the stretch of the script that fits
    // in 150 frames depends on the machine. Nothing below may rely on a particular event having
    // been played.
    gm::test::nameThePlayer(dir_ / "data");
    std::ofstream(dir_ / "input.txt") << kScript;
    const fs::path recording = dir_ / "window.replay";
    // The display libraries SDL loads keep a few allocations to the end (ExecutableTest).
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1920x1080x24' " + std::string(GRAVEMOOR_BIN) +
        " --scene BigScene --frames 150 --seed 7 --width 1600 --height 900 --data-dir=" +
        (dir_ / "data").string() + " --input-script=" + (dir_ / "input.txt").string() +
        " --record=" + recording.string() + " 2>" + (dir_ / "stderr").string();
    // system() returns a wait status, not the exit code, so it has to be taken apart before it is
    // compared.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir_ / "stderr");
    const json file = json::parse(readFile(recording));
    EXPECT_GT(file.at("frames").size(), 1u) << "frames as long as the machine made them";
    // The replay is not told the window's size on its command line; it has to come from this
    // event.
    EXPECT_EQ(file.at("events").at(0), json::parse(R"([0, "size", 1600, 900])"));

    const Replayed again = replay(recording);
    EXPECT_EQ(again.run.status, 0) << again.log;
    // The hash file ends in a newline and the recording's field does not, so only the 16 digits
    // are compared.
    EXPECT_EQ(again.hash.substr(0, 16), file.at("stateHash").get<std::string>());
}

TEST_F(ReplayTest, OneChangedEventEndsTheReplayElsewhere) {
    const fs::path recording = dir_ / "run.replay";
    const std::string recorded = record(recording);
    json file = json::parse(readFile(recording));
    // The turn a little smaller: the mouse moved 200 pixels, not 240.
    bool changed = false;
    for (json& e : file.at("events")) {
        // The kind is tested first because other events are shorter: a "size" event has four
        // elements, and at(4) on it would throw.
        if (e.at(1) == "pointer" && e.at(4) == 240) {
            e.at(4) = 200;
            changed = true;
            break;
        }
    }
    ASSERT_TRUE(changed) << "the recording holds the turn";
    // The edited copy keeps the old stateHash, so the replay has something to disagree with.
    const fs::path edited = dir_ / "edited.replay";
    std::ofstream(edited) << file.dump();

    const Replayed again = replay(edited);
    // Status 1 means the replay was played and ended differently; a recording refused at start
    // gives 2.
    EXPECT_EQ(again.run.status, 1);
    // Without this, an empty hash from a replay that never finished would pass as "different"
    // below.
    ASSERT_EQ(again.hash.size(), 17u);
    EXPECT_NE(again.hash, recorded);
    EXPECT_NE(again.log.find("error: replay: the state at the end is " + again.hash.substr(0, 16) +
                             ", not the recorded " + recorded.substr(0, 16)),
              std::string::npos)
        << again.log;
}

TEST_F(ReplayTest, ADamagedRecordingIsRefusedAtStartWithTheReasonAndFlagsThatWouldChangeItAreRefused) {
    const fs::path bad = dir_ / "bad.replay";
    // The key number 9999 is what the refusal is about. The message calls this only event "event
    // 1", so events are counted from one there.
    std::ofstream(bad) << R"({"game": "gravemoor replay", "version": 1, "seed": 7, "scene": "BigScene",
        "sceneFile": "", "settings": [], "frames": [[10, 0.02]], "events": [[3, "key", 9999, true]],
        "stateHash": "0123456789abcdef"})";
    const GameRun r = runGame({"--replay=" + bad.string()}, dir_);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("gravemoor: --replay: " + bad.string() + ": event 1 (key): the key expects"),
              std::string::npos)
        << r.err;
    // A recording that could not be kept is refused before anything is played.
    const GameRun nowhere =
        runGame({"--headless", "--frames", "5", "--record=" + (dir_ / "none" / "x.replay").string()}, dir_);
    // SetUp made the folder afresh, so "none" does not exist and the recording cannot be created
    // in it.
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_NE(nowhere.err.find("gravemoor: --record: "), std::string::npos) << nowhere.err;
    // The seed belongs to the recording, so giving another is refused. The recording is the
    // damaged one, yet the message expected is the one about the flags.
    const GameRun both = runGame({"--replay=" + bad.string(), "--seed", "3"}, dir_);
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("excludes"), std::string::npos) << both.err;
}

}  // namespace
