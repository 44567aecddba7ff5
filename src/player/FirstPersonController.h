#pragma once
// The player's body and view: a character controller moved by "Horizontal"/"Vertical", a look
// rotator turned by "Mouse X"/"Mouse Y", jumping, head bob and footsteps, a stamina limit on running,
// scripted turns, the two aim modes of the weapon controls and the player settings sliders.
//
// It sits on the player object next to the CharacterController and the AudioSource for steps, jumps
// and breathing; the camera beneath it (the "PlayerController" child; else the main camera) is the
// view it pitches and bobs.
//
// Moving. Every fixed step the stick (normalised beyond length 1) is turned into a move along the
// ground under the player (a sphere cast straight down), at m_WalkSpeed while m_IsWalking is set and
// the "Run" button is not held, else at m_RunSpeed. Grounded, the body is pressed down by
// m_StickToGroundForce and a requested jump leaves at m_JumpSpeed; airborne, gravity × m_GravityMultiplier
// pulls. Footsteps come every m_StepInterval of step cycle, never the same clip twice in a row.
//
// Stamina. Above 5 units/s the player runs and `runtime` counts down; at 0 the player gasps and both
// speeds drop to 0. Below 1 unit/s CanRunAgain is scheduled 2 s on (unless one is already waiting, so
// a frozen game does not queue one per frame); it refills stamina and gives back walk speed 5 and
// the speed slider's run speed. The first one comes 0.1 s after the start: no movement before that.
//
// Menus. While the pause menu on the registry's TheCanvas says no run is under way or the game is
// paused (or there is no pause menu), neither the stick nor pointer motion moves the player, "Jump"
// and "Turn180" are not taken, and the pointer is left free and shown; in play it is locked and
// hidden (releasing an Escape pressed in play frees it, a left click locks it).
//
// Settings. "volume" (master volume, the audio listener's), "speed" (m_RunSpeed) and "sensitivity"
// are stored as whole numbers, truncated towards zero and held within the 32-bit range. 0 counts as
// nothing stored; a stored value outside its slider's range is not applied (one error line).
//
// Level data of the helpers: the look rotator's Look* fields, the head bob's HeadBob* fields and the
// landing bob's JumpBob* fields are read once before the first frame.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Register.h"
#include "player/HeadBob.h"
#include "player/MouseLook.h"

namespace gm {
class AudioSource;
class Camera;
class CharacterController;
class Collider;
class Slider;
}  // namespace gm

class FirstPersonController : public gm::Component {
    GM_COMPONENT(FirstPersonController)
public:
    static constexpr float kStamina = 10;               // seconds of running
    static constexpr float kRunningSpeed = 5;           // units/s, strictly above: running
    static constexpr float kRestSpeed = 1;              // units/s, strictly below: resting
    static constexpr double kRecoveryDelay = 2;         // game seconds from rest to CanRunAgain
    static constexpr double kFirstRecoveryDelay = 0.1;  // game seconds from the start
    static constexpr float kRecoveredWalkSpeed = 5;     // units/s
    static constexpr float kTurnRate = 175;             // degrees per second of scripted turning
    static constexpr double kTurn180Duration = 1.05;    // game seconds (about 184 degrees)
    static constexpr float kSightsFactor = 0.5f;        // look sensitivity × this aiming down the sights
    static constexpr float kIronSightsFactor = 1.2f;    // ... and this over the iron sights
    static constexpr float kScopeDivisor = 10;          // look sensitivity / this through the scope
    static constexpr float kPushShare = 0.1f;           // impulse = controller velocity × this

    // True while the player moves faster than 5 units per second; cleared below 1. One flag for
    // the whole program run (the weapon controls read it).
    static inline bool isrunning = false;

