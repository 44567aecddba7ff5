// The player, armour booth, pause, game-over and hurt-overlay templates, loaded from the game's
// assets and wired as WiringLevel.json wires them: what the game looks them up by, the booth walked
// into with real physics, and the menus driven by pointer clicks on their buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/GetReferences.h"
#include "core/Score.h"
#include "fixtures/HostFixture.h"
#include "host/audio/Audio.h"
#include "host/input/Input.h"
#include "host/input/InputScript.h"
#include "host/level/LevelLibrary.h"
#include "host/physics/CharacterController.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/SphereCollider.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/render/TextureLibrary.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "menus/MenuFixture.h"
#include "menus/MyPauseMenu.h"
#include "player/Health.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// Loads the real templates through the level library into a host with input, headless audio, UI
// and physics running, then acts as a player would. Helpers turn a scene path into a screen
// position and play scripted mouse, touch or key events there, and moving the player lets physics
// report the booth contacts. Results are read from the scene by path and from the Health, pause
// menu and score components found after loading. The subsystems must exist before the level is
// instantiated and are taken down in reverse order before the host goes.
const fs::path kHere = fs::path(__FILE__).parent_path();

class LevelTemplatesTest : public HostFixture {
protected:
    LevelTemplatesTest() : library_(kHere / "../../assets") {
        // A fixed size makes the button positions repeatable and puts the middle of the screen at
        // 640, 360, which the overlay test uses.
        Screen::setSize(1280, 720);
        input_.emplace(host());
        AudioOptions audio;
        audio.headless = true;
        audio.library = &library_;
        audio_ = std::make_unique<Audio>(host(), std::move(audio));
        ui_.emplace(host());
        // Both registrations go before the level is read, since its templates hold UI and textures
        // that come through this library.
        UiSystem::registerWith(library_);
        TextureLibrary::registerWith(library_);
        physics_ = std::make_unique<PhysicsWorld>(host());

        std::string error;
        auto level = library_.sceneFile(kHere / "WiringLevel.json", &error);
        // ASSERT cannot be used in a constructor, so a failed load is only recorded here and SetUp
        // stops the test.
        EXPECT_TRUE(level) << error;
        if (level) level->instantiateAll(host());
        // One frame lets the components start before the pointers below are looked up.
        frames(1);
        player = host().find("Player");
        health = player ? player->getComponent<Health>() : nullptr;
        if (SceneObject* hud = host().find("HUD")) menu = hud->getComponent<MyPauseMenu>();
        if (SceneObject* k = host().find("ScoreKeeper")) keeper = k->getComponent<HighScore::Score>();
    }
    // A fatal failure here keeps the test body from running, so the tests can use these four
    // pointers without checking them.
    void SetUp() override {
        ASSERT_TRUE(player && health && menu && keeper) << "the wiring level did not load";
    }
    ~LevelTemplatesTest() override {
        // Reverse of the order of creation, and all while the host in the base class still exists.
        physics_.reset();
        ui_.reset();
        audio_.reset();
        input_.reset();
        // The screen size is shared by the whole process, so later tests must get the usual one
        // back.
        Screen::setSize(Screen::kHeadlessWidth, Screen::kHeadlessHeight);
        // These references are static and outlive the fixture. Clearing them keeps the next test
        // from starting with objects of this host.
        for (ObjectRef* slot : {&GetReferences::Player, &GetReferences::PlayerController,
                                &GetReferences::TheCanvas, &GetReferences::Score})
            *slot = {};
    }

