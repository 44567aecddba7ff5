#pragma once
// The player as the weapon controls see him: the registry, the player object with his health and his
// first-person controller, the camera object "PlayerController" (main camera, parent of the guns) and
// the HUD canvas with its pause menu, a run under way. Guns are made to order under the camera, each
// with its weapon controls, an arms animator (states "idle", "run", "playeridle", "LookAtGun") on a
// child of its own, a sights view and a hip view, and either a launcher that writes down what it is
// asked (GunJournal) or a real BasicLauncher firing a one-round ammunition template.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GetReferences.h"
#include "fixtures/HostFixture.h"
#include "host/anim/Animator.h"
#include "host/input/Input.h"
#include "host/level/LevelLibrary.h"
#include "host/render/Camera.h"
#include "menus/MyPauseMenu.h"
#include "player/FirstPersonController.h"
#include "player/Health.h"
#include "weapons/BasicInputExample.h"
#include "weapons/BasicLauncher.h"
#include "weapons/base/UltraRealLauncherBase.h"

namespace gm::test {

// Every call the recording launchers hear, in order, as "GUN.Method" (GUN the gun object's name).
std::vector<std::string>& gunJournal();

// A launcher that only writes down Fire, Reload and the gun messages the controls send it.
class RecordingLauncher : public UltraReal::WeaponSystem::UltraRealLauncherBase {
    GM_COMPONENT(RecordingLauncher)
public:
    int fires = 0;
    int reloads = 0;
    void Fire() override;
    void Reload() override;
    void ReloadActive() { note("ReloadActive"); }
    void MoveMuzzle() { note("MoveMuzzle"); }
    void MoveMuzzleBackToOrg() { note("MoveMuzzleBackToOrg"); }

private:
    void note(const char* what);
};

using Slot = ObjectRef GetReferences::*;

class WeaponControlsFixture : public HostFixture {
protected:
    WeaponControlsFixture();
    ~WeaponControlsFixture() override;

    struct TestGun {
        SceneObject* object = nullptr;
        BasicInputExample* controls = nullptr;
        Animator* arms = nullptr;
        SceneObject* sights = nullptr;
        SceneObject* hip = nullptr;
        RecordingLauncher* recorder = nullptr;  // with a recording launcher
        BasicLauncher* launcher = nullptr;      // with a real one
    };
    enum class LauncherKind { Recording, Real, None };

    // A gun under the camera. Held: active and tagged "CurrentGun"; else inactive and tagged "Gun".
    // `slot` (may be null) makes it that registry gun.
    TestGun makeGun(const std::string& name, Slot slot = nullptr, bool held = true,
                    LauncherKind kind = LauncherKind::Recording);
    // Makes `gun` the one held: the others put away, as the weapon switch does.
    void holdOnly(const TestGun& gun);

    Input& input() { return *input_; }
    // Plays input events (InputScript lines without their time) at times counted from now, in
    // seconds of unscaled time.
    void script(const std::vector<std::pair<double, std::string>>& events);
    void runPhysicsSteps(int count) { frames(count); }  // one 0.02 s frame runs one physics step

    std::unique_ptr<Input> input_;
    LevelLibrary library_;
    TemplateRef round_;  // one round, fired by the real launchers
    GetReferences* registry = nullptr;
    SceneObject* player = nullptr;
    Health* health = nullptr;
    FirstPersonController* body = nullptr;  // disabled: only its aim modes are wanted here
    SceneObject* view = nullptr;            // "PlayerController": the camera and the guns' parent
    Camera* camera = nullptr;
    SceneObject* hud = nullptr;
    MyPauseMenu* menu = nullptr;
    std::vector<TestGun> guns;
};

}  // namespace gm::test
