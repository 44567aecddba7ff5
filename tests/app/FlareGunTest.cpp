// The flare gun through the real executable: BigScene with the flare gun as the starting pistol (the
// choice the start menu offers at 15,000 points: the weapon switch's SwitchToFlareGun, the flare gun
// out and the M9 put away) and a zombie walking up the path. The player starts the run and pulls the
// trigger once, holding it down: one flare flies, burns the zombie to death and lies burning; R loads
// the next flare, which the held trigger does not fire; the HUD follows the counts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/PlayedRun.h"

namespace {

namespace fs = std::filesystem;
using gm::test::Dump;
using gm::test::Played;
using nlohmann::json;

constexpr const char* kFlareGun = "Player/PlayerController/FlareGun";

// BigScene with the flare gun held from the start and a plain zombie 8 m ahead of the player.
fs::path sceneWithTheFlareGunAndAZombieAhead(const fs::path& folder) {
    return gm::test::writtenLevel(folder, "FlareGunAhead.json", [](json& scene) {
        for (json& o : scene.at("objects")) {
            if (o.value("template", "") != "Player") continue;
            o["overrides"].push_back({{"path", "PlayerController/M9"}, {"active", false}});
            o["overrides"].push_back({{"path", "PlayerController/FlareGun"}, {"active", true}});
        }
        scene.at("objects").push_back({{"name", "StartingPistol"},
                                       {"components",
                                        {{{"type", "Timeline"},
                                          {"fields",
                                           {{"calls",
                                             {{{"target", {{"path", "Player/PlayerController"}}},
                                               {"component", "WeaponSwitch"},
                                               {"method", "SwitchToFlareGun"},
                                               {"time", 0}}}}}}}}}});
        scene.at("objects").push_back({{"template", "ZombieGhoul"},
                                       {"name", "Walker"},
                                       {"position", {0, 0, 0}},
                                       {"rotation", {0, 180, 0}}});
    });
}

TEST(FlareGunInPlayTest, OnePullFiresOneFlareThatBurnsTheZombieAndRLoadsTheNext) {
    const fs::path folder = fs::temp_directory_path() / ("gravemoor-flaregun-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const fs::path scene = sceneWithTheFlareGunAndAZombieAhead(folder);
    // START; hold the trigger from 1 s to 3.5 s while the zombie comes on, and press R at 2 s with the
    // trigger still held: the loaded flare stays in, as the pull is the same one.
    const Played run = gm::test::play(
        "0.50 key down Return\n0.55 key up Return\n"
        "1.00 mouse down Left\n2.00 key down R\n2.05 key up R\n3.50 mouse up Left\n",
        "flaregun", 4.0, scene, folder / "data");
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_TRUE(d.active(kFlareGun));
    EXPECT_FALSE(d.active("Player/PlayerController/M9"));
    EXPECT_EQ(d.object(kFlareGun)->value("tag", ""), "CurrentGun");

    EXPECT_EQ(d.object("Walker")->value("tag", ""), "Dead Ghoul") << "the flare burned it down";
    EXPECT_EQ(d.fields("Walker", "BasicDamage").value("_health", -1.0f), 0);
    EXPECT_TRUE(d.active("Burst")) << "the burn is left burning where it happened";
    EXPECT_LT(std::abs(d.position("Burst", 2) - d.position("Walker", 2)), 2.0f);
    ASSERT_TRUE(d.object("AmmoFlareGun")) << "the flare lies burning for 3 s after the burn";
    bool reachOn = true;
    for (const json& c : d.object("AmmoFlareGun")->at("components"))
        if (c.value("type", "") == "SphereCollider") reachOn = c.value("enabled", true);
    EXPECT_FALSE(reachOn) << "it burns one zombie only";

    const json& gun = d.fields(kFlareGun, "flaregun");
    EXPECT_EQ(gun.value("currentRound", -1), 1) << "R loaded the next flare and the held pull left it in";
    EXPECT_EQ(gun.value("spareRounds", -1), 2) << "one flare fired for the whole held pull";
    EXPECT_EQ(d.textOf("HUD/Gui/AmmoText"), "1|2");
    EXPECT_EQ(gm::test::unexpectedErrors(run.log), "");
    fs::remove_all(folder);
}

}  // namespace
