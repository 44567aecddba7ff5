// Gun sway: the gun eases away from its rest position with the look input and back without it, never
// past its target; and the reload hint of the GUI pass.

#include <gmock/gmock.h>

#include <optional>

#include "core/GetReferences.h"
#include "fixtures/HostFixture.h"
#include "host/input/Input.h"
#include "host/ui/UiSystem.h"
#include "menus/MyPauseMenu.h"
#include "weapons/swayc.h"

namespace gm::test {
namespace {

class SwayTest : public HostFixture {
protected:
    SwayTest() {
        input_.emplace(host());
        ui_.emplace(host());
        gun = &make("SwayPivot");
        gun->transform().setLocalPosition({0.2f, -0.2f, 0.4f});
        sway = &makeWith<swayc>("Sway");
        sway->gun = gun;
        sway->defaultPosition = {0.2f, -0.2f, 0.4f};
    }
    ~SwayTest() override {
        ui_.reset();
        input_.reset();
    }
    glm::vec3 at() const { return gun->transform().localPosition(); }

    std::optional<Input> input_;
    std::optional<UiSystem> ui_;
    SceneObject* gun = nullptr;
    swayc* sway = nullptr;
};

TEST_F(SwayTest, TheGunLagsTowardsTheLookInputAndSettlesBackAtRest) {
    input_->setVirtualAxis("Mouse X", 5);
    input_->setVirtualAxis("Mouse Y", -5);
    frames(1);
    ASSERT_EQ(input_->getAxis("Mouse X"), 5);
    // Target: rest + (5, -5) × 0.02 s × 1 = rest + (0.1, -0.1); eased by 2 × 0.02 of the way.
    EXPECT_NEAR(at().x, 0.2f + 0.004f, 1e-6f);
    EXPECT_NEAR(at().y, -0.2f - 0.004f, 1e-6f);
    EXPECT_NEAR(at().z, 0.4f, 1e-6f);
    step(5);
    EXPECT_NEAR(at().x, 0.3f, 1e-3f) << "held input: the gun sits at the target";

    input_->setVirtualAxis("Mouse X", 0);
    input_->setVirtualAxis("Mouse Y", 0);
    step(5);
    EXPECT_NEAR(glm::distance(at(), sway->defaultPosition), 0, 1e-3f);
}

TEST_F(SwayTest, ALongFrameLandsOnTheTargetNotPastIt) {
    sway->moveSpeed = 200;  // 200 × 0.02: four times the way in one frame, uncapped
    input_->setVirtualAxis("Mouse X", 5);
    frames(1);
    EXPECT_NEAR(at().x, 0.3f, 1e-6f);
    EXPECT_NEAR(at().y, -0.2f, 1e-6f);
}

TEST_F(SwayTest, TheReloadHintIsDrawnAtTheTopLeftInPlayOnly) {
    const GuiLabel hint{"Press 'R' to reload", 10, 10, 150, 30, Gui::kDefaultFontSize};
    SceneObject& hud = make("HUD");
    MyPauseMenu& menu = add<MyPauseMenu>(hud);
    GetReferences::TheCanvas = &hud;
    frames(1);
    EXPECT_THAT(ui_->guiLabels(), ::testing::Not(::testing::Contains(hint))) << "the start menu";
    menu.gamestarted = true;
    frames(1);
    EXPECT_THAT(ui_->guiLabels(), ::testing::Contains(hint));
    menu.isPaused = true;
    frames(1);
    EXPECT_THAT(ui_->guiLabels(), ::testing::Not(::testing::Contains(hint))) << "paused";
    GetReferences::TheCanvas = {};
}

}  // namespace
}  // namespace gm::test
