// The lamp outage and the comfort settings through the real executable: stepping out of the start
// puts out the three lamps along the path while the run's music slows, and they come back; the pond
// and the warning sign slide their textures; the options screen's "Reduce flashing" and "No jump scares" are
// clicked on, stored, and the next run's outage fades the lamps instead of snapping them. What each run did
// is read from its dump.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "fixtures/PlayedRun.h"

namespace {

namespace fs = std::filesystem;
using gm::test::Dump;
using gm::test::play;
using gm::test::Played;
using gm::test::storedInt;
using gm::test::unexpectedErrors;

constexpr const char* kStart = "0.50 key down Return\n0.55 key up Return\n";
// START, then a few steps north through the start's ring at about 1.3 s: the outage begins there.
constexpr const char* kStepOut = "0.50 key down Return\n0.55 key up Return\n1.00 key down W\n1.60 key up W\n";
constexpr float kLampIntensity = 1.6f;  // PropLamp's lantern light

const std::string kLamps[] = {"Ambience/PathLamp1", "Ambience/PathLamp2", "Ambience/PathLamp3"};

// true: every lantern lit and none of the unlit ones shown; false: the reverse; a failure for a mix.
bool lampsLit(const Dump& d) {
    const bool lit = d.active(kLamps[0] + "/Lantern");
    for (const std::string& lamp : kLamps) {
        EXPECT_EQ(d.active(lamp + "/Lantern"), lit) << lamp;
        EXPECT_EQ(d.active(lamp + "/LanternOff"), !lit) << lamp;
    }
    return lit;
}

float musicPitch(const Dump& d) {
    return d.fields("Helpers/RunMusic", "AudioSource").value("pitch", -1.0f);
}

float lampIntensity(const Dump& d) {
    return d.fields(kLamps[0] + "/Lantern", "Light").value("intensity", -1.0f);
}

TEST(LightsAndComfortTest, TheLampsAlongThePathFailAsThePlayerStepsOutAndComeBack) {
    const Played waiting = play(kStart, "lights-wait", 6);
    ASSERT_TRUE(waiting.dump);
    EXPECT_FALSE(waiting.dump->active("Ambience/LampOutage"))
        << "no outage while the player waits at the start";
    EXPECT_TRUE(lampsLit(*waiting.dump));

    // The outage began about 1.3 s in: at 6 s it is 4.7 s old, in its 4 s of dark (3.1 to 7.1 s).
    const Played dark = play(kStepOut, "lights-dark", 6);
    ASSERT_TRUE(dark.dump);
    EXPECT_TRUE(dark.dump->active("Ambience/LampOutage"));
    EXPECT_FALSE(dark.dump->active("Ambience/LampOutageStart")) << "it goes off once";
    EXPECT_FALSE(lampsLit(*dark.dump));
    EXPECT_FLOAT_EQ(musicPitch(*dark.dump), 0.75f) << "the run's music is slowed";
    EXPECT_EQ(unexpectedErrors(dark.log), "");

    const Played back = play(kStepOut, "lights-back", 10);
    ASSERT_TRUE(back.dump);
    EXPECT_TRUE(lampsLit(*back.dump));
    EXPECT_FLOAT_EQ(lampIntensity(*back.dump), kLampIntensity);
    EXPECT_FLOAT_EQ(musicPitch(*back.dump), 1);
    EXPECT_EQ(unexpectedErrors(back.log), "");
}

TEST(LightsAndComfortTest, ThePondAndTheWarningSignSlideTheirTexturesWithGameTime) {
    const Played run = play(kStart, "lights-scroll", 4);
    ASSERT_TRUE(run.dump);
    const struct {
        const char* path;
        float speed;  // texture widths a second, as the level sets it
    } scrollers[] = {{"Ambience/MurkyPond", 0.04f}, {"Ambience/FireWarningSign", 0.35f}};
    for (const auto& c : scrollers) {
        SCOPED_TRACE(c.path);
        const auto& scroll = run.dump->fields(c.path, "ScrollTexture");
        EXPECT_NEAR(scroll.value("offsetX", -1.0f), 4 * c.speed, 0.03f);
        // What is drawn: the same slide, wrapped into one texture width.
        const auto& drawn = run.dump->fields(c.path, "MeshRenderer").at("textureOffset");
        const float expected = 4 * c.speed - std::floor(4 * c.speed);
        EXPECT_NEAR(drawn.at(0).get<float>(), expected, 0.03f);
        EXPECT_NEAR(drawn.at(1).get<float>(), expected, 0.03f);
    }
    EXPECT_EQ(unexpectedErrors(run.log), "");
}

TEST(LightsAndComfortTest, TheComfortSettingsAreClickedOnStoredAndCalmTheNextRunsOutage) {
    const fs::path data = fs::temp_directory_path() / ("gravemoor-comfort-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // Pause, Options (the second control), then a click on each comfort button (the right column).
    constexpr const char* kClickBoth =
        "0.50 key down Return\n0.55 key up Return\n1.00 key down Escape\n1.05 key up Escape\n"
        "1.40 key down Down\n1.45 key up Down\n1.60 key down Return\n1.65 key up Return\n"
        "2.00 mouse move 885 248\n2.10 mouse down Left\n2.15 mouse up Left\n"
        "2.30 mouse move 885 196\n2.40 mouse down Left\n2.45 mouse up Left\n";
    const Played options = play(kClickBoth, "comfort-options", 2.6, {}, data);
    ASSERT_TRUE(options.dump);
    const std::string screen = "HUD/PauseDisplay/SoundOptions/";
    EXPECT_EQ(options.dump->textOf(screen + "ReduceFlashingButton/Label"), "Reduce flashing: On");
    EXPECT_EQ(options.dump->textOf(screen + "NoJumpScaresButton/Label"), "No jump scares: On");
    EXPECT_EQ(storedInt(data, "ReduceFlashing"), 1);
    EXPECT_EQ(storedInt(data, "NoJumpScares"), 1);
    EXPECT_EQ(unexpectedErrors(options.log), "");

    // The next run, same store: 3.6 s into the outage its lamps are half way through a one-second
    // fade, still shown; two seconds later they are out.
    const Played fading = play(kStepOut, "comfort-fading", 4.9, {}, data);
    ASSERT_TRUE(fading.dump);
    EXPECT_TRUE(lampsLit(*fading.dump));
    EXPECT_GT(lampIntensity(*fading.dump), 0.2f * kLampIntensity);
    EXPECT_LT(lampIntensity(*fading.dump), 0.8f * kLampIntensity);
    const Played out = play(kStepOut, "comfort-out", 6.5, {}, data);
    ASSERT_TRUE(out.dump);
    EXPECT_FALSE(lampsLit(*out.dump)) << "calmed, the outage still comes";
    EXPECT_EQ(unexpectedErrors(out.log), "");
    fs::remove_all(data);
}

}  // namespace
