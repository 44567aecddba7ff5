#include "player/FirstPersonController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/GetReferences.h"
#include "core/NumberText.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/physics/CharacterController.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"
#include "host/render/Camera.h"
#include "host/ui/OnScreenControls.h"
#include "host/ui/Slider.h"
#include "menus/MyPauseMenu.h"

namespace {

const gm::Name kCanRunAgain{"CanRunAgain"};
const gm::Name kStopTurning{"StopTurning"};

constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kDefaultGravity{0, -9.81f, 0};  // without a physics world
constexpr float kTinyLength = 1e-6f;
// A walk at exactly 5 units/s measures 5 give or take a few millionths (the controller's velocity
// is distance moved over step time), which must not count as running and drain stamina.
constexpr float kSpeedNoise = 1e-3f;        // units/s
constexpr float kGroundProbeShare = 0.95f;  // of the controller's radius

// The pad sensitivities of each look mode.
constexpr glm::vec2 kPadSights{30, 15};
constexpr glm::vec2 kPadIronSights{40, 20};
constexpr glm::vec2 kPadScope{2, 2};

bool buttonDown(const gm::Input& input, std::string_view name) {
    return input.hasButton(name) && input.getButtonDown(name);
}

bool buttonHeld(const gm::Input& input, std::string_view name) {
    return input.hasButton(name) && input.getButton(name);
}

glm::vec3 normalisedOrZero(glm::vec3 v) {
    const float length = glm::length(v);
    return length > kTinyLength ? v / length : glm::vec3(0);
}

// A slider value as the store keeps it: truncated towards zero, held within the 32-bit range. NaN
// has no whole number, so nothing is stored for it.
std::optional<std::int32_t> storedWhole(float value) {
    using Limits = std::numeric_limits<std::int32_t>;
    if (std::isnan(value)) return std::nullopt;
    if (value >= static_cast<float>(Limits::max())) return Limits::max();  // 2^31 as a float
    if (value <= static_cast<float>(Limits::min())) return Limits::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

float FirstPersonController::masterVolume() {
    const gm::Audio* audio = gm::Audio::current();
    return audio ? audio->listenerVolume() : 1.0f;
}

void FirstPersonController::setMasterVolume(float volume) {
    if (gm::Audio* audio = gm::Audio::current()) audio->setListenerVolume(volume);
}

void FirstPersonController::onStart() {
    m_CharacterController = object().getComponent<gm::CharacterController>();
    // The player's own camera; the main camera when it carries none.
    m_Camera = object().getComponentInChildren<gm::Camera>(/*includeInactive=*/true);
    if (!m_Camera) m_Camera = gm::Camera::main(host());
    gm::Transform* camera = m_Camera ? &m_Camera->transform() : nullptr;
    if (camera) m_OriginalCameraPosition = camera->localPosition();
    m_HeadBob.setup(
        m_OriginalCameraPosition, m_StepInterval,
        {HeadBobHorizontalRange, HeadBobVerticalRange, HeadBobPeriod, HeadBobVerticalToHorizontalRatio});
    m_JumpBob.duration = JumpBobDuration;
    m_JumpBob.amount = JumpBobAmount;
    m_StepCycle = 0;
    m_NextStep = m_StepCycle / 2;
    m_Jumping = false;
    m_AudioSource = object().getComponent<gm::AudioSource>();
    m_MouseLook.clampVerticalRotation = LookClampVerticalRotation;
    m_MouseLook.MinimumX = LookMinimumX;
    m_MouseLook.MaximumX = LookMaximumX;
    m_MouseLook.smooth = LookSmooth;
    m_MouseLook.smoothTime = LookSmoothTime;
    m_MouseLook.lockCursor = LookLockCursor;
    m_MouseLook.init(transform(), camera);
    m_WalkSpeed = 0;
    m_RunSpeed = 0;
    runtime = kStamina;
    isrunning = false;
    setLookSensitivity(Sensitivity);
    invoke(kCanRunAgain, kFirstRecoveryDelay);
}

void FirstPersonController::onUpdate() {
    // The scope slows the look every frame it is shown; the values stay after it closes until an
    // aim mode or a settings change sets them again.
    if (const gm::SceneObject* scope = SniperScope.get(); scope && scope->activeInHierarchy()) {
        setLookSensitivity(Sensitivity / kScopeDivisor);
        setPad(kPadScope.x, kPadScope.y);
        host().log().info("Sniper aim");
    }
    const bool play = MyPauseMenu::inPlay();
    const gm::Input* input = gm::Input::current();
    if (play && input && buttonDown(*input, "Turn180")) Turn180();
    lookAndTurn(play);
    updateStamina();
    // Not from a menu: "Jump" shares its key with the menus' "Submit", and a request kept while the
    // game stands still would jump the moment play resumes.
    if (play && input && !m_Jump) m_Jump = input->getButtonDown("Jump");
    updateLanding();
    m_JumpBob.advance(static_cast<float>(host().clock().deltaTime()));
    inPlayLastFrame_ = play;
}

void FirstPersonController::lookAndTurn(bool play) {
    gm::Transform* camera = m_Camera ? &m_Camera->transform() : nullptr;
    const float dt = static_cast<float>(host().clock().deltaTime());
    gm::Input* input = gm::Input::current();
    if (!Clockwise && !Counterclockwise && play && input)
        m_MouseLook.lookRotation(transform(), camera, input->getAxis("Mouse X"), input->getAxis("Mouse Y"),
                                 dt);
    updateCursor(play);
    if (Clockwise) {
        transform().rotate(kUp, kTurnRate * dt, gm::Transform::Space::Self);
        RotateViewRotate();
    }
    if (Counterclockwise) {
        transform().rotate(kUp, -kTurnRate * dt, gm::Transform::Space::Self);
        RotateViewRotate();
    }
}

void FirstPersonController::updateStamina() {
    const float v = m_CharacterController ? glm::length(m_CharacterController->velocity()) : 0.0f;
    if (v > kRunningSpeed + kSpeedNoise) {
        isrunning = true;
        if (runtime > 0) runtime -= static_cast<float>(host().clock().deltaTime());
        if (runtime < 0) runtime = 0;
        if (runtime == 0) {
            if (m_AudioSource) m_AudioSource->playOneShot(Breathing);
            m_WalkSpeed = 0;
            m_RunSpeed = 0;
        }
    }
    if (v < kRestSpeed) {
        isrunning = false;
        // One recovery at a time: 2 s after the rest began. While the game is frozen no time passes,
        // and a call per frame would pile up without end.
        if (!isInvoking(kCanRunAgain)) invoke(kCanRunAgain, kRecoveryDelay);
    }
}

void FirstPersonController::updateLanding() {
    const bool grounded = m_CharacterController && m_CharacterController->isGrounded();
    if (!m_PreviouslyGrounded && grounded) {
        m_JumpBob.start();
        playOnSource(m_LandSound);
        m_MoveDir.y = 0;
        m_Jumping = false;
    }
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0;  // walked off an edge
    m_PreviouslyGrounded = grounded;
}

void FirstPersonController::CanRunAgain() {
    runtime = kStamina;
    m_WalkSpeed = kRecoveredWalkSpeed;
    if (const gm::Slider* speed = SpeedSlider.get()) m_RunSpeed = speed->value;
}

// ---- movement ------------------------------------------------------------------------------------

void FirstPersonController::onFixedUpdate() {
    gm::CharacterController* controller = m_CharacterController.get();
    const gm::Input* input = gm::Input::current();
    glm::vec2 stick{0};
    bool runHeld = false;
    // Behind a menu the stick moves nothing: the title card and the pause screen cover the level.
    if (input && MyPauseMenu::inPlay()) {
        stick = {input->getAxis("Horizontal"), input->getAxis("Vertical")};
        runHeld = buttonHeld(*input, "Run");
    }
    if (!std::isfinite(stick.x) || !std::isfinite(stick.y)) stick = glm::vec2(0);
    if (glm::dot(stick, stick) > 1) stick = glm::normalize(stick);
    const bool walking = m_IsWalking && !runHeld;
    const float speed = walking ? m_WalkSpeed : m_RunSpeed;
    const float dt = static_cast<float>(host().clock().deltaTime());

    const glm::vec3 desired = groundMove(stick);
    m_MoveDir.x = desired.x * speed;
    m_MoveDir.z = desired.z * speed;
    if (controller && controller->isGrounded()) {
        m_MoveDir.y = -m_StickToGroundForce;
        if (m_Jump) {
            m_MoveDir.y = m_JumpSpeed;
            playOnSource(m_JumpSound);
            m_Jump = false;
            m_Jumping = true;
        }
    } else {
        const gm::PhysicsWorld* world = gm::PhysicsWorld::current();
        m_MoveDir += (world ? world->gravity() : kDefaultGravity) * m_GravityMultiplier * dt;
    }
    if (controller) {
        m_ApproachVelocity = controller->velocity();
        controller->move(m_MoveDir * dt);
    }

    progressStepCycle(speed, walking, stick);
    updateCameraPosition(speed, walking);
    updateCursor(MyPauseMenu::inPlay());
}

// The stick as a unit direction along the ground under the player: body forward and right, laid onto
// the surface a sphere of the controller's radius meets going down half the controller's height. A
// stick at rest gives no direction at all.
//
// The sphere starts at the capsule's centre, a hair narrower than the capsule: a cast does not report
// a collider it starts inside, so the player's own capsule is never taken for the ground (one of the
// same radius touches it and is).
glm::vec3 FirstPersonController::groundMove(glm::vec2 input) const {
    const glm::vec3 move = transform().forward() * input.y + transform().right() * input.x;
    glm::vec3 normal = kUp;
    gm::PhysicsWorld* world = gm::PhysicsWorld::current();
    if (const gm::CharacterController* controller = m_CharacterController.get(); world && controller) {
        const glm::vec3 centre = transform().position() + controller->centre;
        if (auto hit = world->sphereCast(centre, controller->radius * kGroundProbeShare, -kUp,
                                         controller->height / 2, gm::PhysicsWorld::kAllLayers,
                                         gm::QueryTriggers::Ignore))
            normal = hit->normal;
    }
    return normalisedOrZero(move - normal * glm::dot(move, normal));
}

void FirstPersonController::progressStepCycle(float speed, bool walking, glm::vec2 input) {
    const gm::CharacterController* controller = m_CharacterController.get();
    if (!controller) return;
    const float velocity = glm::length(controller->velocity());
    if (velocity > 0 && (input.x != 0 || input.y != 0))
        m_StepCycle += (velocity + speed * (walking ? 1.0f : m_RunstepLenghten)) *
                       static_cast<float>(host().clock().deltaTime());
    if (!(m_StepCycle > m_NextStep)) return;
    m_NextStep = m_StepCycle + m_StepInterval;
    if (controller->isGrounded()) playFootstep();
}

// A random clip of the set other than the one played last (kept first), which then takes first
// place. A set of one has no other: it plays that one. An empty set plays nothing.
void FirstPersonController::playFootstep() {
    const std::size_t n = m_FootstepSounds.size();
    if (n == 0 || !m_AudioSource) return;
    std::size_t pick = 0;
    if (n > 1) {
        pick = static_cast<std::size_t>(host().chance().range(1, static_cast<std::int32_t>(n) - 1));
        std::swap(m_FootstepSounds[pick], m_FootstepSounds[0]);
    }
    m_AudioSource->clip = m_FootstepSounds[0];
    m_AudioSource->playOneShot(m_FootstepSounds[0]);
}

void FirstPersonController::updateCameraPosition(float speed, bool walking) {
    if (!m_Camera) return;
    gm::Transform& camera = m_Camera->transform();
    const gm::CharacterController* controller = m_CharacterController.get();
    const float velocity = controller ? glm::length(controller->velocity()) : 0.0f;
    glm::vec3 position = camera.localPosition();
    if (m_UseHeadBob && velocity > 0 && controller->isGrounded()) {
        position = m_HeadBob.doHeadBob(velocity + speed * (walking ? 1.0f : m_RunstepLenghten),
                                       static_cast<float>(host().clock().deltaTime()));
        position.y -= m_JumpBob.offset();
    } else {
        position.y = m_OriginalCameraPosition.y - m_JumpBob.offset();
    }
    camera.setLocalPosition(position);
}

void FirstPersonController::updateCursor(bool play) {
    gm::Input* input = gm::Input::current();
    if (!input) return;
    // Escape pauses the game, and the Escape that resumes it is let go in play: only a press made in
    // play may free the pointer when it is released, or every resume by Escape would leave it free.
    // Play is judged as the last frame left it, whichever of the pause menu and this runs first.
    if (input->getKeyDown(gm::Key::Escape)) escapeFromPlay_ = inPlayLastFrame_ && play;
    if (play) {
        m_MouseLook.updateCursorLock(*input, escapeFromPlay_);
    } else {
        input->setCursorLock(gm::CursorLock::None);
        input->setCursorVisible(true);
    }
}

void FirstPersonController::playOnSource(const gm::AssetRef& clip) {
    if (!m_AudioSource) return;
    m_AudioSource->clip = clip;
    m_AudioSource->play();
}

// Bodies the player walks into are shoved along; what the player stands on is not. The shove uses
// the velocity the controller came in with: the move that met a body was stopped by it, so the
// velocity after it is next to nothing.
void FirstPersonController::OnControllerColliderHit(gm::Ref<gm::Collider> other) {
    const gm::CharacterController* controller = m_CharacterController.get();
    const gm::ControllerHit* hit = controller ? controller->currentHit() : nullptr;
    gm::RigidBody* body = other ? other->attachedRigidBody() : nullptr;
    if (!hit || !body || body->isKinematic) return;
    const float walkable = std::cos(glm::radians(controller->slopeLimit));
    if (hit->normal.y >= walkable) return;  // from below: the player stands on it
    body->addForceAtPosition(m_ApproachVelocity * kPushShare, hit->point, gm::ForceMode::Impulse);
}

// ---- scripted turning ----------------------------------------------------------------------------

void FirstPersonController::Turn180() {
    if (turned)
        Clockwise = true;
    else
        Counterclockwise = true;
    invoke(kStopTurning, kTurn180Duration);
    turned = !turned;
}

void FirstPersonController::StopTurning() {
    Clockwise = false;
    Counterclockwise = false;
}

void FirstPersonController::RotateViewRotate() {
    m_MouseLook.init(transform(), m_Camera ? &m_Camera->transform() : nullptr);
}

// ---- aiming --------------------------------------------------------------------------------------

void FirstPersonController::setLookSensitivity(float s) {
    m_MouseLook.XSensitivity = s;
    m_MouseLook.YSensitivity = s;
}

void FirstPersonController::setPad(float x, float y) {
    const gm::SceneObject* o = Touchpad.get();
    if (gm::TouchPad* pad = o ? o->getComponent<gm::TouchPad>() : nullptr) {
        pad->setXSensitivity(x);
        pad->setYSensitivity(y);
    }
}

void FirstPersonController::AimDownSights() {
    setActive(AimDownGunSightButton, false);
    setActive(AimDownIronSightButton, true);
    setLookSensitivity(Sensitivity * kSightsFactor);
    setPad(kPadSights.x, kPadSights.y);
    host().log().info("Normal aim");
    AimingDownSights = true;
}

void FirstPersonController::AimDownIronSights() {
    setActive(AimDownGunSightButton, true);
    setActive(AimDownIronSightButton, false);
    setLookSensitivity(Sensitivity * kIronSightsFactor);
    setPad(kPadIronSights.x, kPadIronSights.y);
    host().log().info("Iron Sights");
    AimingDownSights = false;
}

// ---- settings ------------------------------------------------------------------------------------

std::optional<float> FirstPersonController::storedSetting(const std::string& key, const gm::Slider* slider,
                                                          float keeping) {
    const std::int32_t stored = host().settings().getInt(key, 0);
    if (stored == 0) return std::nullopt;  // 0 and a missing key both mean nothing stored
    const float value = static_cast<float>(stored);
    if (slider) {
        const float lo = std::min(slider->minValue, slider->maxValue);
        const float hi = std::max(slider->minValue, slider->maxValue);
        if (value < lo || value > hi) {
            host().log().error("FirstPersonController: the stored \"" + gm::printable(key) +
                               "\" = " + std::to_string(stored) + " is outside its slider's range " +
                               game::shortestDecimal(lo) + ".." + game::shortestDecimal(hi) + "; keeping " +
                               game::shortestDecimal(keeping));
            return std::nullopt;
        }
    }
    return value;
}

void FirstPersonController::SetValues() {
    if (auto v = storedSetting(volumeKey, VolumeSlider.get(), masterVolume())) setMasterVolume(*v);
    if (auto v = storedSetting(speedKey, SpeedSlider.get(), m_RunSpeed)) m_RunSpeed = *v;
    if (auto v = storedSetting(sensitivityKey, SensitivitySlider.get(), Sensitivity)) Sensitivity = *v;
    // Moving a slider runs its change bindings (the adjust operations), which store again.
    if (gm::Slider* s = VolumeSlider.get()) s->setValue(masterVolume());
    if (gm::Slider* s = SpeedSlider.get()) s->setValue(m_RunSpeed);
    if (gm::Slider* s = SensitivitySlider.get()) s->setValue(Sensitivity);
    setLookSensitivity(Sensitivity);
}

void FirstPersonController::SavePrefs() {
    gm::Settings& settings = host().settings();
    const auto store = [&](const std::string& key, const gm::Ref<gm::Slider>& slider) {
        if (const gm::Slider* s = slider.get())
            if (auto whole = storedWhole(s->value)) settings.setInt(key, *whole);
    };
    store(volumeKey, VolumeSlider);
    store(speedKey, SpeedSlider);
    store(sensitivityKey, SensitivitySlider);
    settings.save();
}

void FirstPersonController::AdjustVolume() {
    if (const gm::Slider* s = VolumeSlider.get()) setMasterVolume(s->value);
    SavePrefs();
}

void FirstPersonController::AdjustRunSpeed() {
    if (const gm::Slider* s = SpeedSlider.get()) m_RunSpeed = s->value;
    SavePrefs();
}

void FirstPersonController::AdjustSensitivity() {
    if (const gm::Slider* s = SensitivitySlider.get()) Sensitivity = s->value;
    setLookSensitivity(Sensitivity);
    SavePrefs();
}

void FirstPersonController::AdjustAimAssist() {
    if (const gm::Slider* s = AimAssistSlider.get()) AimAssist = s->value;
}

void FirstPersonController::MuteAll() {
    if (mute) {
        if (const gm::Slider* s = VolumeSlider.get()) setMasterVolume(s->value);
        mute = false;
    } else {
        setMasterVolume(0);
        mute = true;
    }
}

GM_REGISTER(FirstPersonController, "FirstPersonController", gm::Component) {
    t.field<&FirstPersonController::m_IsWalking>("m_IsWalking");
    t.field<&FirstPersonController::m_WalkSpeed>("m_WalkSpeed");
    t.field<&FirstPersonController::m_RunSpeed>("m_RunSpeed");
    t.field<&FirstPersonController::m_RunstepLenghten>("m_RunstepLenghten");
    t.field<&FirstPersonController::m_JumpSpeed>("m_JumpSpeed");
    t.field<&FirstPersonController::m_StickToGroundForce>("m_StickToGroundForce");
    t.field<&FirstPersonController::m_GravityMultiplier>("m_GravityMultiplier");
    t.field<&FirstPersonController::LookClampVerticalRotation>("LookClampVerticalRotation");
    t.field<&FirstPersonController::LookMinimumX>("LookMinimumX");
    t.field<&FirstPersonController::LookMaximumX>("LookMaximumX");
    t.field<&FirstPersonController::LookSmooth>("LookSmooth");
    t.field<&FirstPersonController::LookSmoothTime>("LookSmoothTime");
    t.field<&FirstPersonController::LookLockCursor>("LookLockCursor");
    t.field<&FirstPersonController::m_UseFovKick>("m_UseFovKick");
    t.field<&FirstPersonController::m_UseHeadBob>("m_UseHeadBob");
    t.field<&FirstPersonController::HeadBobHorizontalRange>("HeadBobHorizontalRange");
    t.field<&FirstPersonController::HeadBobVerticalRange>("HeadBobVerticalRange");
    t.field<&FirstPersonController::HeadBobPeriod>("HeadBobPeriod");
    t.field<&FirstPersonController::HeadBobVerticalToHorizontalRatio>("HeadBobVerticalToHorizontalRatio");
    t.field<&FirstPersonController::JumpBobDuration>("JumpBobDuration");
    t.field<&FirstPersonController::JumpBobAmount>("JumpBobAmount");
    t.field<&FirstPersonController::m_StepInterval>("m_StepInterval");
    t.field<&FirstPersonController::m_FootstepSounds>("m_FootstepSounds");
    t.field<&FirstPersonController::m_JumpSound>("m_JumpSound");
    t.field<&FirstPersonController::m_LandSound>("m_LandSound");
    t.field<&FirstPersonController::Clockwise>("Clockwise");
    t.field<&FirstPersonController::Counterclockwise>("Counterclockwise");
    t.field<&FirstPersonController::AimingDownSights>("AimingDownSights");
    t.field<&FirstPersonController::Sensitivity>("Sensitivity");
    t.field<&FirstPersonController::SensitivitySlider>("SensitivitySlider");
    t.field<&FirstPersonController::VolumeSlider>("VolumeSlider");
    t.field<&FirstPersonController::AimAssistSlider>("AimAssistSlider");
    t.field<&FirstPersonController::SpeedSlider>("SpeedSlider");
    t.field<&FirstPersonController::AimAssist>("AimAssist");
    t.field<&FirstPersonController::runtime>("runtime");
    t.field<&FirstPersonController::Breathing>("Breathing");
    t.field<&FirstPersonController::SniperScope>("SniperScope");
    t.field<&FirstPersonController::Touchpad>("Touchpad");
    t.field<&FirstPersonController::AimDownIronSightButton>("AimDownIronSightButton");
    t.field<&FirstPersonController::AimDownGunSightButton>("AimDownGunSightButton");
    t.field<&FirstPersonController::volumeKey>("volumeKey");
    t.field<&FirstPersonController::speedKey>("speedKey");
    t.field<&FirstPersonController::sensitivityKey>("sensitivityKey");
    t.field<&FirstPersonController::mute>("mute");
    t.field<&FirstPersonController::turned>("turned");
    t.method<&FirstPersonController::SetValues>("SetValues");
    t.method<&FirstPersonController::SavePrefs>("SavePrefs");
    t.method<&FirstPersonController::AdjustVolume>("AdjustVolume");
    t.method<&FirstPersonController::AdjustRunSpeed>("AdjustRunSpeed");
    t.method<&FirstPersonController::AdjustSensitivity>("AdjustSensitivity");
    t.method<&FirstPersonController::AdjustAimAssist>("AdjustAimAssist");
    t.method<&FirstPersonController::MuteAll>("MuteAll");
    t.method<&FirstPersonController::Turn180>("Turn180");
    t.method<&FirstPersonController::TurnRight>("TurnRight");
    t.method<&FirstPersonController::TurnLeft>("TurnLeft");
    t.method<&FirstPersonController::StopTurning>("StopTurning");
    t.method<&FirstPersonController::RotateViewRotate>("RotateViewRotate");
    t.method<&FirstPersonController::AimDownSights>("AimDownSights");
    t.method<&FirstPersonController::AimDownIronSights>("AimDownIronSights");
    t.method<&FirstPersonController::CanRunAgain>("CanRunAgain");
    t.method<&FirstPersonController::OnControllerColliderHit>("OnControllerColliderHit");
}
