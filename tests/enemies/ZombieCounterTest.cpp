// The HUD's live-zombie counter and the pointer to the last zombie of a wave.

#include <gtest/gtest.h>

#include <string>

#include "enemies/ZombieCounter.h"
#include "fixtures/HostFixture.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace gm::test {
namespace {

// Drives the counter as the game would, with spawn and death calls and simulated time, and reads
// the results back from the text, the pointer's active flag and its offset. The constructor wires
// a camera, a canvas, the text and a hidden pointer to the counter, and each test then places
// tagged zombies itself. Placing a zombie does not count it: the tests make the count calls
// separately.
class ZombieCounterTest : public HostFixture {
protected:
    // Screen and canvas reference share one size, so offsets from the centre run to 640 across and
    // 360 up or down. The fields are set before the first frame runs.
    ZombieCounterTest() {
        Screen::setSize(1280, 720);
        SceneObject& eye = make("Eye");
        eye.setTag(Camera::kMainCameraTag);
        add<Camera>(eye);  // at the origin, looking along +z
        SceneObject& hud = make("HUD");
        add<Canvas>(hud).referenceResolution = {1280, 720};
        counter = &add<ZombieCounter>(hud);
        counter->CountText = &add<Text>(make("Count", &hud));
        SceneObject& pointer = make("Pointer", &hud, /*active=*/false);
        rect = &add<RectTransform>(pointer);
        add<Image>(pointer);
        counter->Pointer = &pointer;
        frames(1);
    }
    // The screen size is static and outlives the fixture, so it is put back for later tests.
    ~ZombieCounterTest() override { Screen::setSize(Screen::kHeadlessWidth, Screen::kHeadlessHeight); }

    SceneObject& zombie(glm::vec3 at) {
        SceneObject& z = make("Zombie");
        z.setTag("Ghoul");
        z.transform().setPosition(at);
        return z;
    }
    bool pointerShown() const { return counter->Pointer->activeSelf(); }
    std::string shown() const { return counter->CountText->text; }

    ZombieCounter* counter = nullptr;
    RectTransform* rect = nullptr;
};

TEST_F(ZombieCounterTest, CountsSpawnsAndDeathsAndNeverGoesBelowNought) {
    EXPECT_EQ(shown(), "ZOMBIES 0");
    for (int i = 0; i < 3; ++i) host().send(&counter->object(), Name("CountOnSpawn"));
    EXPECT_EQ(shown(), "ZOMBIES 3");
    // Five deaths against three spawns: two more than the count can absorb.
    for (int i = 0; i < 5; ++i) host().send(&counter->object(), Name("CountOnDeath"));
    EXPECT_EQ(shown(), "ZOMBIES 0") << "a death the counter never saw born does not count below 0";
    EXPECT_TRUE(errors().empty());
}

TEST_F(ZombieCounterTest, TheLastZombiePointerShowsAfterTwentySecondsAndPointsTheWay) {
    // Straight ahead, so a pointer that aimed at this body would sit near x = 0 and fail the edge
    // check below.
    SceneObject& dead = zombie({0, 0, 30});
    dead.setTag("Dead Ghoul");
    zombie({40, 0, 10});  // far to the right, in front
    counter->CountOnSpawn();
    counter->CountOnSpawn();
    // Longer than the twenty seconds, yet the 19.9 s after the death still show nothing: time with
    // two left does not count towards the wait.
    step(25);
    EXPECT_FALSE(pointerShown()) << "two zombies left";
    counter->CountOnDeath();
    step(19.9);
    EXPECT_FALSE(pointerShown());
    step(0.2);
    ASSERT_TRUE(pointerShown());
    EXPECT_NEAR(rect->offset.x, 640 - ZombieCounter::kEdgeMargin, 1) << "at the right edge, towards it";

    const struct {
        const char* what;
        glm::vec3 at;
        bool inside;
    } cases[] = {
        {"ahead, in view", {0, 0, 20}, true},
        {"behind, to the left", {-30, 0, -10}, false},
    };
    // The order matters: the check after the loop reads the offset left by the last case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The body was retagged, so this finds the living zombie.
        host().findWithTag("Ghoul")->transform().setPosition(c.at);
        frames(1);
        // Inside means more than 1 unit clear of the margin on both axes.
        const bool inside = std::abs(rect->offset.x) < 640 - ZombieCounter::kEdgeMargin - 1 &&
                            std::abs(rect->offset.y) < 360 - ZombieCounter::kEdgeMargin - 1;
        EXPECT_EQ(inside, c.inside) << rect->offset.x << ", " << rect->offset.y;
    }
    // Behind and to the left (108 degrees round from straight ahead): the shorter turn is to the left.
    EXPECT_LT(rect->offset.x, 0);

    // Raises the count from 1 to 2 with no new object in the scene, so the count alone hides the
    // pointer.
    counter->CountOnSpawn();
    frames(1);
    EXPECT_FALSE(pointerShown()) << "a new zombie: no longer the last";
}

}  // namespace
}  // namespace gm::test
