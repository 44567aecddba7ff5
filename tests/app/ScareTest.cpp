// The scares through the real executable, in BigScene as it ships: START sets the camera's twirl
// rolling with its opening effect, and a jump scare shows the level's scare picture, which the
// player's comfort settings skip or fade.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ambience/Comfort.h"
#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"

namespace {

namespace fs = std::filesystem;
using gm::test::Dump;
using gm::test::Played;
using nlohmann::json;

constexpr const char* kCamera = "Player/PlayerController";
constexpr const char* kPicture = "Scares/ScarePicture/JumpScare";
constexpr const char* kStart = "0.30 key down Return\n0.35 key up Return\n";

fs::path scratch(const std::string& what) {
    return fs::temp_directory_path() / ("gravemoor-scare-" + what + std::to_string(::getpid()));
}

// The opening effect seen in the dump: the twirl's angle off 0, or the camera's field of view off
// the 65 degrees the level gives it.
bool openingPlays(const Dump& d) {
    return d.fields(kCamera, "Twirl").value("angle", 0.0f) != 0 ||
           d.fields(kCamera, "Camera").value("fieldOfView", 65.0f) != 65;
}

// BigScene headless for 0.65 s with `script` under `seed`: the dump at exit.
std::optional<Dump> playSeeded(const std::string& script, int seed) {
    const fs::path folder = scratch("seed" + std::to_string(seed));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "input.txt") << script;
    gm::test::nameThePlayer(folder / "data");
    const gm::test::GameRun r = gm::test::runGame(
        {"--headless", "--scene", "BigScene", "--frames", "33", "--fixed-dt", "0.02", "--seed",
         std::to_string(seed), "--data-dir=" + (folder / "data").string(),
         "--input-script=" + (folder / "input.txt").string(), "--dump=" + (folder / "dump.json").string()},
        folder);
    EXPECT_EQ(r.status, 0) << r.err;
    std::optional<Dump> dump;
    if (fs::exists(folder / "dump.json")) dump.emplace(json::parse(gm::test::readFile(folder / "dump.json")));
    fs::remove_all(folder);
    return dump;
}

TEST(ScareTest, StartSetsTheTwirlRollingWithItsOpeningEffect) {
    // 0.3 s after START: a twirl at 30 degrees or the stretch at 90, whichever the opening drew; a
    // third of the draws play nothing, so a few seeds are tried (all quiet: one chance in 700).
    // Without START nothing twists the picture.
    int opened = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const std::optional<Dump> idle = playSeeded("", seed);
        ASSERT_TRUE(idle);
        EXPECT_FALSE(openingPlays(*idle));
        const std::optional<Dump> started = playSeeded(kStart, seed);
        ASSERT_TRUE(started);
        EXPECT_TRUE(started->fields("HUD", "MyPauseMenu").value("gamestarted", false));
        opened += openingPlays(*started);
    }
    EXPECT_GT(opened, 0) << "no opening effect under any seed: START no longer reaches Twirl.StartTwirl";
}

// BigScene with a timeline that sets off the camera's jump scare 1 s in.
fs::path sceneWithAScare(const fs::path& folder) {
    return gm::test::writtenLevel(folder, "Scare.json", [](json& scene) {
        scene.at("objects").push_back({{"name", "ScareNow"},
                                       {"components",
                                        {{{"type", "Timeline"},
                                          {"fields",
                                           {{"calls",
                                             {{{"target", {{"path", kCamera}}},
                                               {"component", "Twirl"},
                                               {"method", "JumpScare"},
                                               {"time", 1.0}}}}}}}}}});
    });
}

TEST(ScareTest, AJumpScareShowsThePictureUnlessScaresAreOffAndFadesItWithReduceFlashing) {
    const fs::path folder = scratch("picture");
    fs::remove_all(folder);
    const fs::path scene = sceneWithAScare(folder);
    const struct {
        const char* what;
        const char* key;  // comfort setting stored on, or none
        bool shown;
        bool fading;  // the picture part-way opaque, 0.06 s in
    } cases[] = {
        {"as it ships", nullptr, true, false},
        {"no jump scares", game::comfort::kNoJumpScaresKey.data(), false, false},
        {"reduce flashing", game::comfort::kReduceFlashingKey.data(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = folder / (std::string("data-") + c.what);
        fs::create_directories(data);
        if (c.key) gm::test::storeInt(data, c.key, 1);
        const Played run = gm::test::play("", "picture", 1.1, scene, data);
        ASSERT_TRUE(run.dump);
        EXPECT_EQ(run.dump->active(kPicture), c.shown);
        const float alpha = run.dump->fields(kPicture, "UI.Image").at("colour").at(3).get<float>();
        if (c.fading) {
            EXPECT_GT(alpha, 0);
            EXPECT_LT(alpha, 1);
        } else {
            EXPECT_EQ(alpha, 1);
        }
        EXPECT_EQ(gm::test::unexpectedErrors(run.log), "");
    }
    // A second later the picture has gone again.
    const Played later = gm::test::play("", "picture-later", 2.5, scene, folder / "data-later");
    ASSERT_TRUE(later.dump);
    EXPECT_FALSE(later.dump->active(kPicture));
    fs::remove_all(folder);
}

}  // namespace
