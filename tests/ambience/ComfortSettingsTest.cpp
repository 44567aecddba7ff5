// The comfort settings of the options screen: off by default, turned over and stored by their
// buttons, a damaged store read as off; and the night vision's film noise calmed by "reduce flashing".

#include <string>

#include "ambience/Comfort.h"
#include "ambience/ComfortSettings.h"
#include "fixtures/HostFixture.h"
#include "host/render/FilmNoiseEffect.h"
#include "host/ui/Text.h"
#include "shops/NightVision.h"

namespace gm::test {
namespace {

class ComfortSettingsTest : public HostFixture {
protected:
    // The options screen as the pause menu shows it: hidden until opened.
    void openScreen() {
        screen = &make("SoundOptions", nullptr, false);
        settings = &add<ComfortSettings>(*screen);
        flashing = &makeWith<Text>("ReduceFlashingLabel", screen);
        scares = &makeWith<Text>("NoJumpScaresLabel", screen);
        settings->ReduceFlashingLabel = flashing;
        settings->NoJumpScaresLabel = scares;
        screen->setActive(true);
    }

    SceneObject* screen = nullptr;
    ComfortSettings* settings = nullptr;
    Text* flashing = nullptr;
    Text* scares = nullptr;
};

TEST_F(ComfortSettingsTest, BothAreOffUntilThePlayerTurnsThemOn) {
    openScreen();
    EXPECT_EQ(flashing->text, "Reduce flashing: Off");
    EXPECT_EQ(scares->text, "No jump scares: Off");
    EXPECT_FALSE(game::comfort::reduceFlashing(host().settings()));
    EXPECT_FALSE(game::comfort::noJumpScares(host().settings()));
}

TEST_F(ComfortSettingsTest, EachButtonTurnsItsOwnSettingOverAndItOutlivesTheRun) {
    for (const bool reduceFlashing : {true, false}) {
        SCOPED_TRACE(reduceFlashing ? "reduce flashing" : "no jump scares");
        const std::string_view key =
            reduceFlashing ? game::comfort::kReduceFlashingKey : game::comfort::kNoJumpScaresKey;
        const std::string caption = reduceFlashing ? "Reduce flashing" : "No jump scares";
        const auto press = [&] {
            reduceFlashing ? settings->ToggleReduceFlashing() : settings->ToggleNoJumpScares();
        };
        const auto label = [&] { return (reduceFlashing ? flashing : scares)->text; };
        const auto otherLabel = [&] { return (reduceFlashing ? scares : flashing)->text; };

        restartHost();
        host().settings().deleteAll();
        openScreen();
        const std::string otherBefore = otherLabel();
        press();
        EXPECT_EQ(label(), caption + ": On");
        EXPECT_EQ(otherLabel(), otherBefore) << "the other setting is left alone";
        EXPECT_EQ(host().settings().getInt(key, -1), 1);

        restartHost();  // the next launch, with the same store
        openScreen();
        EXPECT_EQ(label(), caption + ": On");
        press();
        EXPECT_EQ(label(), caption + ": Off");
        EXPECT_EQ(host().settings().getInt(key, -1), 0);
    }
}

TEST_F(ComfortSettingsTest, ADamagedStoredValueReadsAsOffAndThePressStoresACleanOn) {
    host().settings().setInt(game::comfort::kReduceFlashingKey, 7);
    host().settings().setString(game::comfort::kNoJumpScaresKey, "yes");
    openScreen();
    EXPECT_EQ(flashing->text, "Reduce flashing: Off");
    EXPECT_EQ(scares->text, "No jump scares: Off");
    settings->ToggleReduceFlashing();
    settings->ToggleNoJumpScares();
    EXPECT_EQ(host().settings().getInt(game::comfort::kReduceFlashingKey, -1), 1);
    EXPECT_EQ(host().settings().getInt(game::comfort::kNoJumpScaresKey, -1), 1);
    EXPECT_EQ(scares->text, "No jump scares: On");
}

TEST_F(ComfortSettingsTest, ReopeningTheScreenShowsWhatIsStored) {
    openScreen();
    screen->setActive(false);
    host().settings().setInt(game::comfort::kNoJumpScaresKey, 1);
    screen->setActive(true);
    EXPECT_EQ(scares->text, "No jump scares: On");
}

// The goggles' film noise: calmed, its grain is weak enough that no pixel can change by more than the
// comfort step between frames, and each pattern holds for several frames; as it is, it changes every
// frame. The goggles read the setting every frame.
TEST_F(ComfortSettingsTest, ReduceFlashingCalmsTheNightVisionsFilmNoise) {
    SceneObject& eyes = make("Eyes");
    FilmNoiseEffect& noise = add<FilmNoiseEffect>(eyes);
    noise.intensity = 0.6f;
    NightVision& vision = add<NightVision>(eyes);
    vision.turnOn = true;
    frames(1);
    EXPECT_TRUE(noise.enabled());
    EXPECT_FALSE(noise.calm);
    EXPECT_FLOAT_EQ(noise.pass(0).a.x, 0.6f);
    EXPECT_NE(noise.pass(0).a.w, noise.pass(1).a.w) << "a new grain every frame";

    host().settings().setInt(game::comfort::kReduceFlashingKey, 1);
    frames(1);
    ASSERT_TRUE(noise.calm);
    constexpr float kLargestGrainSwing = 1.2f;  // the shader's grain moves a pixel by up to 1.2 x intensity
    EXPECT_LE(noise.pass(0).a.x * kLargestGrainSwing, game::comfort::kMaxLuminanceStep);
    for (std::uint64_t frame = 1; frame < FilmNoiseEffect::kCalmHoldFrames; ++frame)
        EXPECT_EQ(noise.pass(frame).a.w, noise.pass(0).a.w) << "frame " << frame;
    EXPECT_NE(noise.pass(FilmNoiseEffect::kCalmHoldFrames).a.w, noise.pass(0).a.w);
    EXPECT_FLOAT_EQ(noise.pass(0).a.z, noise.vignette) << "the steady vignette is kept";

    host().settings().setInt(game::comfort::kReduceFlashingKey, 0);
    frames(1);
    EXPECT_FALSE(noise.calm);
}

}  // namespace
}  // namespace gm::test
