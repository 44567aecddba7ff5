// Power-ups through the real executable: BigScene with one more zombie on the path in front of the
// player. The player starts the run, shoots it down, walks onto the money it drops and stands there:
// 100 coins arrive once, on the HUD and, at quit, in the stored balance.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"

namespace {

namespace fs = std::filesystem;
using gm::test::Dump;
using gm::test::Played;
using nlohmann::json;

// BigScene and a plain zombie 8 m ahead of the player's start, turned towards it. Every drop it can
// make is its money drop: its six drop references all name that one object, so whichever roll gives
// a drop gives money. Which roll comes is fixed by the run's seed (7) and fixed frame time; with this
// scene the kill rolls a drop, and the test says so plainly if a change to the game's draws ever
// makes it roll nothing.
fs::path sceneWithAZombieAhead(const fs::path& folder) {
    return gm::test::writtenLevel(folder, "ZombieAhead.json", gm::test::addMoneyZombieAhead);
}

// Whether the first component of `type` on the object is enabled (false when there is none).
bool enabled(const Dump& d, const std::string& path, const std::string& type) {
    if (const json* o = d.object(path))
        for (const json& c : o->at("components"))
            if (c.value("type", "") == type) return c.value("enabled", false);
    return false;
}

TEST(PowerUpsTest, AKillThatDropsMoneyAddsOneHundredCoinsOnce) {
    const fs::path folder = fs::temp_directory_path() / ("gravemoor-powerups-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const fs::path scene = sceneWithAZombieAhead(folder);
    const fs::path data = folder / "data";
    // START, hold the trigger while the zombie comes on (it falls about 6 m ahead), then walk the few
    // metres onto its drop and stand on it for five seconds.
    const Played run = gm::test::play(
        "0.50 key down Return\n0.55 key up Return\n"
        "1.00 mouse down Left\n4.00 mouse up Left\n"
        "4.20 key down W\n4.90 key up W\n",
        "money", 10.0, scene, data);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    ASSERT_EQ(d.object("Walker")->value("tag", ""), "Dead Ghoul") << "the zombie was shot down";
    ASSERT_TRUE(d.active("MoneyDrop")) << "the kill dropped nothing (its last roll: "
                                       << d.fields("Walker", "BasicDamage").value("RandomValue", 0)
                                       << "); the scene relies on the seed's draws for a drop";
    EXPECT_LT(d.position("Player", 2), d.position("MoneyDrop", 2)) << "the player stopped short of it";
    EXPECT_FALSE(d.active("MoneyDrop/Coin")) << "collected: the coin is hidden";
    EXPECT_FALSE(enabled(d, "MoneyDrop", "CapsuleCollider"));
    EXPECT_TRUE(d.active("MoneyDrop")) << "the disc stays where it fell";
    EXPECT_EQ(d.fields("ScoreKeeper", "HighScore.Score").value("coins", -1), 100);
    EXPECT_EQ(d.textOf("HUD/Gui/CoinsText"), "100");
    EXPECT_EQ(d.textOf("HUD/Gui/BigPerks"), "") << "\"+100 Coins\" shows for one second";
    EXPECT_EQ(gm::test::unexpectedErrors(run.log), "");

    EXPECT_EQ(gm::test::storedInt(data, "Coins"), 100) << "the balance was stored when the game quit";
    fs::remove_all(folder);
}

}  // namespace
