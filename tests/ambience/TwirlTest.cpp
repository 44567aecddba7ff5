// The camera's twirl and its scares: the opening effect of StartTwirl, the roll every 60 s of game
// time, the effects' steps, and what the comfort settings change. Draws are forced, so each case
// names the number it rolls.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ambience/Comfort.h"
#include "ambience/Twirl.h"
#include "fixtures/HostFixture.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/render/Camera.h"
#include "host/render/VortexEffect.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

namespace gm::test {
namespace {

namespace comfort = game::comfort;

// Drives the Twirl component on a camera built like the level's, with sound, vortex and scare
// picture attached, and checks what it leaves on those parts. Tests either force the numbers
// StartTwirl and its minute roll will draw, or start one sequence directly. They then advance game
// time and read angle, field of view, picture and played clips. A forced list must hold the
// opening draw first and the roll's number after it. Sequences, the flare gun flag and the played
// list outlive a single case, so loops reset what they depend on.
class TwirlTest : public HostFixture {
protected:
    TwirlTest() {
        AudioOptions options;
        options.headless = true;
        audio_ = std::make_unique<Audio>(host(), std::move(options));
        SceneObject& cam = make("PlayerController");
        cam.setTag(Camera::kMainCameraTag);
        camera = &add<Camera>(cam);
        // Deliberately not 60, the value a stretch ends on, so a test can tell an untouched camera
        // from one that has been stretched and put back.
        camera->fieldOfView = 65;
        vortex = &add<VortexEffect>(cam);
        vortex->angle = 60;
        // The vortex starts disabled, so finding it enabled later means a flash is running.
        vortex->setEnabled(false);
        voice = &add<AudioSource>(cam);
        voice->playOnAwake = false;
        twirl = &add<Twirl>(cam);
        twirl->audio = voice;
        twirl->laugh = {"sound", "laugh"};
        twirl->roar = {"sound", "roar"};
        // The scare picture: a backdrop with a face on it, hidden until a scare.
        SceneObject& canvas = make("ScareCanvas");
        add<Canvas>(canvas);
        SceneObject& backdrop = make("JumpScare", &canvas, false);
        picture = &add<Image>(backdrop);
        face = &add<Image>(make("Face", &backdrop));
        // An opacity other than 1 lets the fade test tell that each image got its own value back,
        // not simply full opacity.
        face->colour.a = 0.5f;
        twirl->jumpscareimage = picture;
        // One frame runs with everything wired up, then the played list is emptied, so a test
        // counts only the sounds it causes itself.
        frames(1);
        Audio::current()->clearPlayed();
    }

    // Counts the plays of one clip since the last clearPlayed. With several matches, volume
    // receives the last one's; with none it is left untouched, so check the count before trusting
    // it.
    int playedOf(const std::string& clip, float* volume = nullptr) const {
        const auto& played = Audio::current()->played();
        int n = 0;
        for (const Audio::Played& p : played)
            if (p.clip == clip) {
                ++n;
                if (volume) *volume = p.volume;
            }
        return n;
    }
    bool pictureShown() const { return picture->object().activeSelf(); }
    void setComfort(std::string_view key, bool on) { host().settings().setInt(key, on ? 1 : 0); }
    // The largest twirl angle and field of view seen over `seconds`, frame by frame.
    void watch(double seconds, float& topAngle, float& topField) {
        topAngle = 0, topField = 0;
        // Samples after each frame, because a peak may last only a tenth of a second and a single
        // long step would pass over it. The values before the first step are not included.
        for (double t = 0; t < seconds; t += frameLength()) {
            step(frameLength());
            topAngle = std::max(topAngle, twirl->angle);
            topField = std::max(topField, camera->fieldOfView);
        }
    }

