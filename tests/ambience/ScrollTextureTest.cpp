// The texture slider and the timed removal of effects, both counted in game time.

#include <cmath>

#include "ambience/FTEM_DeadTime.h"
#include "ambience/ScrollTexture.h"
#include "fixtures/HostFixture.h"
#include "host/render/MeshRenderer.h"

namespace gm::test {
namespace {

class ScrollTextureTest : public HostFixture {
protected:
    ScrollTexture& scroller(float speed, const char* property = "") {
        SceneObject& o = make("Water");
        renderer = &add<MeshRenderer>(o);
        auto& s = add<ScrollTexture>(o);
        s.scrollSpeed = speed;
        s.texname = property;
        return s;
    }
    // The offset is applied in the frame; the game time read is that frame's.
    glm::vec2 drawn(const char* property = "_MainTex") const { return renderer->getTextureOffset(property); }
    MeshRenderer* renderer = nullptr;
};

TEST_F(ScrollTextureTest, SlidesDiagonallyBySpeedTimesGameTime) {
    const struct {
        float speed;
        double seconds;
        float slid;   // offsetX and offsetY
        float drawn;  // what the renderer gets: the same, wrapped into 0..1
    } cases[] = {{0.5f, 3, 1.5f, 0.5f}, {0.25f, 1, 0.25f, 0.25f}, {-0.5f, 1, -0.5f, 0.5f}, {0, 2, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        restartHost();
        const ScrollTexture& s = scroller(c.speed);
        step(c.seconds);
        ASSERT_NEAR(clock().time(), c.seconds, 1e-9);
        EXPECT_NEAR(s.offsetX, c.slid, 1e-5);
        EXPECT_NEAR(s.offsetY, c.slid, 1e-5);
        EXPECT_NEAR(drawn().x, c.drawn, 1e-5);
        EXPECT_NEAR(drawn().y, c.drawn, 1e-5);
    }
}

TEST_F(ScrollTextureTest, MovesTheNamedPropertyAndStandsStillWhilePaused) {
    scroller(0.5f, "_DetailTex");
    step(1);
    EXPECT_NEAR(drawn("_DetailTex").x, 0.5f, 1e-5);
    EXPECT_EQ(drawn(), glm::vec2(0)) << "the drawn texture is not the one named";
    clock().setTimeScale(0);
    step(5);
    EXPECT_NEAR(drawn("_DetailTex").x, 0.5f, 1e-5);
}

TEST_F(ScrollTextureTest, KeepsSlidingSmoothlyAfterHoursOfPlay) {
    const ScrollTexture& s = scroller(0.37f);
    setFrameLength(600);  // ten minutes a frame: hours in a few frames
    step(6 * 3600);
    setFrameLength(0.02);
    const float before = drawn().x;
    step(0.02);
    // 0.37 x 0.02 s = 0.0074 of a width: still a visible step, not lost to rounding.
    const float moved = std::fmod(drawn().x - before + 1.0f, 1.0f);
    EXPECT_NEAR(moved, 0.0074f, 1e-4);
    EXPECT_GE(drawn().x, 0.0f);
    EXPECT_LT(drawn().x, 1.0f);
    EXPECT_GT(s.offsetX, 7000.0f) << "the unwrapped slide keeps growing";
}

TEST_F(ScrollTextureTest, WithoutARendererSaysSoOnce) {
    add<ScrollTexture>(make("Bare"));
    frames(3);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("no renderer to scroll"), std::string::npos);
}

using FtemDeadTimeTest = HostFixture;

TEST_F(FtemDeadTimeTest, RemovesItsObjectDeadTimeGameSecondsAfterItIsFirstShown) {
    SceneObject& smoke = make("Smoke", nullptr, false);
    add<FTEM_DeadTime>(smoke).deadTime = 1.5f;
    const ObjectRef ref(&smoke);
    step(2);  // hidden: no count yet
    smoke.setActive(true);
    clock().setTimeScale(0);
    step(3);  // paused: the count holds
    clock().setTimeScale(1);
    step(1.48);
    EXPECT_NE(ref.get(), nullptr);
    step(0.02);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(FtemDeadTimeTest, NoTimeLeftRemovesItsObjectAtTheEndOfTheFrame) {
    for (const float deadTime : {0.0f, -3.0f, NAN}) {
        SCOPED_TRACE("deadTime " + std::to_string(deadTime));
        SceneObject& smoke = make("Smoke");
        add<FTEM_DeadTime>(smoke).deadTime = deadTime;
        const ObjectRef ref(&smoke);
        frames(1);
        EXPECT_EQ(ref.get(), nullptr);
    }
}

}  // namespace
}  // namespace gm::test
