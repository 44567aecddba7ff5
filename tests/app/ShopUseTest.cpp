// A shop bought from without a pointer (the pointer is locked in play): a gamepad player walks into
// the armour booth and presses Use (the d-pad's up), through the real executable.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fixtures/PlayedRun.h"

namespace {

namespace fs = std::filesystem;

TEST(ShopUseTest, AGamepadPlayerBuysArmourWithUse) {
    const fs::path data = fs::temp_directory_path() / ("gravemoor-shop-use-" + std::to_string(::getpid()));
    fs::remove_all(data);
    gm::test::storeInt(data, "Coins", 150);
    // START; back and left to the armour booth west of the path; d-pad up.
    const gm::test::Played run = gm::test::play(
        "0.50 key down Return\n0.55 key up Return\n1.00 key down S\n2.00 key up S\n2.10 key down A\n"
        "3.40 key up A\n3.90 pad down DPadUp\n3.95 pad up DPadUp\n",
        "shop-use", 4.4, {}, data);
    ASSERT_TRUE(run.dump);
    const gm::test::Dump& d = *run.dump;
    EXPECT_EQ(d.fields("Player", "Health").value("armor", -1.0), 30) << "armour back to full";
    EXPECT_EQ(d.fields("ScoreKeeper", "HighScore.Score").value("coins", -1), 50);
    EXPECT_EQ(d.textOf("HUD/Gui/CoinsText"), "50");
    EXPECT_TRUE(d.active("ArmourBooth/Panels/ArmorIsFull")) << "the check after the purchase";
    EXPECT_EQ(gm::test::unexpectedErrors(run.log), "");
    fs::remove_all(data);
}

}  // namespace