    Camera* camera = nullptr;
    VortexEffect* vortex = nullptr;
    AudioSource* voice = nullptr;
    Twirl* twirl = nullptr;
    Image* picture = nullptr;
    Image* face = nullptr;

private:
    // As a member of the derived class it is destroyed before the HostFixture base, so the audio
    // goes while the host it was given still exists.
    std::unique_ptr<Audio> audio_;
};

TEST_F(TwirlTest, TheOpeningDrawPlaysTheTwirlTheStretchOrNothingAndTheFlareGunSuppressesTheStretch) {
    const struct {
        int draw;
        bool flareGun;
        bool twirls, stretches;
    } cases[] = {
        {1, false, false, false}, {2, false, true, false}, {3, false, false, true},
        {1, true, false, false},  {2, true, true, false},  {3, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw) + (c.flareGun ? " with the flare gun" : ""));
        // StartTwirl leaves its minute roll running. Without this the rolls of earlier cases would
        // pile up from case to case.
        twirl->stopAllSequences();
        // Nothing in Twirl lowers this flag, so it is cleared by hand; otherwise it would carry
        // over from the flare gun cases.
        twirl->usingflaregun = false;
        if (c.flareGun) twirl->UsingFlareGun();
        camera->fieldOfView = 65;
        // One number is enough: the 1.5 s watched below hold the opening effect but end long
        // before the first roll at 60 s.
        host().chance().force({static_cast<double>(c.draw)});
        twirl->StartTwirl();
        float topAngle = 0, topField = 0;
        watch(1.5, topAngle, topField);
        EXPECT_EQ(topAngle, c.twirls ? 100.0f : 0.0f);
        // Nine steps of ten from 70 peak at 150. Without a stretch the field stays at the 65 set
        // above.
        EXPECT_EQ(topField, c.stretches ? 150.0f : 65.0f);
        EXPECT_EQ(twirl->angle, 0) << "every twirl ends untwisted";
        EXPECT_EQ(camera->fieldOfView, c.stretches ? 60.0f : 65.0f) << "the stretch ends at 60";
        EXPECT_TRUE(twirl->usingflaregun == c.flareGun) << "nothing clears the flare gun's flag";
    }
}

TEST_F(TwirlTest, TheTwirlStepsTenDegreesEveryTenthOfASecondAndTheStretchTenDegreesToo) {
    // A started sequence runs at once up to its first wait, so the loop's first pass sees angle 10
    // and field 70 before any time has gone by.
    twirl->startSequence(twirl->TwirlSequence());
    twirl->startSequence(twirl->FieldOfViewStretch());
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(twirl->angle, 10.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(camera->fieldOfView, 70.0f + 10.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(twirl->pass(0).b.x, glm::radians(twirl->angle)) << "the renderer gets the angle";
        step(0.1);
    }
    // After 0.9 s the twirl is on its tenth and last value, while the stretch, one step shorter,
    // has already finished.
    EXPECT_FLOAT_EQ(twirl->angle, 100);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60) << "nine steps of the stretch, then back to 60";
    step(0.1);
    EXPECT_EQ(twirl->angle, 0);
    EXPECT_EQ(twirl->pass(0).b.x, 0) << "with angle 0 the picture is left as it is";
}

TEST_F(TwirlTest, EveryMinuteTheRollDrawsAScareATwirlAVortexOrNothing) {
    const struct {
        int roll;
        bool scare, twirls, vortex;
    } cases[] = {
        {3, true, false, false},  {5, false, true, false},   {6, false, true, false},
        {7, false, false, true},  {8, false, false, true},   {1, false, false, false},
        {4, false, false, false}, {39, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("roll " + std::to_string(c.roll));
        twirl->stopAllSequences();
        Audio::current()->clearPlayed();
        // The 1 goes to the opening draw, which then plays nothing; the second number waits for
        // the roll a minute later.
        host().chance().force({1, static_cast<double>(c.roll)});
        twirl->StartTwirl();
        float topAngle = 0, topField = 0;
        watch(59.9, topAngle, topField);
        EXPECT_EQ(topAngle, 0) << "only the opening effect plays in the first minute";
        EXPECT_FALSE(pictureShown());
        EXPECT_FALSE(vortex->enabled());
        // 59.9 + 0.15 = 60.05 s, just past the roll, so even the 0.5 s vortex flash is still on
        // when checked.
        step(0.15);
        EXPECT_EQ(pictureShown(), c.scare);
        EXPECT_EQ(playedOf("roar"), c.scare ? 1 : 0);
        EXPECT_EQ(twirl->angle > 0, c.twirls);
        EXPECT_EQ(vortex->enabled(), c.vortex);
        EXPECT_EQ(playedOf("laugh"), c.twirls || c.vortex ? 1 : 0);
        step(1.0);
        EXPECT_FALSE(pictureShown()) << "the picture shows for 1 s";
        EXPECT_FALSE(vortex->enabled()) << "the vortex flashes for 0.5 s";
        EXPECT_EQ(twirl->angle, 0);
        // Both numbers were used and no more were drawn, so the cases cannot shift each other's
        // rolls.
        EXPECT_EQ(host().chance().forcedLeft(), 0u);
    }
    // The roll goes on: another draw a minute later.
    host().chance().force({3});
    // The last case stopped at 59.9 + 0.15 + 1.0 = 61.05 s; 59 s more makes 120.05 s, just after
    // the second roll and well within the picture's 1 s.
    step(59);
    EXPECT_TRUE(pictureShown());
}

TEST_F(TwirlTest, RollsStandStillWhilePausedTakeTwiceAsLongUnderSlowTimeAndEachStartAddsOne) {
    // The two starts take the ones for their opening draws, which leaves a 3, a scare, for each of
    // the two rolls.
    host().chance().force({1, 1, 3, 3});
    twirl->StartTwirl();
    twirl->StartTwirl();
    clock().setTimeScale(0);
    step(200);
    EXPECT_EQ(host().chance().forcedLeft(), 2u) << "no roll while paused";
    clock().setTimeScale(0.5);
    // At half speed 119 s are 59.5 s of game time, short of the roll; the next 1.1 s bring it to
    // 60.05 s.
    step(119);
    EXPECT_EQ(host().chance().forcedLeft(), 2u);
    step(1.1);
    EXPECT_EQ(host().chance().forcedLeft(), 0u) << "two starts, two rolls drawing at once";
    EXPECT_EQ(playedOf("roar"), 2);
    clock().setTimeScale(0);
    step(10);
    EXPECT_TRUE(pictureShown()) << "the picture stays up while paused";
}

TEST_F(TwirlTest, WithNoJumpScaresTheScareIsSkippedAndTheEffectsStayGentle) {
    setComfort(comfort::kNoJumpScaresKey, true);
    twirl->startSequence(twirl->JumpScare());
    step(0.1);
    EXPECT_FALSE(pictureShown());
    EXPECT_EQ(playedOf("roar"), 0);

    twirl->startSequence(twirl->TwirlSequence());
    twirl->startSequence(twirl->FieldOfViewStretch());
    float topAngle = 0, topField = 0;
    watch(1.2, topAngle, topField);
    EXPECT_NEAR(topAngle, 100 * Twirl::kGentleScale, 1e-3);
    // Only the part above the resting 60 is scaled, 150 - 60 = 90, so the stretch still starts
    // from and returns to the normal field.
    EXPECT_NEAR(topField, 60 + 90 * Twirl::kGentleScale, 1e-3);
    EXPECT_EQ(camera->fieldOfView, 60);

    twirl->startSequence(twirl->VortexFlash());
    EXPECT_TRUE(vortex->enabled());
    EXPECT_NEAR(vortex->angle, 60 * Twirl::kGentleScale, 1e-3);
    step(0.6);
    EXPECT_FALSE(vortex->enabled());
    EXPECT_EQ(vortex->angle, 60) << "the level's vortex is left as it was";

    // The roll's laugh comes quieter.
    host().chance().force({1, 5});
    twirl->StartTwirl();
    step(60.1);
    float volume = 0;
    // Still one laugh in all, although a twirl and a vortex flash were started directly above: the
    // laugh belongs to the roll, not to those sequences. The assert keeps the volume check from
    // reading the initial 0.
    ASSERT_EQ(playedOf("laugh", &volume), 1);
    EXPECT_NEAR(volume, voice->volume * Twirl::kGentleLaughVolume, 1e-3);

    // Turned off again, the next scare is a full one.
    setComfort(comfort::kNoJumpScaresKey, false);
    twirl->startSequence(twirl->JumpScare());
    EXPECT_TRUE(pictureShown());
    EXPECT_EQ(playedOf("roar"), 1);
}

TEST_F(TwirlTest, WithReduceFlashingThePictureFadesInAndOutByASmallStepAFrame) {
    setComfort(comfort::kReduceFlashingKey, true);
    for (double frame : {0.02, 0.1}) {  // 50 frames a second, and a long frame of a slow machine
        SCOPED_TRACE(frame);
        // With the frame length equal to the step, each step below is one frame, and the opacity
        // change can be measured frame by frame.
        setFrameLength(frame);
        twirl->startSequence(twirl->JumpScare());
        // The played list is not cleared between the two passes, so the second one expects two
        // roars.
        EXPECT_EQ(playedOf("roar"), frame == 0.02 ? 1 : 2) << "the roar still comes";
        EXPECT_TRUE(pictureShown());
        EXPECT_EQ(picture->colour.a, 0) << "it starts clear";
        float last = 0, topStep = 0;
        bool reachedFull = false;
        double shownFor = 0;
        // The 3 s limit ends the loop even if the picture were never hidden; the checks after it
        // then report that.
        while (pictureShown() && shownFor < 3) {
            step(frame);
            shownFor += frame;
            // Hiding the picture also restores its opacity to 1. Measuring after that would count
            // the jump from nearly clear to full as a fade step.
            if (!pictureShown()) break;
            topStep = std::max(topStep, std::abs(picture->colour.a - last));
            last = picture->colour.a;
            reachedFull = reachedFull || picture->colour.a == 1;
        }
        // At ten frames a second the small steps take longer than the scare: it fades out short of full.
        EXPECT_EQ(reachedFull, frame == 0.02);
        EXPECT_LE(topStep, Twirl::kPictureStep + 1e-6f);
        EXPECT_GE(shownFor, Twirl::kScareSeconds);
        // The fade out may start from full after the scare's time is up and then needs 1 /
        // kPictureStep frames; three more allow for rounding at the ends.
        EXPECT_LE(shownFor, Twirl::kScareSeconds + (1 / Twirl::kPictureStep + 3) * frame);
        EXPECT_FALSE(pictureShown()) << "hidden once faded out";
        EXPECT_EQ(picture->colour.a, 1) << "its images' own opacities are back";
        EXPECT_EQ(face->colour.a, 0.5f);
    }
}

TEST_F(TwirlTest, WithoutAPictureAudioOrVortexTheScaresPlayWhatTheyHave) {
    twirl->jumpscareimage = nullptr;
    twirl->audio = nullptr;
    // The fixture's vortex pointer refers to a destroyed component from here on, so this test must
    // not read it.
    host().destroyImmediate(vortex);
    host().chance().force({1, 3});
    twirl->StartTwirl();
    step(61);
    // Started directly because the forced roll drew a scare, which does not touch the vortex.
    twirl->startSequence(twirl->VortexFlash());
    step(1);
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(pictureShown());
}

}  // namespace
}  // namespace gm::test
