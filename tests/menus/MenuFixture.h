#pragma once
// A small HUD around the pause menu, as the level lays it out: the HUD canvas carrying MyPauseMenu,
// the in-game display with a label, the on-screen controls with labels (one of them a how-to-play
// hint named "...info...") and a pad image, the on-screen buttons, two sticks with a knob each, and
// the pause screen. An input system, a silent audio system and a main camera come with it. The
// registry's TutorialButton and StartButton slots point at two buttons of this HUD.
//
// Also a level on disk named "BigScene" with a scene manager, for the paths that reload the level.

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "core/GetReferences.h"
#include "fixtures/HostFixture.h"
#include "host/audio/Audio.h"
#include "host/input/Input.h"
#include "host/level/LevelLibrary.h"
#include "host/level/SceneManager.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "menus/MyPauseMenu.h"

namespace gm::test {

// A level "BigScene" holding one object named "FreshLevel", in a folder of its own that goes with it.
class LevelOnDisk {
public:
    explicit LevelOnDisk(Host& host) : dir_(makeDir()), library_(dir_), manager_(host, library_) {
        std::string error;
        EXPECT_TRUE(library_.loadSceneList(&error)) << error;
    }
    ~LevelOnDisk() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    SceneManager& manager() { return manager_; }

private:
    static std::filesystem::path makeDir() {
        static int made = 0;
        const auto dir = std::filesystem::temp_directory_path() /
                         ("gravemoor-level-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "index.json") << R"({ "scenes": ["BigScene"] })";
        std::ofstream(dir / "scenes" / "BigScene.json") << R"({ "objects": [ { "name": "FreshLevel" } ] })";
        return dir;
    }
    std::filesystem::path dir_;
    LevelLibrary library_;
    SceneManager manager_;
};

class MenuFixture : public HostFixture {
protected:
    MenuFixture() {
        input_.emplace(host());
        AudioOptions options;
        options.headless = true;
        audio_ = std::make_unique<Audio>(host(), std::move(options));

        SceneObject& cameraObject = make("PlayerController");
        cameraObject.setTag(Camera::kMainCameraTag);
        camera = &add<Camera>(cameraObject);

        SceneObject& hud = make("HUD");
        add<Canvas>(hud);
        menu = &add<MyPauseMenu>(hud);
        pauseDisplay = &make("PauseDisplay", &hud, /*active=*/false);
        gui = &make("Gui", &hud);
        scoreLabel = &add<Text>(make("ScoreText", gui));
        controls = &make("Controls", &hud);
        fireLabel = &add<Text>(make("FireLabel", controls));
        hintLabel = &add<Text>(make("Fireinfo", controls));
        padImage = &add<Image>(make("LookPad", controls));
        buttons = &make("Buttons", &hud);
        buttonImage = &add<Image>(make("ReloadButton", buttons));
        stick = &make("Joystick", controls);
        stickImage = &add<Image>(*stick);
        knobImage = &add<Image>(make("Knob", stick));
        stick2 = &make("Joystick2", &hud);
        stick2Image = &add<Image>(*stick2);
        knob2Image = &add<Image>(make("Knob2", stick2));
        tutorialButton = &make("TutorialButton", &hud);
        startButton = &make("StartButton", &hud);

        menu->PauseDisplay = pauseDisplay;
        menu->Gui = gui;
        menu->Controls = controls;
        menu->Buttons = buttons;
        menu->joystick = stick;
        menu->joystick2 = stick2;
        GetReferences::TutorialButton = tutorialButton;
        GetReferences::StartButton = startButton;
    }
    ~MenuFixture() override {
        GetReferences::TutorialButton = {};
        GetReferences::StartButton = {};
        audio_.reset();
        input_.reset();
    }

    Input& input() { return *input_; }
    Audio& audio() { return *audio_; }
    double timeScale() { return clock().timeScale(); }

    // One frame with the key (or pad button) going down, then one with it going up. A finger touch
    // goes down and stays.
    void pressKey(Key key) { tap(keyEvent(key, true), keyEvent(key, false)); }
    void pressEscape() { pressKey(Key::Escape); }
    void pressPad(PadButton button) { tap(padEvent(button, true), padEvent(button, false)); }
    void touchScreen() {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 1;
        e.tfinger.x = e.tfinger.y = 0.5f;
        input().handle(e);
        frames(1);
    }
    // The key goes down and the frame runs; the caller lets it go with releaseKey.
    void holdKey(Key key) {
        input().handle(keyEvent(key, true));
        frames(1);
    }
    void releaseKey(Key key) {
        input().handle(keyEvent(key, false));
        frames(1);
    }

    Camera* camera = nullptr;
    MyPauseMenu* menu = nullptr;
    SceneObject* pauseDisplay = nullptr;
    SceneObject* gui = nullptr;
    SceneObject* controls = nullptr;
    SceneObject* buttons = nullptr;
    SceneObject* stick = nullptr;
    SceneObject* stick2 = nullptr;
    SceneObject* tutorialButton = nullptr;
    SceneObject* startButton = nullptr;
    Text* scoreLabel = nullptr;
    Text* fireLabel = nullptr;
    Text* hintLabel = nullptr;
    Image* padImage = nullptr;
    Image* buttonImage = nullptr;
    Image* stickImage = nullptr;
    Image* knobImage = nullptr;
    Image* stick2Image = nullptr;
    Image* knob2Image = nullptr;

private:
    static SDL_Event keyEvent(Key key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(key);
        return e;
    }
    static SDL_Event padEvent(PadButton button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(button);
        return e;
    }
    void tap(const SDL_Event& down, const SDL_Event& up) {
        input().handle(down);
        frames(1);
        input().handle(up);
        frames(1);
    }

    std::optional<Input> input_;
    std::unique_ptr<Audio> audio_;
};

}  // namespace gm::test