    // ---- movement (level data) ----
    bool m_IsWalking = true;         // m_WalkSpeed (set) or m_RunSpeed (clear); "Run" held clears it per step
    float m_WalkSpeed = 0;           // units/s; 0 until CanRunAgain, then 5
    float m_RunSpeed = 0;            // units/s; 0 until CanRunAgain, then the speed slider's value
    float m_RunstepLenghten = 0.7f;  // step-cycle and head-bob multiplier when not walking
    float m_JumpSpeed = 10;          // units/s upwards
    float m_StickToGroundForce = 10;  // units/s downwards while grounded
    float m_GravityMultiplier = 2;    // scale of the world's gravity while airborne
    // ---- look rotator (level data, read before the first frame) ----
    bool LookClampVerticalRotation = true;
    float LookMinimumX = -90;  // degrees of pitch, up
    float LookMaximumX = 90;   // degrees of pitch, down
    bool LookSmooth = false;
    float LookSmoothTime = 5;  // share of the way per second while smoothing
    bool LookLockCursor = true;
    // ---- camera effects (level data) ----
    // Accepted as level data only: the kick belongs to a change between walking and running, which
    // this game's controller never makes on its own, so there is no kick to set up.
    bool m_UseFovKick = true;
    bool m_UseHeadBob = true;
    float HeadBobHorizontalRange = 0.1f;  // metres
    float HeadBobVerticalRange = 0.1f;    // metres
    float HeadBobPeriod = 2;              // step intervals per sideways swing
    float HeadBobVerticalToHorizontalRatio = 2;
    float JumpBobDuration = 0.2f;  // seconds down and as long back up
    float JumpBobAmount = 0.1f;    // metres
    float m_StepInterval = 5;      // step-cycle distance between footsteps
    std::vector<gm::AssetRef> m_FootstepSounds;
    gm::AssetRef m_JumpSound;
    gm::AssetRef m_LandSound;
    // ---- the game's additions ----
    bool Clockwise = false;         // a scripted turn to the right runs
    bool Counterclockwise = false;  // a scripted turn to the left runs
    bool AimingDownSights = false;  // after AimDownSights; cleared by AimDownIronSights
    float Sensitivity = 2;          // base look sensitivity, scaled by the aim modes and the scope
    gm::Ref<gm::Slider> SensitivitySlider;
    gm::Ref<gm::Slider> VolumeSlider;
    gm::Ref<gm::Slider> AimAssistSlider;
    gm::Ref<gm::Slider> SpeedSlider;
    float AimAssist = 2;        // the aim-assist slider's value; not stored
    float runtime = kStamina;   // seconds of running left
    gm::AssetRef Breathing;     // the gasp when stamina runs out
    gm::ObjectRef SniperScope;  // the scope overlay: while it is shown the look slows down
    gm::ObjectRef Touchpad;     // carries the on-screen look pad (UI.TouchPad)
    gm::ObjectRef AimDownIronSightButton;
    gm::ObjectRef AimDownGunSightButton;
    std::string volumeKey = "volume";
    std::string speedKey = "speed";
    std::string sensitivityKey = "sensitivity";
    bool mute = false;    // master volume muted by MuteAll; not stored
    bool turned = false;  // the next 180-degree turn goes right (set) or left (clear)

    // The look rotator; its sensitivities are what the aim modes, the scope and the settings set.
    MouseLook m_MouseLook;

    // ---- operations for the level's controls and the weapon controls ----
    void SetValues();  // stored settings in, sliders moved to match
    void SavePrefs();  // the three slider values stored, then saved
    void AdjustVolume();
    void AdjustRunSpeed();
    void AdjustSensitivity();
    void AdjustAimAssist();
    void MuteAll();
    void Turn180();
    void TurnRight() { Clockwise = true; }
    void TurnLeft() { Counterclockwise = true; }
    void StopTurning();
    void RotateViewRotate();  // scripted rotation becomes the look rotator's target
    // The aim modes, called by the weapon controls on the registry Player's controller.
    void AimDownSights();
    void AimDownIronSights();
    void CanRunAgain();  // a delayed call only
    // From the character controller after each move, for every surface it met.
    void OnControllerColliderHit(gm::Ref<gm::Collider> other);

protected:
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;

private:
    void setLookSensitivity(float s);
    void setPad(float x, float y);
    void lookAndTurn(bool play);
    void updateStamina();
    void updateLanding();
    glm::vec3 groundMove(glm::vec2 input) const;
    void progressStepCycle(float speed, bool walking, glm::vec2 input);
    void playFootstep();
    void updateCameraPosition(float speed, bool walking);
    void updateCursor(bool play);
    void playOnSource(const gm::AssetRef& clip);
    // A stored setting to apply, or nothing (not stored, or outside the slider's range: one line).
    std::optional<float> storedSetting(const std::string& key, const gm::Slider* slider, float keeping);
    static float masterVolume();
    static void setMasterVolume(float volume);

    gm::Ref<gm::CharacterController> m_CharacterController;
    gm::Ref<gm::Camera> m_Camera;
    gm::Ref<gm::AudioSource> m_AudioSource;
    CurveControlledBob m_HeadBob;
    LerpControlledBob m_JumpBob;
    glm::vec3 m_OriginalCameraPosition{0};
    float m_StepCycle = 0;
    float m_NextStep = 0;
    bool m_Jump = false;     // a jump asked for, taken at the next grounded step
    bool m_Jumping = false;  // in the air after a jump
    bool m_PreviouslyGrounded = true;
    glm::vec3 m_MoveDir{0};           // units/s
    glm::vec3 m_ApproachVelocity{0};  // the controller's velocity before the move that met something
    bool escapeFromPlay_ = false;     // the last Escape press came in play
    bool inPlayLastFrame_ = false;    // as the last frame's update found it
};
