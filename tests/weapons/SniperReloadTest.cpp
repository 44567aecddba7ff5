// The sniper's magazine during a reload: out from 0.5 s to 1.5 s while the player stands still, and
// left in while the player moves, as the reload itself needs him still.

#include <gtest/gtest.h>

#include <memory>

#include "core/GetReferences.h"
#include "fixtures/HostFixture.h"
#include "host/physics/CharacterController.h"
#include "host/physics/PhysicsWorld.h"
#include "weapons/SniperReload.h"

namespace gm::test {
namespace {

class SniperReloadTest : public HostFixture {
protected:
    SniperReloadTest() {
        physics_ = std::make_unique<PhysicsWorld>(host());
        physics_->setGravity({0, 0, 0});
        player = &make("Player");
        body = &add<CharacterController>(*player);
        GetReferences::Player = player;
        SceneObject& rifle = make("Sniper");
        magazine = &make("Magazine", &rifle);
        reload = &add<SniperReload>(rifle);
        reload->SniperMag = magazine;
        frames(1);
    }
    ~SniperReloadTest() override {
        GetReferences::Player = {};
        physics_.reset();
    }

    SceneObject* player = nullptr;
    CharacterController* body = nullptr;
    SceneObject* magazine = nullptr;
    SniperReload* reload = nullptr;

private:
    std::unique_ptr<PhysicsWorld> physics_;
};

TEST_F(SniperReloadTest, TheMagazineComesOutHalfASecondInAndBackAtOneAndAHalf) {
    struct Case {
        float metresPerFrame;  // the player's movement, 0.02 s frames
        bool comesOut;
    };
    const Case cases[] = {
        {0, true}, {0.0199f, true}, {0.0201f, false}, {0.1f, false}};  // 0.995, 1.005, 5 m/s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metresPerFrame);
        body->move({c.metresPerFrame, 0, 0});  // a move of one 0.02 s frame sets the speed
        reload->ReloadSniper();
        step(0.48);
        EXPECT_TRUE(magazine->activeSelf());
        step(0.04);
        EXPECT_EQ(magazine->activeSelf(), !c.comesOut);
        step(0.96);
        EXPECT_EQ(magazine->activeSelf(), !c.comesOut);
        step(0.04);
        EXPECT_TRUE(magazine->activeSelf());
    }
}

}  // namespace
}  // namespace gm::test