    // Compares the full path, which tells apart equally named objects under different parents, and
    // it finds hidden objects too. A wrong path is recorded as a failure and gives null.
    SceneObject* at(const std::string& path) {
        SceneObject* o = nullptr;
        host().walkSceneOrder([&](SceneObject& s) {
            if (s.path() != path) return false;
            o = &s;
            return true;
        });
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Hidden parents count: a button whose own flag is on is still not shown while its panel is
    // off.
    bool shown(const std::string& path) { return at(path)->activeInHierarchy(); }

    // A real click at the middle of the button: it must be the topmost thing there.
    void click(const std::string& path) {
        // An empty position means middleOf has already recorded the failure, so no events are
        // played. The move comes first so that the press lands on the button.
        const std::string at = middleOf(path);
        if (!at.empty()) play("0 mouse move " + at + "\n0.02 mouse down Left\n0.04 mouse up Left\n");
    }
    // A finger's tap on an on-screen control; the first touch of a run shows the touch controls.
    void tap(const std::string& path) {
        play("0 touch began 7 2 2\n0.02 touch ended 7 2 2\n");
        // Looked up only after the first touch, because until then the control is not on screen
        // and middleOf would fail.
        const std::string at = middleOf(path);
        if (!at.empty()) play("0 touch began 8 " + at + "\n0.02 touch ended 8 " + at + "\n");
    }
    // "X Y" of the middle of a control that is on screen and on top there; "" (and a failure) if not.
    std::string middleOf(const std::string& path) {
        SceneObject* button = at(path);
        if (!button || !button->activeInHierarchy()) {
            ADD_FAILURE() << path << " is not on screen";
            return "";
        }
        const UiRect r = RectTransform::rectOf(*button);
        // A button from 100, 40 to 300, 100 is pressed at 200, 70.
        const glm::vec2 c = (r.min + r.max) * 0.5f;
        // The hit must be the button itself; a child of it that took the pointer would count as
        // covering it too.
        if (ui_->objectAt(c) != button) {
            ADD_FAILURE() << path << " is covered";
            return "";
        }
        return std::to_string(c.x) + " " + std::to_string(c.y);
    }
    // Plays script lines whose times count from now.
    void play(const std::string& lines) {
        // Unscaled time goes on while the game is paused or the player is dead, so events still
        // come due at time scale 0.
        const double t = clock().unscaledTime();
        std::string script;
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            double when = 0;
            std::string rest;
            words >> when;
            // The rest keeps its leading space, so the new time can be put straight in front. With
            // t at 5, "0.02 mouse down Left" becomes "5.020000 mouse down Left".
            std::getline(words, rest);
            script += std::to_string(t + when) + rest + "\n";
        }
        std::string error;
        std::optional<InputScript> parsed = InputScript::parse(script, "tap.script", &error);
        // Ends only this helper and not the calling test, which carries on with the failure
        // recorded.
        ASSERT_TRUE(parsed) << error;
        input_->playScript(std::move(*parsed));
        // Gives the events time to be delivered and the buttons time to act before the caller
        // checks anything.
        frames(4);
    }
    // Here too the times are unscaled, so Escape works on the pause screen.
    void pressEscape() {
        const double t = clock().unscaledTime();
        std::string error;
        auto parsed = InputScript::parse(
            std::to_string(t) + " key down Escape\n" + std::to_string(t + 0.02) + " key up Escape\n",
            "escape.script", &error);
        ASSERT_TRUE(parsed) << error;
        input_->playScript(std::move(*parsed));
        frames(3);
    }
    void placePlayer(glm::vec3 position) {
        player->transform().setPosition(position);
        // Setting the position reports no contact by itself; physics has to run before the booth
        // is entered or left.
        frames(3);
    }

    SceneObject* player = nullptr;
    Health* health = nullptr;
    MyPauseMenu* menu = nullptr;
    HighScore::Score* keeper = nullptr;

    // Declared first so that it is destroyed after the subsystems; the audio options point at it.
    LevelLibrary library_;
    std::optional<Input> input_;
    std::unique_ptr<Audio> audio_;
    std::optional<UiSystem> ui_;
    std::unique_ptr<PhysicsWorld> physics_;
};

TEST_F(LevelTemplatesTest, TemplatesCarryWhatTheGameFindsThemBy) {
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_NE(player->getComponent<CharacterController>(), nullptr);
    const SphereCollider* volume = player->getComponent<SphereCollider>();
    ASSERT_NE(volume, nullptr);
    // As a trigger the sphere reports contacts without blocking movement.
    EXPECT_TRUE(volume->isTrigger);

    SceneObject* eyes = host().find("PlayerController");
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->parent(), player) << "the guns go directly under it";
    EXPECT_EQ(Camera::main(host()), eyes->getComponent<Camera>());
    EXPECT_EQ(Health::of(eyes), health);
    EXPECT_EQ(Health::of(GetReferences::Player.get()), health);
    EXPECT_EQ(GetReferences::PlayerController.get(), eyes);

    SceneObject* boothVolume = at("ArmourBooth/BoothVolume");
    EXPECT_EQ(boothVolume->tag(), "ArmourBooth");
    EXPECT_EQ(boothVolume->layer(), 2);
    for (const char* hidden :
         {"HUD/PauseDisplay", "GameOver", "HurtImage", "ArmourBooth/Panels/NotEnoughCoinsForArmor",
          "ArmourBooth/Panels/BuyArmor", "ArmourBooth/Panels/ArmorIsFull"})
        EXPECT_FALSE(shown(hidden)) << hidden;

    // The overlay is hidden by default and has to be on for the pointer check to mean anything.
    at("HurtImage")->setActive(true);
    const SceneObject* hit = ui_->objectAt({640, 360});
    // Either nothing is hit or something outside the overlay is.
    EXPECT_TRUE(!hit || !hit->isChildOf(*at("HurtImage"))) << "the overlay never takes the pointer";
}

