// The player's first-person controller on a real floor: walking and running speeds, the start delay,
// jumping and landing, stamina and recovery, scripted turns, the look in menus and in play, the aim
// modes and the scope, the settings sliders and their stored values, footsteps, bobbing, and pushing
// loose bodies.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/trigonometric.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "fixtures/HostFixture.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/input/Input.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CharacterController.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/OnScreenControls.h"
#include "host/ui/Slider.h"
#include "menus/MyPauseMenu.h"
#include "player/FirstPersonController.h"

namespace gm::test {
namespace {

// Differs from the walking speed of 5, so a speed reading tells the two gaits apart. It is also
// the middle term of many expected values, such as 8 m/s × 0.2 s = 1.6 m of running.
constexpr float kSliderRunSpeed = 8;
// Both the place the camera is put and the rest pose the bobbing and landing tests measure from.
// Its x is 0, so a sideways swing can be read straight off the camera's local x.
constexpr glm::vec3 kEye{0, 1.6f, 0};

// The player as the level builds it, standing on a 200 × 200 m floor, under a HUD whose pause menu says
// a run is under way; the four settings sliders are bound to the controller as the options screen
// binds them.
class FirstPersonControllerTest : public HostFixture {
protected:
    // Input, audio and physics come first, then the scene, and the controller's own fields last.
    // No frame runs in here, so a test can still change any field before the first one.
    FirstPersonControllerTest() {
        input_.emplace(host());
        AudioOptions options;
        options.headless = true;
        audio_ = std::make_unique<Audio>(host(), std::move(options));
        physics_ = std::make_unique<PhysicsWorld>(host());

        SceneObject& floor = make("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        // One metre thick and centred at -0.5, so the walking surface lies at -0.5 + 1/2 = 0 and
        // heights in the tests are heights above the floor.
        add<BoxCollider>(floor).size = {200, 1, 200};

        hud = &make("HUD");
        add<Canvas>(*hud);
        menu = &add<MyPauseMenu>(*hud);
        // Without a started run the controller ignores the stick and the look and leaves the
        // pointer free, so tests of play would see nothing happen.
        menu->gamestarted = true;
        GetReferences::TheCanvas = hud;

        player = &make("Player");
        player->setTag("Player");
        player->transform().setPosition({0, 0.02f, 0});  // resting on the floor, skin width above it
        controller = &add<CharacterController>(*player);
        controller->radius = 0.4f;
        controller->height = 1.8f;
        // Half the height: the capsule's bottom is at 0.9 - 1.8/2 = 0, the object's own origin, so
        // the player's position is that of its feet.
        controller->centre = {0, 0.9f, 0};
        source = &add<AudioSource>(*player);
        // Tests compare the exact list of clips the player sounds, so the source must add none of
        // its own.
        source->playOnAwake = false;
        // The eye is a child of the player: left and right turns rotate the body, which yaw()
        // reads, while looking up and down changes the eye's local rotation alone.
        SceneObject& eye = make("PlayerController", player);
        eye.setTag(Camera::kMainCameraTag);
        eye.transform().setLocalPosition(kEye);
        add<Camera>(eye);
        camera = &eye.transform();

        volume = &slider("VolumeSlider", 0, 1, 1);
        speed = &slider("SpeedSlider", 1, 20, kSliderRunSpeed);
        sensitivity = &slider("SensitivitySlider", 1, 10, 4);
        aimAssist = &slider("AimAssistSlider", 0, 5, 2);
        // Hidden at first, because while it is shown it sets the look back to the slow scope value
        // on every frame.
        scope = &make("SniperScope", hud, /*active=*/false);
        pad = &add<TouchPad>(make("LookPad", hud));
        gunSight = &make("AimDownGunSightButton", hud);
        ironSight = &make("AimDownIronSightButton", hud, false);

        fpc = &add<FirstPersonController>(*player);
        // Running is the default gait here; a test that wants walking sets this to true itself.
        fpc->m_IsWalking = false;
        fpc->Sensitivity = 4;
        fpc->m_StepInterval = 2;
        fpc->m_FootstepSounds = {sound("footstep_1"), sound("footstep_2"), sound("footstep_3"),
                                 sound("footstep_4")};
        fpc->m_JumpSound = sound("jump");
        fpc->m_LandSound = sound("land");
        fpc->Breathing = sound("gasp");
        fpc->VolumeSlider = volume;
        fpc->SpeedSlider = speed;
        fpc->SensitivitySlider = sensitivity;
        fpc->AimAssistSlider = aimAssist;
        fpc->SniperScope = scope;
        fpc->Touchpad = &pad->object();
        fpc->AimDownGunSightButton = gunSight;
        fpc->AimDownIronSightButton = ironSight;
        // Bound after the sliders have their starting values, so building the fixture calls none
        // of the controller's handlers and stores no settings.
        bind(*volume, "AdjustVolume");
        bind(*speed, "AdjustRunSpeed");
        bind(*sensitivity, "AdjustSensitivity");
        bind(*aimAssist, "AdjustAimAssist");
    }
    // The canvas reference and the running flag are static and outlive the fixture, so they are
    // put back by hand or the next test would begin with them. The three systems then go in the
    // reverse of the order they were built.
    ~FirstPersonControllerTest() override {
        GetReferences::TheCanvas = {};
        FirstPersonController::isrunning = false;
        physics_.reset();
        audio_.reset();
        input_.reset();
    }

    static AssetRef sound(const char* name) { return {"sound", name}; }
    // Writes the range and the value straight into the fields. Tests that want the bound handler
    // to run use setValue instead.
    Slider& slider(const char* name, float lo, float hi, float value) {
        Slider& s = add<Slider>(make(name, hud));
        s.minValue = lo;
        s.maxValue = hi;
        s.value = value;
        return s;
    }
    // The handler is named by a string and looked up through the controller's type, so the
    // compiler does not notice when a method is renamed; the slider tests do.
    void bind(Slider& s, const char* method) {
        EventBinding b;
        b.target = player->ref();
        b.type = &FirstPersonController::staticType();
        b.method = Name(method);
        s.onValueChanged.push_back(b);
    }

    Input& input() { return *input_; }
    Audio& audio() { return *audio_; }
    Settings& settings() { return host().settings(); }

    void stick(float horizontal, float vertical) {
        input().setVirtualAxis("Horizontal", horizontal);
        input().setVirtualAxis("Vertical", vertical);
    }
    // The player at full run once the first recovery gave it its speeds.
    void startRunning() {
        stick(0, 1);
        step(0.2);
    }
    glm::vec3 position() const { return player->transform().position(); }
    // Leaves the vertical part out, so that gravity or a jump does not count as walking speed.
    float horizontalSpeed() const {
        const glm::vec3 v = controller->velocity();
        return std::hypot(v.x, v.z);
    }
    // 0 when facing +z and 90 when facing +x. The result wraps at 180, so two readings far apart
    // do not tell how far, or which way, the body turned.
    float yaw() const {
        const glm::vec3 f = player->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Frames of `seconds`, adding up the body's signed turn (degrees, right positive).
    float turnOver(double seconds) {
        float total = 0;
        // Counts down in whole ticks rather than in floating seconds, so rounding cannot add a
        // frame. One second in frames of 0.05 s gives twenty; a remainder shorter than a frame
        // still runs a whole one.
        for (std::int64_t left = secondsToTicks(seconds); left > 0; left -= secondsToTicks(frameLength())) {
            const float before = yaw();
            frames(1);
            total += deltaAngle(before, yaw());
        }
        return total;
    }
    // Clips in the order they were played, limited to the object named "Player". The list goes
    // back to the start of the test unless clearPlayed() was called.
    std::vector<std::string> clipsPlayed() const {
        std::vector<std::string> out;
        for (const Audio::Played& p : audio_->played())
            if (p.object == "Player") out.push_back(p.clip);
        return out;
    }
    int played(const std::string& clip) const {
        int n = 0;
        for (const std::string& c : clipsPlayed()) n += c == clip;
        return n;
    }

    // Plain pointers to objects that belong to the scene; the fixture frees none of them.
    SceneObject* hud = nullptr;
    MyPauseMenu* menu = nullptr;
    SceneObject* player = nullptr;
    CharacterController* controller = nullptr;
    AudioSource* source = nullptr;
    Transform* camera = nullptr;
    Slider* volume = nullptr;
    Slider* speed = nullptr;
    Slider* sensitivity = nullptr;
    Slider* aimAssist = nullptr;
    SceneObject* scope = nullptr;
    TouchPad* pad = nullptr;
    SceneObject* gunSight = nullptr;
    SceneObject* ironSight = nullptr;
    FirstPersonController* fpc = nullptr;

private:
    // Held indirectly so that the constructor can build them once host() exists, and the
    // destructor can drop them in a chosen order.
    std::optional<Input> input_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<PhysicsWorld> physics_;
};

TEST_F(FirstPersonControllerTest, StandsStillForTheFirstTenthOfASecondWithTheStickPushed) {
    stick(0, 1);
    step(0.08);
    EXPECT_NEAR(position().z, 0, 1e-4f);
    EXPECT_EQ(fpc->m_RunSpeed, 0);
    step(0.3);
    EXPECT_EQ(fpc->m_WalkSpeed, 5);
    EXPECT_EQ(fpc->m_RunSpeed, kSliderRunSpeed) << "the speed slider's value";
    EXPECT_GT(position().z, 1.0f);
}

TEST_F(FirstPersonControllerTest, WalksAtFiveRunsAtTheSliderSpeedAndTheRunButtonRuns) {
    const struct {
        const char* what;
        bool walking;
        bool runHeld;
        float speed;
    } cases[] = {
        {"walking", true, false, 5},
        {"walking with Run held", true, true, kSliderRunSpeed},
        {"not walking", false, false, kSliderRunSpeed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fpc->m_IsWalking = c.walking;
        // Held through the whole case, since the button turns walking into running just as long as
        // it is down. m_IsWalking must keep its value, or a player set to walk would go on running
        // after the release.
        if (c.runHeld) input().pressVirtualButton("Run");
        startRunning();
        step(0.3);
        EXPECT_NEAR(horizontalSpeed(), c.speed, 0.05f);
        EXPECT_TRUE(fpc->m_IsWalking == c.walking) << "the field itself is not written";
        // The static flag follows the speed actually used, not the field: walking at 5 gives
        // false, walking with Run held gives true.
        EXPECT_EQ(FirstPersonController::isrunning, c.speed > 5);
        input().releaseVirtualButton("Run");
        // Comes to a stop before the next case. Each case runs for about half a second, so all
        // three together stay far from the ten seconds that exhaust the player.
        stick(0, 0);
        step(0.2);
    }
}

// A stick at (1, 1) has length 1.41, which unscaled would give 11.3 m/s. Held to length 1 it gives
// 8 m/s in total, about 5.66 along each axis.
TEST_F(FirstPersonControllerTest, ADiagonalStickIsNoFasterThanAStraightOne) {
    startRunning();
    stick(1, 1);
    step(0.3);
    EXPECT_NEAR(horizontalSpeed(), kSliderRunSpeed, 0.05f);
    const glm::vec3 v = controller->velocity();
    EXPECT_NEAR(v.x, v.z, 0.05f) << "half right, half forward";
}

TEST_F(FirstPersonControllerTest, AStickAtRestLeavesThePlayerWhereItStands) {
    // The ground-plane projection of no move is no move, not a direction made of NaN.
    step(0.5);
    const glm::vec3 before = position();
    // The first half second covers the start delay and the arrival of the speeds; drift is
    // measured over this second one, when the player could move but is not asked to.
    step(0.5);
    EXPECT_TRUE(std::isfinite(position().x) && std::isfinite(position().y) && std::isfinite(position().z));
    EXPECT_NEAR(glm::length(position() - before), 0, 1e-4f);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_EQ(camera->localPosition(), kEye);
}

TEST_F(FirstPersonControllerTest, JumpLeavesTheGroundWithItsSoundAndLandsWithAnother) {
    fpc->m_JumpSpeed = 5;
    step(0.2);
    // One frame of the button is enough. The flight lasts about 2 × 5 / 19.62 = 0.51 s, so the
    // hundred frames below, two seconds, include the landing.
    input().pressVirtualButton("Jump");
    frames(1);
    input().releaseVirtualButton("Jump");
    float highest = 0;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        highest = std::max(highest, position().y);
    }
    // 5 m/s against twice the world's gravity: up about 0.64 m.
    EXPECT_NEAR(highest, 25 / (2 * 2 * 9.81f), 0.1f);
    EXPECT_TRUE(controller->isGrounded());
    // An exact list: the stick is at rest, so no footsteps mix in, and settling on the floor at
    // the start must not count as a landing.
    EXPECT_EQ(clipsPlayed(), (std::vector<std::string>{"jump", "land"}));
}

TEST_F(FirstPersonControllerTest, TenSecondsOfRunningEndInOneGaspAndAStopThenTwoSecondsOfRestRecover) {
    startRunning();
    // Ten seconds of pushed stick, but the start delay took the first tenth, so about 9.9 s of
    // running are spent and some breath is left. The next 0.3 s use it up.
    step(9.8);
    EXPECT_EQ(played("gasp"), 0);
    EXPECT_TRUE(FirstPersonController::isrunning);
    step(0.3);
    EXPECT_EQ(played("gasp"), 1);
    // The field holds the running time that is left, not the time spent: it is 0 at exhaustion and
    // above 9 again soon after recovery.
    EXPECT_EQ(fpc->runtime, 0);
    // Exhausted: both speeds gone though the stick stays pushed.
    EXPECT_EQ(fpc->m_WalkSpeed, 0);
    EXPECT_EQ(fpc->m_RunSpeed, 0);
    step(0.1);
    EXPECT_LT(horizontalSpeed(), 0.01f);
    EXPECT_FALSE(FirstPersonController::isrunning);
    const glm::vec3 stopped = position();
    // The gasp fell somewhere in the 0.3 s step, so now 1.8 to 2.1 s have passed since it and the
    // player must still rest. After the next 0.4 s it is 2.2 to 2.5 s, and the rest is over.
    step(1.7);
    EXPECT_EQ(played("gasp"), 1) << "no further gasp once stopped";
    EXPECT_NEAR(glm::length(position() - stopped), 0, 1e-4f) << "still resting";
    step(0.4);
    EXPECT_EQ(fpc->runtime > 9, true);
    EXPECT_NEAR(horizontalSpeed(), kSliderRunSpeed, 0.05f) << "back at the slider's speed";
}

// Frames go on while scaled time does not, so a scheduled call never comes due. A controller that
// asked for its recovery anew each frame would pile up 200 calls here; the count may fall but must
// not grow.
TEST_F(FirstPersonControllerTest, RecoveryIsScheduledOnceWhileTimeStandsStill) {
    step(0.5);
    menu->gameover = true;  // keeps the pause menu from resuming the frozen game
    clock().setTimeScale(0);
    const std::size_t pending = host().scheduler().pendingCalls();
    frames(200);
    EXPECT_LE(host().scheduler().pendingCalls(), pending);
    EXPECT_TRUE(errors().empty());
}

TEST_F(FirstPersonControllerTest, Turn180GoesLeftThenRightAboutHundredEightyFourDegreesEach) {
    // With frames of 0.05 s the 1.05 s turn is exactly 21 frames of 8.75 degrees, 183.75 in all.
    // After one second twenty of them have run, 175 degrees, and the turn is still on.
    setFrameLength(0.05);
    step(0.2);
    const struct {
        const char* what;
        float degrees;
    } turns[] = {{"first: left", -183.75f}, {"second: right", 183.75f}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.what);
        // Successive calls alternate the direction, so the order of the two rows matters: the
        // first call turns left, the second right.
        fpc->Turn180();
        EXPECT_TRUE(t.degrees < 0 ? fpc->Counterclockwise : fpc->Clockwise);
        float total = turnOver(1.0);
        EXPECT_TRUE(fpc->Clockwise || fpc->Counterclockwise) << "still turning at 1 s";
        total += turnOver(0.05);
        EXPECT_FALSE(fpc->Clockwise || fpc->Counterclockwise) << "StopTurning at 1.05 s";
        EXPECT_NEAR(total, t.degrees, 0.5f);
        // A look that kept its own older heading would swing the body back as soon as the turn let
        // go of it.
        EXPECT_NEAR(turnOver(0.2), 0, 1e-3f) << "the look keeps the turned view";
    }
}

TEST_F(FirstPersonControllerTest, TheTurnAndJumpButtonsActInPlayOnly) {
    step(0.2);
    input().pressVirtualButton("Turn180");
    frames(1);
    input().releaseVirtualButton("Turn180");
    EXPECT_TRUE(fpc->Counterclockwise);
    // Lets the 1.05 s turn run out; a direction flag still set from it would be taken for a turn
    // started behind the pause screen.
    step(1.2);

    menu->isPaused = true;
    for (const char* button : {"Turn180", "Jump"}) {
        input().pressVirtualButton(button);
        frames(1);
        input().releaseVirtualButton(button);
        frames(1);
    }
    EXPECT_FALSE(fpc->Clockwise || fpc->Counterclockwise) << "not behind the pause screen";
    menu->isPaused = false;
    // A jump press remembered during the pause would be spent in the first frames of play, so the
    // check waits until play has resumed.
    step(0.5);
    EXPECT_EQ(played("jump"), 0) << "no jump kept for when play resumes";
    EXPECT_NEAR(position().y, 0.02f, 0.01f);
}

// The two directions add up to nothing, yet the turn counts as under way, and while it does the
// mouse must not move the view. StopTurning gives the look back.
TEST_F(FirstPersonControllerTest, TurningRightAndLeftAtOnceCancelsAndHoldsTheLookUntilStopped) {
    step(0.2);
    fpc->TurnRight();
    fpc->TurnLeft();
    input().setVirtualAxis("Mouse X", 1);
    EXPECT_NEAR(turnOver(0.5), 0, 1e-3f);
    fpc->StopTurning();
    // The look adds Mouse X times the sensitivity once a frame, whatever the frame's length, so
    // the expected 20 degrees depend on the number of frames.
    EXPECT_NEAR(turnOver(0.1), 5 * 4.0f, 1e-2f) << "five frames of Mouse X × Sensitivity";
}

TEST_F(FirstPersonControllerTest, TheStickTheLookAndTheCursorLockActInPlayOnly) {
    const struct {
        const char* what;
        bool hasMenu, started, paused;
        bool play;
    } cases[] = {
        {"in play", true, true, false, true},
        {"before the run", true, false, false, false},
        {"paused", true, true, true, false},
        {"no pause menu", false, true, false, false},
    };
    step(0.2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetReferences::TheCanvas = c.hasMenu ? hud->ref() : ObjectRef();
        menu->gamestarted = c.started;
        menu->isPaused = c.paused;
        input().setVirtualAxis("Mouse X", 1);
        input().setVirtualAxis("Mouse Y", 1);
        // The expected turn in play is five frames of 1 × 4, 20 degrees. Pitch is compared by its
        // change alone; a single playing row raises it by far less than the limit.
        const glm::quat pitch = camera->localRotation();
        EXPECT_NEAR(turnOver(0.1), c.play ? 20.0f : 0.0f, 1e-2f);
        EXPECT_EQ(camera->localRotation() != pitch, c.play);
        EXPECT_EQ(input().cursorLock(), c.play ? CursorLock::Locked : CursorLock::None);
        EXPECT_EQ(input().cursorVisible(), !c.play);
        input().setVirtualAxis("Mouse X", 0);
        input().setVirtualAxis("Mouse Y", 0);

        // The title card and the pause screen cover the level: the stick walks nobody behind them.
        const glm::vec3 before = position();
        stick(0, 1);
        step(0.2);
        stick(0, 0);
        step(0.2);
        // Running for 0.2 s covers about 1.6 m, so half a metre separates moving from standing.
        // The second step lets the player stop before the next row.
        EXPECT_EQ(glm::length(position() - before) > 0.5f, c.play);
    }
}

TEST_F(FirstPersonControllerTest, TheEscapeThatResumesPlayLeavesThePointerLocked) {
    // Feeds a raw key event to the input and runs one frame, so that the controller sees the press
    // or the release in that frame.
    const auto escape = [&](bool down) {
        SDL_Event key{};
        key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        input().handle(key);
        frames(1);
    };
    step(0.2);
    ASSERT_EQ(input().cursorLock(), CursorLock::Locked);
    // Paused, Escape goes down to resume; it is let go a few frames into play.
    menu->isPaused = true;
    frames(2);
    escape(true);
    menu->isPaused = false;
    frames(3);
    // This release arrives in play, but its press was made behind the pause screen. Freeing the
    // pointer on it would undo the lock at the very moment play resumes.
    escape(false);
    EXPECT_EQ(input().cursorLock(), CursorLock::Locked);
    EXPECT_FALSE(input().cursorVisible());

    // An Escape pressed and let go in play frees it, as ever.
    escape(true);
    escape(false);
    EXPECT_EQ(input().cursorLock(), CursorLock::None);
}

TEST_F(FirstPersonControllerTest, TheCameraPitchStopsStraightUpAndStraightDown) {
    step(0.2);
    // 100 × 4 is 400 degrees a frame, more than a full circle, so a pitch without limits would go
    // over the top and end anywhere. The second value also has to travel from straight up to
    // straight down.
    for (float mouseY : {100.0f, -100.0f}) {
        input().setVirtualAxis("Mouse Y", mouseY);
        step(0.2);
        const glm::vec3 f = camera->forward();
        EXPECT_NEAR(std::abs(f.y), 1, 1e-3f);
        EXPECT_EQ(f.y > 0, mouseY > 0) << "Mouse Y up looks up";
    }
}

TEST_F(FirstPersonControllerTest, AimModesAndTheScopeSetLookAndPadSensitivities) {
    step(0.2);
    EXPECT_EQ(fpc->m_MouseLook.XSensitivity, 4) << "Sensitivity from the start";
    // The rows run in order on one player and build on each other: closing the scope expects the
    // values that showing it left behind, and the sight buttons keep their state from row to row.
    // A null line means the step must log nothing.
    const struct {
        const char* what;
        std::function<void()> act;
        float look;
        glm::vec2 pad;
        const char* line;
        bool gunSightShown, ironSightShown, aiming;
    } cases[] = {
        {"scope shown", [&] { scope->setActive(true); }, 0.4f, {2, 2}, "Sniper aim", true, false, false},
        {"scope closed: the values stay",
         [&] { scope->setActive(false); },
         0.4f,
         {2, 2},
         nullptr,
         true,
         false,
         false},
        {"down the sights", [&] { fpc->AimDownSights(); }, 2, {30, 15}, "Normal aim", false, true, true},
        {"iron sights", [&] { fpc->AimDownIronSights(); }, 4.8f, {40, 20}, "Iron Sights", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        c.act();
        frames(2);
        EXPECT_FLOAT_EQ(fpc->m_MouseLook.XSensitivity, c.look);
        EXPECT_FLOAT_EQ(fpc->m_MouseLook.YSensitivity, c.look);
        EXPECT_EQ(pad->xSensitivity, c.pad.x);
        EXPECT_EQ(pad->ySensitivity, c.pad.y);
        const std::vector<std::string> lines = infos();
        // The test for an empty list comes first, because back() may not be called on an empty
        // vector. The last line is the one compared.
        if (c.line)
            EXPECT_FALSE(lines.empty() || lines.back() != c.line) << "log: " << testing::PrintToString(lines);
        else
            EXPECT_TRUE(lines.empty());
        EXPECT_EQ(gunSight->activeSelf(), c.gunSightShown);
        EXPECT_EQ(ironSight->activeSelf(), c.ironSightShown);
        EXPECT_EQ(fpc->AimingDownSights, c.aiming);
    }
    // Every frame the scope is shown it slows the look again, also right after an aim operation.
    scope->setActive(true);
    clearLog();
    // Sets the look to 2 and logs its line once. The shown scope then overrides it in each of the
    // three frames; the log folds the repeats after the first into a count.
    fpc->AimDownSights();
    frames(3);
    EXPECT_FLOAT_EQ(fpc->m_MouseLook.XSensitivity, 0.4f);
    EXPECT_EQ(infos(),
              (std::vector<std::string>{"Normal aim", "Sniper aim", "Sniper aim (repeated 2 more times)"}));
}

TEST_F(FirstPersonControllerTest, SetValuesAppliesStoredSettingsWithinTheSliderRanges) {
    step(0.2);
    const struct {
        const char* what;
        std::int32_t volume, speed, sensitivity;  // stored; 0 stores nothing
        float masterAfter, runSpeedAfter, sensitivityAfter;
        const char* warning;  // part of the one error line, or nullptr for none
    } cases[] = {
        {"nothing stored", 0, 0, 0, 0.5f, kSliderRunSpeed, 4, nullptr},
        {"volume 0 with speed 7", 0, 7, 0, 0.5f, 7, 4, nullptr},
        {"everything stored", 1, 12, 6, 1, 12, 6, nullptr},
        {"a speed beyond the slider", 0, 500, 0, 0.5f, kSliderRunSpeed, 4, "\"speed\" = 500"},
        {"a sensitivity below the slider", 0, 0, -3, 0.5f, kSliderRunSpeed, 4, "\"sensitivity\" = -3"},
        {"a volume beyond the slider", 2, 0, 0, 0.5f, kSliderRunSpeed, 4, "\"volume\" = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        volume->setValue(0.5f);
        speed->setValue(kSliderRunSpeed);
        sensitivity->setValue(4);
        // Must follow the setValue calls: moving a slider stores all the sliders, and those values
        // would otherwise pass for the ones this case means to have stored.
        settings().deleteAll();
        const std::pair<const char*, std::int32_t> stored[] = {
            {"volume", c.volume}, {"speed", c.speed}, {"sensitivity", c.sensitivity}};
        for (const auto& [key, value] : stored)
            if (value != 0) settings().setInt(key, value);
        clearLog();
        fpc->SetValues();
        EXPECT_FLOAT_EQ(audio().listenerVolume(), c.masterAfter);
        EXPECT_FLOAT_EQ(fpc->m_RunSpeed, c.runSpeedAfter);
        EXPECT_FLOAT_EQ(fpc->Sensitivity, c.sensitivityAfter);
        EXPECT_FLOAT_EQ(fpc->m_MouseLook.XSensitivity, c.sensitivityAfter);
        EXPECT_FLOAT_EQ(volume->value, c.masterAfter) << "the sliders follow";
        EXPECT_FLOAT_EQ(speed->value, c.runSpeedAfter);
        EXPECT_FLOAT_EQ(sensitivity->value, c.sensitivityAfter);
        const std::vector<std::string> lines = errors();
        if (c.warning) {
            // Stops the test here if there is no line, since the next one reads lines[0].
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.warning), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
        }
    }
}

// Values are cut toward zero, so 7.9 gives 7 and -2.7 gives -2. Converting a float that does not
// fit into an integer is undefined in C++, so 3e9 and the infinities have to be held to the limits
// first, and NaN, which has no nearest integer, must write nothing.
TEST_F(FirstPersonControllerTest, SliderValuesAreStoredAsWholeNumbersHeldWithinTheirRange) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    using Limits = std::numeric_limits<std::int32_t>;
    const struct {
        float value;
        std::int32_t stored;  // 99: whatever was there stays
    } cases[] = {
        {0.8f, 0},
        {1.0f, 1},
        {7.9f, 7},
        {-2.7f, -2},
        {3e9f, Limits::max()},
        {-3e9f, Limits::min()},
        {kInf, Limits::max()},
        {-kInf, Limits::min()},
        {kNaN, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        settings().setInt("speed", 99);
        speed->value = c.value;  // past the slider's own clamp, as bad level data could leave it
        // Called by hand, because writing the field directly does not run the slider's handlers.
        fpc->SavePrefs();
        EXPECT_EQ(settings().getInt("speed"), c.stored);
    }
}

TEST_F(FirstPersonControllerTest, AVolumeOfPointEightIsStoredAsZeroAndNotRestored) {
    step(0.2);
    volume->setValue(0.8f);
    EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.8f);
    // The default of -1 tells a stored 0 from a setting that was not stored at all.
    EXPECT_EQ(settings().getInt("volume", -1), 0);
    EXPECT_EQ(settings().getInt("speed"), 8) << "every slider is stored at once";
    EXPECT_EQ(settings().getInt("sensitivity"), 4);
    // A third value, neither the slider's 0.8 nor the stored 0, so a restore from either would
    // show. SetValues takes the stored 0 for nothing stored and leaves the volume alone.
    audio().setListenerVolume(0.3f);
    fpc->SetValues();
    EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.3f);
    volume->setValue(1.0f);
    EXPECT_EQ(settings().getInt("volume"), 1);
}

TEST_F(FirstPersonControllerTest, MuteAllTwiceSilencesThenRestoresTheSliderVolume) {
    step(0.2);
    // 0.7 is stored as 0, so the volume that returns after the second call cannot have come from
    // the settings; it has to be the slider's.
    volume->setValue(0.7f);
    fpc->MuteAll();
    EXPECT_EQ(audio().listenerVolume(), 0);
    EXPECT_TRUE(fpc->mute);
    fpc->MuteAll();
    EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.7f);
    EXPECT_FALSE(fpc->mute);
}

// No frame runs after the sliders move: the handlers carry the new values into the controller and
// on into its mouse look at once.
TEST_F(FirstPersonControllerTest, TheSlidersAdjustRunSpeedSensitivityAndAimAssist) {
    step(0.2);
    speed->setValue(12);
    sensitivity->setValue(3);
    aimAssist->setValue(4);
    EXPECT_EQ(fpc->m_RunSpeed, 12);
    EXPECT_EQ(fpc->Sensitivity, 3);
    EXPECT_EQ(fpc->m_MouseLook.XSensitivity, 3);
    EXPECT_EQ(fpc->m_MouseLook.YSensitivity, 3);
    EXPECT_EQ(fpc->AimAssist, 4);
    EXPECT_EQ(settings().getInt("speed"), 12);
    EXPECT_EQ(settings().getInt("sensitivity"), 3);
}

TEST_F(FirstPersonControllerTest, FootstepsNeverRepeatAClipAndCopeWithSmallSets) {
    const struct {
        const char* what;
        std::vector<AssetRef> set;
    } cases[] = {
        {"four clips", {sound("footstep_1"), sound("footstep_2"), sound("footstep_3"), sound("footstep_4")}},
        {"one clip", {sound("footstep_2")}},
        {"none", {}},
    };
    // Carried from the first row to the second, so the row with four clips has to stay first.
    std::size_t stepsOfFour = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fpc->m_FootstepSounds = c.set;
        fpc->m_FootstepSounds.shrink_to_fit();  // as the level reader leaves it: no room past the set
        audio().clearPlayed();
        startRunning();
        // Three walks of 3.2 s make 9.6 s, just under the ten that end in a gasp. Longer walks
        // would put that clip among the footsteps and break the row that expects silence.
        step(3);
        stick(0, 0);
        step(0.2);
        const std::vector<std::string> steps = clipsPlayed();
        EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
        if (c.set.size() == 4) {
            // About (8 + 8 × 0.7) units of step cycle a second over an interval of 2: some twenty steps.
            stepsOfFour = steps.size();
            EXPECT_GT(stepsOfFour, 15u);
            for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i], steps[i - 1]) << "step " << i;
            EXPECT_GE(played("footstep_1") + played("footstep_3") + played("footstep_4"), 3);
        } else if (c.set.size() == 1) {
            // The same walk: every step sounds, each time the one clip.
            EXPECT_NEAR(static_cast<double>(steps.size()), static_cast<double>(stepsOfFour), 1.0);
            EXPECT_EQ(played("footstep_2"), static_cast<int>(steps.size()));
        } else {
            EXPECT_TRUE(steps.empty());
        }
    }
}

