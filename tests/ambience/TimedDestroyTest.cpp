// Timed removal: an object goes a set time after it appears, counted in game time.

#include "ambience/TimedDestroy.h"
#include "fixtures/HostFixture.h"

namespace gm::test {
namespace {

class TimedDestroyTest : public HostFixture {
protected:
    // An object that removes itself after `delay` seconds, made as a template copy is: fields
    // first, then switched on.
    ObjectRef timed(float delay) {
        SceneObject& o = make("Flash", nullptr, false);
        add<TimedDestroy>(o)._destroyDelay = delay;
        o.setActive(true);
        return &o;
    }
};

TEST_F(TimedDestroyTest, EachObjectGoesItsDelayAfterItWasMade) {
    const ObjectRef first = timed(5);
    step(1);
    const ObjectRef second = timed(5);
    step(3.98);
    EXPECT_TRUE(first);
    step(0.02);  // 5 s since the first was made
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    step(1);
    EXPECT_FALSE(second);
}

TEST_F(TimedDestroyTest, DefaultDelayIsFiveSecondsAndNoDelayMeansThisFrame) {
    EXPECT_FLOAT_EQ(TimedDestroy()._destroyDelay, 5);
    for (float delay : {0.0f, -1.0f}) {
        SCOPED_TRACE(delay);
        const ObjectRef o = timed(delay);
        frames(1);
        EXPECT_FALSE(o);
    }
}

TEST_F(TimedDestroyTest, EachEnablingStartsAFullCount) {
    struct Case {
        const char* what;
        void (*off)(SceneObject&);
        void (*on)(SceneObject&);
    };
    const Case cases[] = {
        {"object hidden and shown", [](SceneObject& o) { o.setActive(false); },
         [](SceneObject& o) { o.setActive(true); }},
        {"component disabled and enabled",
         [](SceneObject& o) { o.getComponent<TimedDestroy>()->setEnabled(false); },
         [](SceneObject& o) { o.getComponent<TimedDestroy>()->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectRef o = timed(2);
        step(1.5);
        c.off(*o);
        step(1);  // the first count would have ended here
        ASSERT_TRUE(o);
        c.on(*o);
        step(1.98);
        EXPECT_TRUE(o) << "a full new count, and only one";
        step(0.02);
        EXPECT_FALSE(o);
    }
}

TEST_F(TimedDestroyTest, CountsInGameTime) {
    const ObjectRef o = timed(1);
    clock().setTimeScale(0);  // paused
    step(5);
    EXPECT_TRUE(o);
    clock().setTimeScale(0.5);  // slow time
    step(1.98);
    EXPECT_TRUE(o);
    step(0.04);
    EXPECT_FALSE(o);
}

}  // namespace
}  // namespace gm::test
