/*
 * Sets up a small playing level for tests of the weapon controls, fills it with guns on request,
 * and feeds it timed input. The constructor clears the process-wide flags and the journal, builds
 * the player, camera and HUD objects and hands them to the registry; Fill runs again whenever a
 * gun slot is set later. makeGun hangs a gun under the camera and keeps a copy of its record in
 * guns, the list holdOnly walks to leave one gun in hand. Recording launchers write into one
 * shared journal, so calls made to different guns keep their order among themselves.
 */
#include "WeaponControlsFixture.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/Messages.h"
#include "host/anim/AnimationClip.h"
#include "host/core/Host.h"
#include "host/input/InputScript.h"

namespace gm::test {

// Built at the first call and kept for the life of the process, so entries outlast a test until
// the fixture's constructor empties the list.
std::vector<std::string>& gunJournal() {
    static std::vector<std::string> journal;
    return journal;
}

void RecordingLauncher::Fire() {
    ++fires;
    note("Fire");
}

void RecordingLauncher::Reload() {
    ++reloads;
    note("Reload");
}

void RecordingLauncher::note(const char* what) {
    gunJournal().push_back(object().name() + "." + what);
}

// The three gun messages are bound by name so that a message sent to the object can find them.
// Fire and Reload are virtual calls through the launcher base and need no binding.
GM_REGISTER(RecordingLauncher, "Test.RecordingLauncher", UltraReal::WeaponSystem::UltraRealLauncherBase) {
    t.method<&RecordingLauncher::ReloadActive>("ReloadActive");
    t.method<&RecordingLauncher::MoveMuzzle>("MoveMuzzle");
    t.method<&RecordingLauncher::MoveMuzzleBackToOrg>("MoveMuzzleBackToOrg");
}

WeaponControlsFixture::WeaponControlsFixture()
    : input_(std::make_unique<Input>(host())), library_(std::filesystem::temp_directory_path()) {
    // Process-wide flags an earlier test may have left set.
    FirstPersonController::isrunning = false;
    BasicLauncher::reloading = false;
    gunJournal().clear();
    // The level's bindings bring these names; here they are made as the on-screen controls make them.
    input_->releaseVirtualButton("Reload");
    input_->releaseVirtualButton("Inspect");

    registry = &makeWith<GetReferences>("Registry");
    player = &make("Player");
    health = &add<Health>(*player);
    body = &add<FirstPersonController>(*player);
    body->setEnabled(false);
    view = &make("PlayerController", player);
    view->setTag(Camera::kMainCameraTag);
    camera = &add<Camera>(*view);
    hud = &make("HUD");
    menu = &add<MyPauseMenu>(*hud);
    // Weapon input is ignored behind the start menu, so the run must be under way before a test
    // sends any.
    menu->gamestarted = true;
    registry->PlayerObject = player;
    registry->PlayerControllerObject = view;
    registry->CanvasObject = hud;
    registry->Fill();

    std::string error;
    // The template is parsed from text, with no file on disk. A failure is reported with EXPECT
    // because ASSERT returns from its function, which a constructor does not allow.
    round_ = library_.parseTemplate(
        R"({"object": {"name": "Round", "components": [{"type": "UltraReal.WeaponSystem.UltraRealAmmoBase"}]}})",
        "Round.json", &error);
    EXPECT_TRUE(round_) << error;
}

// Clears the flags once more, for tests in this process that use another fixture, and lets the
// input go while the host it was built on still stands.
WeaponControlsFixture::~WeaponControlsFixture() {
    FirstPersonController::isrunning = false;
    BasicLauncher::reloading = false;
    input_.reset();
}

WeaponControlsFixture::TestGun WeaponControlsFixture::makeGun(const std::string& name, Slot slot, bool held,
                                                              LauncherKind kind) {
    TestGun g;
    g.object = &make(name, view);
    g.object->setTag(std::string(held ? tag::CurrentGun : tag::Gun));
    g.sights = &make("Sights", g.object, /*active=*/false);
    g.hip = &make("Hip", g.object);
    if (kind == LauncherKind::Recording) g.recorder = &add<RecordingLauncher>(*g.object);
    if (kind == LauncherKind::Real) {
        g.launcher = &add<BasicLauncher>(*g.object);
        g.launcher->_ammo = round_;
        g.launcher->_muzzleTransform = &make("Muzzle", g.object);
        g.launcher->_magazineSize = 1000;  // no reload in the middle of a burst
        // A gun with an animator is busy after each shot, so a shot starts no automatic reload.
        g.launcher->_animator = &add<Animator>(*g.object);
        // The clip length decides how long a shot keeps the gun busy. The switch tests wait 0.4 s
        // for a shot to end, so a longer clip needs a longer wait there.
        for (const char* state : {"Fire", "Reload"}) {
            AnimationClip& clip = add<AnimationClip>(*g.object);
            clip.name = state;
            clip.length = 0.3f;
        }
    }
    SceneObject& armsObject = make("Arms", g.object);
    g.arms = &add<Animator>(armsObject);
    for (const char* state : {"idle", "run", "playeridle", "LookAtGun"}) {
        AnimationClip& clip = add<AnimationClip>(armsObject);
        clip.name = state;
        clip.length = 1;
    }
    g.controls = &add<BasicInputExample>(*g.object);
    g.controls->LookDownSights = g.sights;
    g.controls->Gun = g.hip;
    g.controls->_animator = g.arms;
    // A null pointer to member tests false and leaves the registry alone. With
    // &GetReferences::M4Object the assignment writes registry->M4Object, and Fill then runs with
    // the new gun in place.
    if (slot) {
        registry->*slot = g.object;
        registry->Fill();
    }
    // Comes last, so a gun that is not held goes inactive with its components, clips and registry
    // slot already in place.
    g.object->setActive(held);
    guns.push_back(g);
    return g;
}

void WeaponControlsFixture::script(const std::vector<std::pair<double, std::string>>& events) {
    std::string text;
    for (const auto& [after, event] : events) {
        char time[32];
        std::snprintf(time, sizeof time, "%.4f ", clock().unscaledTime() + after);
        text += time + event + "\n";
    }
    std::string error;
    std::optional<InputScript> parsed = InputScript::parse(text, "controls.script", &error);
    ASSERT_TRUE(parsed) << error;
    input().playScript(std::move(*parsed));
}

// Puts away the whole list first, the chosen gun included, and then takes that one out, so a gun
// already in hand is switched off and on again. WeaponSwitch.CurrentGun is not touched.
void WeaponControlsFixture::holdOnly(const TestGun& gun) {
    for (const TestGun& g : guns) {
        g.object->setTag(std::string(tag::Gun));
        g.object->setActive(false);
    }
    gun.object->setTag(std::string(tag::CurrentGun));
    gun.object->setActive(true);
}

}  // namespace gm::test
