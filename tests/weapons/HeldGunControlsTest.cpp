// The touch controls of the held gun, on the camera: each call reaches the gun tagged "CurrentGun"
// alone, nothing happens without one, and a fire release always reaches the gun that began firing.

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <tuple>

#include "WeaponControlsFixture.h"
#include "weapons/HeldGunControls.h"

namespace gm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class HeldGunControlsTest : public WeaponControlsFixture {
protected:
    HeldGunControlsTest() {
        buttons = &add<HeldGunControls>(*view);
        m9 = makeGun("M9", &GetReferences::M9Object, false);
        m4 = makeGun("M4", &GetReferences::M4Object, false);
        holdOnly(m9);
        frames(1);
        gunJournal().clear();
    }
    // As the level's buttons call it: by name.
    void press(const char* method) { ASSERT_TRUE(host().call(*buttons, Name(method))); }

    HeldGunControls* buttons = nullptr;
    TestGun m9, m4;
};

TEST_F(HeldGunControlsTest, EachControlReachesTheHeldGunOnly) {
    struct Case {
        const char* method;
        std::function<bool(const TestGun&)> took;
    };
    const Case cases[] = {
        {"FireButtonDown", [](const TestGun& g) { return g.controls->firebuttondown; }},
        {"LookDownGunSights", [](const TestGun& g) { return g.sights->activeSelf(); }},
        {"LookDownIronSigns",
         [](const TestGun& g) { return !g.sights->activeSelf() && g.hip->activeSelf(); }},
        {"InspectGun", [](const TestGun& g) { return g.controls->inspecting; }},
    };
    // Everything a control can change on a gun.
    auto state = [](const TestGun& g) {
        return std::tuple(g.controls->firebuttondown, g.controls->inspecting, g.sights->activeSelf(),
                          g.hip->activeSelf());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const auto before = state(m4);
        press(c.method);
        EXPECT_TRUE(c.took(m9));
        EXPECT_EQ(state(m4), before);
    }
    EXPECT_THAT(gunJournal(), ElementsAre("M9.MoveMuzzle", "M9.MoveMuzzleBackToOrg"));
    gunJournal().clear();
    press("Reload");
    EXPECT_THAT(gunJournal(), ElementsAre("M9.ReloadActive"));
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(HeldGunControlsTest, WithNoGunHeldNothingHappens) {
    m9.object->setActive(false);  // the chainsaw is out: the held gun is put away, still tagged
    for (const char* method :
         {"FireButtonDown", "FireButtonUp", "LookDownGunSights", "LookDownIronSigns", "Reload", "InspectGun"})
        press(method);
    EXPECT_FALSE(m9.controls->firebuttondown);
    EXPECT_FALSE(m9.controls->inspecting);
    EXPECT_THAT(gunJournal(), IsEmpty());
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(HeldGunControlsTest, TheFireReleaseReachesTheGunThatBeganFiringAfterASwitch) {
    press("FireButtonDown");
    frames(2);
    holdOnly(m4);  // switched while the button is down
    press("FireButtonUp");
    EXPECT_FALSE(m9.controls->firebuttondown);

    holdOnly(m9);
    frames(3);
    EXPECT_EQ(m9.recorder->fires, 2) << "taken out again, it does not fire on its own";
}

TEST_F(HeldGunControlsTest, APressOnANewlyHeldGunStopsTheOldOne) {
    press("FireButtonDown");
    holdOnly(m4);
    press("FireButtonDown");  // a second finger, on the gun in hand now
    EXPECT_FALSE(m9.controls->firebuttondown);
    EXPECT_TRUE(m4.controls->firebuttondown);
    press("FireButtonUp");
    EXPECT_FALSE(m4.controls->firebuttondown);
}

}  // namespace
}  // namespace gm::test