TEST_F(LevelTemplatesTest, WalkingIntoTheBoothShowsItsPanelsAndTheBuyButtonSellsArmour) {
    const std::string panels = "ArmourBooth/Panels/";
    placePlayer({0, 0, 10});  // in front of the booth, inside its volume
    EXPECT_TRUE(shown(panels + "NotEnoughCoinsForArmor")) << "a fresh balance of 0";

    keeper->coins = 150;
    frames(2);
    EXPECT_TRUE(shown(panels + "BuyArmor"));
    EXPECT_FALSE(shown(panels + "NotEnoughCoinsForArmor"));
    // One click must both fill the armour and take the price: 150 coins less 100 leaves 50.
    click(panels + "BuyArmor/BuyButton");
    EXPECT_EQ(health->armor, 30);
    EXPECT_EQ(keeper->coins, 50);
    // The panels are evaluated again after 0.2 s. Full armour then outranks a balance that is once
    // more too small.
    step(0.2);
    EXPECT_TRUE(shown(panels + "ArmorIsFull"));
    EXPECT_FALSE(shown(panels + "BuyArmor"));

    // The origin lies outside the booth's volume, so physics must report the exit that hides the
    // panels.
    placePlayer({0, 0, 0});
    for (const char* p : {"NotEnoughCoinsForArmor", "BuyArmor", "ArmorIsFull"})
        EXPECT_FALSE(shown(panels + p)) << p;
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(LevelTemplatesTest, PauseScreenButtonsDriveThePauseMenu) {
    const std::string pause = "HUD/PauseDisplay/";
    menu->gamehasstarted();
    // A tap and not a click, because the on-screen controls appear only once a touch has been
    // seen.
    tap("HUD/Buttons/PauseButton");
    EXPECT_TRUE(menu->isPaused);
    EXPECT_TRUE(shown("HUD/PauseDisplay"));
    // The pause flag and screen are checked at once, but the stopped clock only after a short
    // wait.
    step(0.1);
    EXPECT_EQ(clock().timeScale(), 0);

    click(pause + "MainPanel/SoundOptionsButton");
    EXPECT_FALSE(shown(pause + "MainPanel"));
    EXPECT_EQ(infos().back(), "sound is on");
    click(pause + "SoundOptions/SoundOffButton");
    EXPECT_EQ(Audio::current()->listenerVolume(), 0);
    click(pause + "SoundOptions/SoundOnButton");
    EXPECT_EQ(Audio::current()->listenerVolume(), 1);
    // The name tells the state before the press and not the result: pressing VibrationOffButton
    // turns vibration on, and pressing ZombieVoicesOnButton below turns the voices off. The two
    // sound buttons above are named for their effect.
    click(pause + "SoundOptions/VibrationOffButton");
    EXPECT_TRUE(health->VibrateWhenLowHealth);
    click(pause + "SoundOptions/ZombieVoicesOnButton");
    EXPECT_FALSE(health->ZombieSound);
    EXPECT_TRUE(shown(pause + "SoundOptions/ZombieVoicesOffButton"));
    // Inside a sub-screen Escape goes back one level and must not resume the game.
    pressEscape();
    EXPECT_TRUE(menu->isPaused) << "the sound options hold the pause";
    EXPECT_TRUE(shown(pause + "MainPanel")) << "Escape is the screen's Back";

    click(pause + "MainPanel/HowToPlayButton");
    EXPECT_TRUE(shown(pause + "HowToPlay"));
    // How to play hides the backdrop, and going back has to restore it along with the main panel.
    EXPECT_FALSE(shown(pause + "Backdrop"));
    pressEscape();
    EXPECT_TRUE(menu->isPaused) << "so does how to play";
    EXPECT_TRUE(shown(pause + "MainPanel"));
    EXPECT_TRUE(shown(pause + "Backdrop"));

    Camera* camera = Camera::main(host());
    click(pause + "MainPanel/CamouflageButton");
    // 1 has only the lowest bit set, so a single layer is drawn; -1 has all bits set and brings
    // every layer back.
    EXPECT_EQ(camera->cullingMask, 1);
    click(pause + "Camouflage/BackButton");
    EXPECT_EQ(camera->cullingMask, -1);

    click(pause + "MainPanel/ResumeButton");
    EXPECT_FALSE(menu->isPaused);
    EXPECT_FALSE(shown("HUD/PauseDisplay"));
    EXPECT_EQ(clock().timeScale(), 1);
    // With no sub-screen open, Escape switches the pause on and off.
    pressEscape();
    EXPECT_TRUE(menu->isPaused);
    pressEscape();
    EXPECT_FALSE(menu->isPaused);

    // The quit button sits on the pause screen, so the game is paused once more to reach it.
    tap("HUD/Buttons/PauseButton");
    click(pause + "MainPanel/QuitButton");
    // Quitting is only requested, so the test goes on and can still look at the errors.
    EXPECT_TRUE(host().quitRequested());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(LevelTemplatesTest, GameOverScreenShowsOverTheHiddenHudAndRetryReloads) {
    // Must be in place before the click, which reloads the level within the frames that play runs.
    LevelOnDisk level(host());
    health->armor = 0;
    // With no armour and the counter at 2, the blow of 30 goes straight to the 5 health and kills.
    health->armorbroke = 2;
    health->curHealth = 5;
    health->AddjustCurrentHealth(-30);
    frames(2);
    // Death turns off the HUD's canvas and not its object. The click below also fails if anything
    // still covers the retry button.
    EXPECT_FALSE(at("HUD")->getComponent<Canvas>()->enabled());
    click("GameOver/RetryButton");
    EXPECT_EQ(host().settings().getInt("TryAgain"), 1);
    // The old scene is gone by now, so only the host is asked and the fixture's pointers are left
    // alone.
    EXPECT_NE(host().find("FreshLevel"), nullptr);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace gm::test
