// The mystery box's display: one model of twelve, the one drawn, one second of game time after the
// level starts, and never another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "shops/RandomDisplayGun.h"

namespace gm::test {
namespace {

using Model = ObjectRef RandomDisplayGun::*;
// The order carries meaning: index i holds the model display() names "Gun" plus i + 1, so a draw
// of 3 is expected to show index 2, "Gun3".
const Model kModels[] = {
    &RandomDisplayGun::Gun1, &RandomDisplayGun::Gun2,  &RandomDisplayGun::Gun3,  &RandomDisplayGun::Gun4,
    &RandomDisplayGun::Gun5, &RandomDisplayGun::Gun6,  &RandomDisplayGun::Gun7,  &RandomDisplayGun::Gun8,
    &RandomDisplayGun::Gun9, &RandomDisplayGun::Gun10, &RandomDisplayGun::Gun11, &RandomDisplayGun::Gun12,
};

class RandomDisplayGunTest : public HostFixture {
protected:
    // Every model is made inactive and wired before the caller runs a frame, so whatever shown()
    // reports later was switched on by the display itself.
    RandomDisplayGun& display() {
        SceneObject& o = make("Display");
        RandomDisplayGun& d = add<RandomDisplayGun>(o);
        for (std::size_t i = 0; i < std::size(kModels); ++i)
            d.*kModels[i] = &make("Gun" + std::to_string(i + 1), &o, /*active=*/false);
        return d;
    }
    static std::vector<std::string> shown(const RandomDisplayGun& d) {
        std::vector<std::string> out;
        for (Model m : kModels)
            if ((d.*m)->activeSelf()) out.push_back((d.*m)->name());
        return out;
    }
};

TEST_F(RandomDisplayGunTest, ShowsTheModelDrawnOneSecondAfterTheStartAndKeepsIt) {
    for (int drawn = 1; drawn <= 12; ++drawn) {
        SCOPED_TRACE(drawn);
        // The draw is fixed before the display exists, so it is in place whenever the component
        // asks for it.
        host().chance().force({static_cast<double>(drawn)});
        RandomDisplayGun& d = display();
        frames(1);  // the first frame: the count begins
        // 0.98 and then 0.02 bracket the full second from both sides: a display that came early
        // would fail the empty check, a late one the check after it.
        step(0.98);
        EXPECT_TRUE(shown(d).empty());
        step(0.02);
        EXPECT_EQ(shown(d), std::vector<std::string>{"Gun" + std::to_string(drawn)});
        EXPECT_EQ(d.MyInt, drawn);
        step(5);
        EXPECT_EQ(shown(d), std::vector<std::string>{"Gun" + std::to_string(drawn)}) << "no second draw";
        EXPECT_EQ(d.MyInt, drawn);
        host().destroyImmediate(&d.object());
    }
}

TEST_F(RandomDisplayGunTest, ASlowedGameShowsItLater) {
    RandomDisplayGun& d = display();
    clock().setTimeScale(0.5f);
    frames(1);
    // At half speed 1.9 s is 0.95 s of game time, still short of the second; another 0.12 s makes
    // 2.02 s, or 1.01 s of game time. The draw is not forced here, so only the number of models
    // shown is checked.
    step(1.9);
    EXPECT_TRUE(shown(d).empty());
    step(0.12);
    EXPECT_EQ(shown(d).size(), 1u);
}

}  // namespace
}  // namespace gm::test