TEST_F(FirstPersonControllerTest, TheHeadBobsWhileWalkingAndSettlesAtEyeHeight) {
    fpc->HeadBobHorizontalRange = 0.05f;
    fpc->HeadBobVerticalRange = 0.08f;
    startRunning();
    float lowest = kEye.y, highest = kEye.y, widest = 0;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        const glm::vec3 p = camera->localPosition();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        widest = std::max(widest, std::abs(p.x));
    }
    // Sampled once a step, the swing comes close to its full range but never beyond.
    EXPECT_GT(highest - kEye.y, 0.065f);
    EXPECT_GT(kEye.y - lowest, 0.065f);
    // The small excess over 0.08 allows for float rounding alone.
    EXPECT_LE(std::max(highest - kEye.y, kEye.y - lowest), 0.0801f);
    EXPECT_NEAR(widest, 0.05f, 0.01f);
    stick(0, 0);
    step(0.2);
    // Once the player stops, the camera must return to the eye height itself, not rest wherever
    // the swing happened to be.
    EXPECT_FLOAT_EQ(camera->localPosition().y, kEye.y);
}

TEST_F(FirstPersonControllerTest, LandingDipsTheCameraAndBringsItBack) {
    fpc->m_JumpSpeed = 5;
    fpc->JumpBobAmount = 0.1f;
    fpc->JumpBobDuration = 0.2f;
    step(0.2);
    input().pressVirtualButton("Jump");
    frames(1);
    input().releaseVirtualButton("Jump");
    float lowest = kEye.y;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        lowest = std::min(lowest, camera->localPosition().y);
    }
    // The dip lasts 0.2 s, about ten frames, so a frame may miss its deepest point by a little.
    // The stick is at rest, which keeps the walking bob out of the measurement.
    EXPECT_NEAR(kEye.y - lowest, 0.1f, 0.015f);
    EXPECT_FLOAT_EQ(camera->localPosition().y, kEye.y);
}

