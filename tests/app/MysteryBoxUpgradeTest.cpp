// The mystery box and the upgrade machine played through the real executable. The coins are put in
// the player's store (settings.db in the run's data folder) before the game starts, as an earlier
// run would have left them. The box stands east of the path ahead of the start: the player walks up
// level with it, strafes into it and presses Use (E), which presses the shown buy control. The
// machine stands behind the force field: the player turns round, walks up, shoots the field down with
// the M9, walks in and presses Use on the M9's upgrade control. That run plays a copy of BigScene whose field
// has 12 health instead of 300, so that the M9's magazine breaks it; everything else is the level as it
// ships.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"

namespace {

namespace fs = std::filesystem;
using gm::test::Dump;
using gm::test::play;
using gm::test::Played;
using gm::test::unexpectedErrors;
using nlohmann::json;

constexpr const char* kController = "Player/PlayerController/";
constexpr const char* kBox = "MysteryBox/MysteryBox";
constexpr const char* kMachine = "UpgradeMachine/UpgradeMachine";

fs::path scratch(const std::string& what) {
    return fs::temp_directory_path() / ("gravemoor-" + what + "-" + std::to_string(::getpid()));
}

// A data folder whose store holds `coins`.
fs::path dataWithCoins(const fs::path& folder, int coins) {
    fs::remove_all(folder);
    gm::test::storeInt(folder, "Coins", coins);
    return folder;
}

int coinsOf(const Dump& d) {
    return d.fields("ScoreKeeper", "HighScore.Score").value("coins", -1);
}

// The direct children of PlayerController that are active, and those tagged "CurrentGun".
struct Held {
    std::vector<std::string> active, tagged;
};
Held held(const Dump& d, const std::vector<std::string>& children) {
    Held h;
    for (const std::string& name : children) {
        const json* o = d.object(kController + name);
        if (!o) continue;
        if (o->value("activeInHierarchy", false)) h.active.push_back(name);
        if (o->value("tag", "") == "CurrentGun") h.tagged.push_back(name);
    }
    return h;
}

// The guns the box hands out, by the number drawn.
const std::vector<std::string> kDrawn = {"M9",     "SR9",       "Deagle", "SMG",      "PizzaGun", "RPG",
                                         "Sniper", "PlasmaGun", "UMP",    "FlareGun", "M4",       "AK47"};

std::vector<std::string> controllerChildren() {
    std::vector<std::string> all = kDrawn;
    all.push_back("ChainSaw");
    return all;
}

TEST(MysteryBoxUpgradeTest, FiveHundredCoinsAtTheBoxBuyARandomGunWithItsAmmunition) {
    // START, forward level with the box east of the path, strafe right into its volume (stopping at
    // the crate), press Use (E: the pointer is locked in play).
    const std::string script =
        "0.50 key down Return\n0.55 key up Return\n1.00 key down W\n1.60 key up W\n1.70 key down D\n"
        "3.00 key up D\n3.20 key down E\n3.25 key up E\n";
    const struct {
        int coins;
        bool buys;
    } cases[] = {{500, true}, {499, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        const fs::path data = dataWithCoins(scratch("box-data"), c.coins);
        const Played run = play(script, "box" + std::to_string(c.coins), 4.0, {}, data);
        ASSERT_TRUE(run.dump);
        const Dump& d = *run.dump;
        EXPECT_GT(d.position("Player", 0), 7.0f) << "strafed into the box's volume";
        // After the purchase's refresh the balance no longer covers the box: the sign, either way.
        EXPECT_FALSE(d.active(std::string(kBox) + "/Panels/ActivateButton"));
        EXPECT_TRUE(d.active(std::string(kBox) + "/Panels/NotEnoughPoints"));
        int shownModels = 0;
        for (int i = 1; i <= 12; ++i)
            shownModels += d.active(std::string(kBox) + "/Display/Gun" + std::to_string(i));
        EXPECT_EQ(shownModels, 1) << "one gun model floats over the box";

        const Held h = held(d, controllerChildren());
        ASSERT_EQ(h.tagged.size(), 1u);
        EXPECT_EQ(h.active, h.tagged) << "exactly one gun out, the one tagged \"CurrentGun\"";
        if (!c.buys) {
            EXPECT_EQ(coinsOf(d), 499);
            EXPECT_EQ(h.tagged[0], "M9");
            EXPECT_EQ(d.textOf("HUD/Gui/AmmoText"), "17|60");
            EXPECT_EQ(unexpectedErrors(run.log), "");
            continue;
        }
        EXPECT_EQ(coinsOf(d), 0);
        const int drawn = d.fields(kBox, "MysteryBox").value("MyInt", 0);
        ASSERT_GE(drawn, 1);
        ASSERT_LE(drawn, 12);
        const std::string gun = kDrawn[drawn - 1];
        SCOPED_TRACE(gun);
        EXPECT_EQ(h.tagged[0], gun);
        const bool heavy = drawn == 5 || drawn == 6;
        const json& launcher = d.fields(kController + gun, "BasicLauncher");
        const std::string magazine = std::to_string(launcher.value("_ammoCount", -1));
        // One purchase: 120 rounds on the 60 every gun starts with, or 10 heavy ones.
        const std::string counts =
            magazine + "|" + (heavy ? std::to_string(launcher.value("HeavyExtraAmmo", -1)) : "180");
        const char* shownText = heavy ? "HUD/Gui/HeavyAmmoText" : "HUD/Gui/AmmoText";
        const char* hiddenText = heavy ? "HUD/Gui/AmmoText" : "HUD/Gui/HeavyAmmoText";
        EXPECT_TRUE(d.active(shownText));
        EXPECT_EQ(d.textOf(shownText), counts);
        EXPECT_FALSE(d.active(hiddenText));
        EXPECT_EQ(run.log.find("info: Mystery Box Gave Gun " + std::to_string(drawn)) != std::string::npos,
                  drawn <= 6);
        EXPECT_EQ(unexpectedErrors(run.log), "");
    }
    fs::remove_all(scratch("box-data"));
}

// BigScene with the force field weakened to 12 health.
fs::path levelWithAWeakField(const fs::path& folder) {
    return gm::test::writtenLevel(folder, "WeakField.json", [](json& scene) {
        bool found = false;
        for (json& o : scene.at("objects"))
            if (o.value("template", "") == "ForceField")
                for (json& c : o.at("components"))
                    if (c.value("type", "") == "BasicDamageForForcefields") {
                        c["fields"]["_health"] = 12;
                        found = true;
                    }
        EXPECT_TRUE(found) << "the level sets the field's damage receiver";
    });
}

TEST(MysteryBoxUpgradeTest, BehindTheForceFieldShotDownTheMachineUpgradesTheHeldGunFor2500Coins) {
    // START; turn round (the quick turn leaves 9 degrees, the mouse takes them up); walk to 6 m
    // from the field; fire the M9 at it; walk through where it stood into the machine's volume;
    // press Use.
    const std::string script =
        "0.50 key down Return\n0.55 key up Return\n1.00 key down Q\n1.05 key up Q\n"
        "2.20 mouse motion 45 0\n2.40 key down W\n5.20 key up W\n"
        "5.60 mouse down Left\n9.00 mouse up Left\n9.30 key down W\n11.10 key up W\n"
        "11.60 key down E\n11.65 key up E\n";
    const fs::path folder = scratch("field");
    const fs::path scene = levelWithAWeakField(folder);
    const struct {
        int coins;
        bool upgrades;
    } cases[] = {{2500, true}, {2499, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        const fs::path data = dataWithCoins(folder / "data", c.coins);
        const Played run = play(script, "field" + std::to_string(c.coins), 12.5, scene, data);
        ASSERT_TRUE(run.dump);
        const Dump& d = *run.dump;
        EXPECT_EQ(d.object("ForceField"), nullptr) << "shot down";
        EXPECT_LT(d.position("Player", 2), -33.0f) << "walked in to the machine";
        EXPECT_NEAR(d.position("Player", 0), 0, 0.5f);

        const json& m9 = d.fields(std::string(kController) + "M9", "BasicLauncher");
        const json& machine = d.fields(kMachine, "UpgradeMachine");
        EXPECT_EQ(m9.value("Upgraded", !c.upgrades), c.upgrades);
        EXPECT_EQ(m9.value("_ammo", ""), c.upgrades ? "AmmoM9Upgraded" : "AmmoM9");
        EXPECT_EQ(machine.value("M9", !c.upgrades), c.upgrades);
        EXPECT_EQ(coinsOf(d), c.upgrades ? 0 : 2499);
        // Either way the machine now shows the sign and no control.
        EXPECT_TRUE(d.active(std::string(kMachine) + "/Panels/NotEnoughPoints"));
        EXPECT_FALSE(d.active(std::string(kMachine) + "/Panels/UpgradeM9"));
        EXPECT_NE(run.log.find("info: Not Enough Points For Upgrade"), std::string::npos);
        EXPECT_EQ(unexpectedErrors(run.log), "");
    }
    fs::remove_all(folder);
}

}  // namespace
