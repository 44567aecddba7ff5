// Desktop aiming: the secondary mouse button moves a gun's muzzle and ejector to the sight line and
// back to the hip.

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>

#include "fixtures/HostFixture.h"
#include "host/input/Input.h"
#include "host/input/InputScript.h"
#include "weapons/BasicLauncher.h"
#include "weapons/MoveMuzzle.h"

namespace gm::test {
namespace {

// Plays scripted input to a gun carrying a launcher and a MoveMuzzle, then compares the world
// positions of its children. The constructor gives the gun a Muzzle and an Ejector that move, and
// two fixed pairs that mark the sight line and the hip. The aiming tests run one frame first so
// the component can start, then play a script and step to just after the press or the release.
class MoveMuzzleTest : public HostFixture {
protected:
    MoveMuzzleTest() : input_(std::make_unique<Input>(host())) {
        SceneObject& gun = make("Gun");
        launcher_ = &add<BasicLauncher>(gun);
        aim_ = &add<MoveMuzzle>(gun);
        auto child = [&](const char* name, glm::vec3 at) {
            SceneObject& c = make(name, &gun);
            c.transform().setLocalPosition(at);
            return ObjectRef(&c);
        };
        aim_->Muzzle = child("Muzzle", {0.2f, -0.2f, 0.6f});
        aim_->Ejector = child("Ejector", {0.22f, -0.15f, 0.4f});
        aim_->Muzzle1 = child("SightMuzzle", {0, -0.08f, 0.6f});
        aim_->Ejector1 = child("SightEjector", {0.02f, -0.05f, 0.4f});
        aim_->MuzzlePlaceHolder = child("HipMuzzle", {0.2f, -0.2f, 0.6f});
        aim_->EjectorPlaceHolder = child("HipEjector", {0.22f, -0.15f, 0.4f});
        // The offsets above are local, so the children come along with the gun: Muzzle lands at
        // world (3.2, 1.4, -1.4).
        gun.transform().setPosition({3, 1.6f, -2});  // the muzzles follow the player, wherever he is
    }
    // Input was built on the host, so it goes before the base fixture does.
    ~MoveMuzzleTest() override { input_.reset(); }

    void play(std::string_view text) {
        std::string error;
        std::optional<InputScript> script = InputScript::parse(text, "aim.script", &error);
        ASSERT_TRUE(script) << error;
        input_->playScript(std::move(*script));
    }
    void expectAt(const ObjectRef& what, const ObjectRef& place) {
        EXPECT_NEAR(glm::distance(what->transform().position(), place->transform().position()), 0, 1e-6)
            << what->name() << " should be at " << place->name();
    }

    std::unique_ptr<Input> input_;
    BasicLauncher* launcher_ = nullptr;
    MoveMuzzle* aim_ = nullptr;
};

TEST_F(MoveMuzzleTest, TheSecondaryButtonAimsAndReleasingItReturnsToTheHip) {
    frames(1);
    EXPECT_EQ(aim_->launcher.get(), launcher_) << "the gun on the same object, from the first frame";

    // At 0.02 s a frame, counted from the first frame, the press falls in frame 2 and the release
    // in frame 6, the fifth from here.
    play("0.04 mouse down Right\n0.12 mouse up Right\n");
    frames(2);
    expectAt(aim_->Muzzle, aim_->Muzzle1);
    expectAt(aim_->Ejector, aim_->Ejector1);
    frames(2);
    expectAt(aim_->Muzzle, aim_->Muzzle1);  // held: it stays on the sight line
    frames(1);
    expectAt(aim_->Muzzle, aim_->MuzzlePlaceHolder);
    expectAt(aim_->Ejector, aim_->EjectorPlaceHolder);
}

TEST_F(MoveMuzzleTest, AClickWithinOneFrameEndsAtTheHip) {
    frames(1);
    // Both events fall in frame 2, so the release has to win over the press of the same frame.
    play("0.04 mouse down Right\n0.04 mouse up Right\n");
    frames(1);
    expectAt(aim_->Muzzle, aim_->MuzzlePlaceHolder);
    expectAt(aim_->Ejector, aim_->EjectorPlaceHolder);
}

TEST_F(MoveMuzzleTest, ThePadsAimTriggerAimsAsTheMouseButtonDoes) {
    frames(1);
    // Pulled in frame 2 and let go in frame 4; the checks look after frames 3 and 5.
    play("0.04 pad axis LeftTrigger 1\n0.08 pad axis LeftTrigger 0\n");
    frames(2);
    expectAt(aim_->Muzzle, aim_->Muzzle1);
    frames(2);
    expectAt(aim_->Muzzle, aim_->MuzzlePlaceHolder);
}

TEST_F(MoveMuzzleTest, MuzzleOrgPosMakesTheSightMuzzleTheMuzzle) {
    // A copy of the handle, because the call changes which object Muzzle refers to instead of
    // moving it.
    const ObjectRef hip = aim_->Muzzle;
    host().call(*aim_, "MuzzleOrgPos");
    EXPECT_EQ(aim_->Muzzle, aim_->Muzzle1);
    EXPECT_TRUE(hip) << "the old muzzle is left alone";
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gm::test
