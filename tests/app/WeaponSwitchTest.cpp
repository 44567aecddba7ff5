// The weapon switch played through the real executable in BigScene: key 2 brings the chainsaw out in
// place of the M9 and the HUD's counts go with the gun, the held trigger runs the saw and its chain,
// the wheel brings the M9 back with its own counts, and the pad's bumper and the on-screen SWITCH
// button reach the same switch. What each run did is read from the scene dump at exit.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/PlayedRun.h"

namespace {

using gm::test::Dump;
using gm::test::play;
using gm::test::Played;
using gm::test::unexpectedErrors;

constexpr const char* kView = "Player/PlayerController/";
const std::string kM9 = std::string(kView) + "M9";
const std::string kSaw = std::string(kView) + "ChainSaw";

// START, then the M9's trigger held for 0.6 s (a shot every 13 frames), let go, then key 2; then `more`.
std::string shootThenSaw(const char* more) {
    std::string script =
        "0.50 key down Return\n0.55 key up Return\n"
        "1.00 mouse down Left\n1.60 mouse up Left\n"
        "2.00 key down 2\n2.05 key up 2\n";
    script += more;
    return script;
}

// The children of the camera tagged "CurrentGun", and how many of its guns are shown.
struct Hands {
    int currentGuns = 0;
    int shownGuns = 0;
};
Hands hands(const Dump& d) {
    Hands h;
    for (const char* name : {"M9", "SR9", "Deagle", "SMG", "RPG", "Sniper", "PlasmaGun", "M4", "AK47",
                             "PizzaGun", "UMP", "FlareGun"}) {
        const std::string path = kView + std::string(name);
        const nlohmann::json* o = d.object(path);
        if (!o) continue;
        h.currentGuns += o->value("tag", "") == "CurrentGun";
        h.shownGuns += d.active(path);
    }
    return h;
}

bool componentEnabled(const Dump& d, const std::string& path, const std::string& type) {
    const nlohmann::json* o = d.object(path);
    if (!o) return false;
    for (const auto& c : o->at("components"))
        if (c.value("type", "") == type) return c.value("enabled", false);
    return false;
}

TEST(WeaponSwitchInPlayTest, KeyTwoBringsOutTheRunningSawAndTheHudLetsGoOfTheGunsCounts) {
    const Played run = play(shootThenSaw("2.50 mouse down Left\n"), "saw", 4.0);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_LT(d.fields(kM9, "BasicLauncher").value("_ammoCount", 17), 17) << "the M9 fired first";
    EXPECT_TRUE(d.active(kSaw));
    EXPECT_FALSE(d.active(kM9));
    EXPECT_EQ(d.object(kM9)->value("tag", ""), "CurrentGun") << "the M9 stays the gun in the gun slot";
    const Hands h = hands(d);
    EXPECT_EQ(h.currentGuns, 1);
    EXPECT_EQ(h.shownGuns, 0);
    EXPECT_FALSE(d.active("HUD/Gui/AmmoText")) << "the chainsaw has no counts";
    EXPECT_FALSE(d.active("HUD/Gui/HeavyAmmoText"));

    EXPECT_TRUE(d.fields(kSaw, "ChainSaw").value("active", false)) << "the held trigger runs the saw";
    EXPECT_TRUE(d.active(kSaw + "/Motor")) << "and its sound";
    EXPECT_TRUE(componentEnabled(d, kSaw, "TextureScroll"));
    EXPECT_EQ(d.fields(kSaw, "TextureScroll").at("rate")[1].get<float>(), 7) << "the attack window's chain";
    EXPECT_NE(d.fields(kSaw + "/Body/Chain", "MeshRenderer").at("textureOffset")[1].get<float>(), 0)
        << "the chain has moved";
    EXPECT_EQ(unexpectedErrors(run.log), "");
}

TEST(WeaponSwitchInPlayTest, TheWheelBringsTheGunBackWithItsOwnCounts) {
    const Played run =
        play(shootThenSaw("2.50 mouse down Left\n3.00 mouse up Left\n3.50 mouse wheel 0 1\n"), "wheel", 4.0);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_FALSE(d.active(kSaw));
    EXPECT_FALSE(d.fields(kSaw, "ChainSaw").value("active", true)) << "let go, the saw stopped";
    EXPECT_TRUE(d.active(kM9));
    const Hands h = hands(d);
    EXPECT_EQ(h.currentGuns, 1);
    EXPECT_EQ(h.shownGuns, 1);
    const nlohmann::json& m9 = d.fields(kM9, "BasicLauncher");
    const int magazine = m9.value("_ammoCount", -1);
    EXPECT_LT(magazine, 17);
    EXPECT_TRUE(d.active("HUD/Gui/AmmoText"));
    EXPECT_EQ(d.textOf("HUD/Gui/AmmoText"), std::to_string(magazine) + "|60");
    EXPECT_FALSE(d.active("HUD/Gui/HeavyAmmoText")) << "the M9's heavy count is not one to show";
    EXPECT_EQ(unexpectedErrors(run.log), "");
}

TEST(WeaponSwitchInPlayTest, ThePadsBumperAndTheOnScreenButtonReachTheSameSwitch) {
    // The first tap presses START and brings the touch controls up; SWITCH sits at (1075, 446).
    const Played run = play(
        "0.50 touch began 1 640 300\n0.55 touch ended 1 640 300\n"
        "1.00 touch began 2 1075 446\n1.05 touch ended 2 1075 446\n"   // the saw
        "1.50 pad down RightShoulder\n1.55 pad up RightShoulder\n"     // the gun
        "2.00 touch began 3 1075 446\n2.05 touch ended 3 1075 446\n",  // the saw again
        "touch", 2.5);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_TRUE(d.active(kSaw)) << "each of the three presses switched, or the gun would be out";
    EXPECT_FALSE(d.active(kM9));
    EXPECT_TRUE(d.active("HUD/Buttons/SwitchButton"));
    EXPECT_FALSE(d.active("HUD/Buttons/AimDownGunSightButton")) << "no aiming with the saw";
    EXPECT_EQ(hands(d).currentGuns, 1);
    EXPECT_EQ(unexpectedErrors(run.log), "");
}

}  // namespace