TEST_F(FirstPersonControllerTest, WalkingIntoALooseBodyPushesIt) {
    SceneObject& crate = make("Crate");
    // The crate's near face is at 2 - 0.5 = 1.5 and the player's radius is 0.4, so they meet with
    // the player at about z = 1.1. A crate centre beyond 3 means it was moved by more than a
    // metre.
    crate.transform().setPosition({0, 0.5f, 2});
    add<BoxCollider>(crate).size = {1, 1, 1};
    add<RigidBody>(crate).mass = 1;
    fpc->m_IsWalking = true;
    startRunning();
    step(2);
    EXPECT_GT(crate.transform().position().z, 3.0f);
    EXPECT_GT(position().z, 1.0f);
}

// Drives a MouseLook by hand, with no player, menu or physics, so the pointer lock is tested apart
// from the rules about being in play.
class MouseLookTest : public HostFixture {
protected:
    MouseLookTest() { input_.emplace(host()); }
    ~MouseLookTest() override { input_.reset(); }
    // One frame in which the event arrives.
    void send(SDL_Event e) {
        input_->handle(e);
        frames(1);
    }
    std::optional<Input> input_;
};

TEST_F(MouseLookTest, EscapeReleaseFreesThePointerAndALeftClickLocksItAgain) {
    MouseLook look;
    Input& input = *input_;
    frames(1);
    // The look changes the lock inside this call, so the test makes it once after each event's
    // frame, as a controller would from its update.
    look.updateCursorLock(input);
    EXPECT_EQ(input.cursorLock(), CursorLock::Locked) << "locked from the start";
    EXPECT_FALSE(input.cursorVisible());

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    send(key);
    look.updateCursorLock(input);
    EXPECT_EQ(input.cursorLock(), CursorLock::Locked) << "on the release, not the press";
    key.type = SDL_KEYUP;
    send(key);
    look.updateCursorLock(input);
    EXPECT_EQ(input.cursorLock(), CursorLock::None);
    EXPECT_TRUE(input.cursorVisible());

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    send(click);
    look.updateCursorLock(input);
    EXPECT_EQ(input.cursorLock(), CursorLock::None);
    // The same event sent again as a release. Locking waits for it just as freeing waits for
    // Escape to come up: a button held down leaves the pointer free.
    click.type = SDL_MOUSEBUTTONUP;
    send(click);
    look.updateCursorLock(input);
    EXPECT_EQ(input.cursorLock(), CursorLock::Locked);
    EXPECT_FALSE(input.cursorVisible());
}

}  // namespace
}  // namespace gm::test
