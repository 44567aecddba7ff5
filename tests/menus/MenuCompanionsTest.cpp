// The pause menu's companions: the sound toggles that follow the master volume, the pointer kept
// free on menu screens, and the quit button.

#include <gtest/gtest.h>

#include "fixtures/HostFixture.h"
#include "menus/ApplicationManager.h"
#include "menus/CursorVisable.h"
#include "menus/IsTheSoundOn.h"
#include "menus/MenuFixture.h"

namespace gm::test {
namespace {

using MenuCompanionsTest = MenuFixture;

TEST_F(MenuCompanionsTest, SoundTogglesShowTheOneThatFitsTheVolume) {
    const struct {
        float volume;
        bool onShown, offShown;  // the toggles afterwards; both start shown, as in the level
        const char* line;        // "" for none
    } cases[] = {
        {0, true, false, "sound is off"},
        {1, false, true, "sound is on"},
        {0.5f, true, true, ""},  // set by something else: left as the level has them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        clearLog();
        audio().setListenerVolume(c.volume);
        SceneObject& screen = make("SoundOptions");
        IsTheSoundOn& toggles = add<IsTheSoundOn>(screen);
        SceneObject& on = make("SoundOnButton", &screen);
        SceneObject& off = make("SoundOffButton", &screen);
        toggles.soundon = &on;
        toggles.soundoff = &off;
        frames(1);
        EXPECT_EQ(on.activeSelf(), c.onShown);
        EXPECT_EQ(off.activeSelf(), c.offShown);
        if (*c.line) {
            EXPECT_EQ(infos(), std::vector<std::string>{c.line});
        } else {
            EXPECT_TRUE(infos().empty());
        }
    }
}

TEST_F(MenuCompanionsTest, MenuScreenKeepsThePointerVisibleAndFree) {
    SceneObject& screen = make("GameOver");
    add<CursorVisable>(screen);
    input().setCursorVisible(false);
    input().setCursorLock(CursorLock::Locked);
    frames(1);
    EXPECT_TRUE(input().cursorVisible());
    EXPECT_EQ(input().cursorLock(), CursorLock::None);
    input().setCursorLock(CursorLock::Locked);  // the first-person controls lock it again
    frames(1);
    EXPECT_EQ(input().cursorLock(), CursorLock::None);
    screen.setActive(false);
    input().setCursorLock(CursorLock::Locked);
    frames(1);
    EXPECT_EQ(input().cursorLock(), CursorLock::Locked) << "only while the screen is up";
}

TEST_F(MenuCompanionsTest, QuitButtonEndsTheApplicationQuietly) {
    makeWith<ApplicationManager>("QuitButton").Quit();
    EXPECT_TRUE(host().quitRequested());
    EXPECT_TRUE(infos().empty());
}

}  // namespace
}  // namespace gm::test
