// Numbered screenshots on F12: the numbering from 00 past 100, the label with the real path once
// the window has written the picture or could not, and the shutter's audio source only with a sound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/audio/AudioSource.h"
#include "host/net/Device.h"
#include "host/render/Screen.h"
#include "host/ui/Text.h"
#include "host/ui/UiFixture.h"
#include "menus/ScreenCap.h"

namespace gm::test {
namespace {

class ScreenCapTest : public UiFixture {
protected:
    ScreenCapTest() {
        Screen::takeScreenshotRequests();  // none left over from another test
        SceneObject& label = make("Label");
        debug_ = &add<Text>(label);
        cap_ = &makeWith<ScreenCap>("Capture");
        cap_->Debug = debug_;
    }
    ~ScreenCapTest() override { Screen::takeScreenshotRequests(); }

    // One press of F12, then the window's part at the end of the frame: every request written, or
    // failed with `why`. Returns the requested files.
    std::vector<std::string> press(const std::string& why = "") {
        play("0 key down F12\n0 key up F12", 0.02);
        std::vector<std::string> files;
        for (const ScreenshotRequest& r : Screen::takeScreenshotRequests()) {
            files.push_back(r.file.filename().string());
            EXPECT_EQ(r.file.parent_path(), applicationDataFolder(host()));
            Screen::reportScreenshot(r.id, why.empty(), why);
        }
        frames(1);  // the label learns how it went
        return files;
    }

    Text* debug_ = nullptr;
    ScreenCap* cap_ = nullptr;
};

TEST_F(ScreenCapTest, ThreePressesWriteZeroZeroToZeroTwoAndTheLabelNamesTheLast) {
    frames(1);
    EXPECT_EQ(press(), std::vector<std::string>{"SceenGrab00.png"});
    EXPECT_EQ(press(), std::vector<std::string>{"SceenGrab01.png"});
    EXPECT_EQ(press(), std::vector<std::string>{"SceenGrab02.png"});
    EXPECT_EQ(debug_->text, std::string(ScreenCap::kCapturedText) +
                                (applicationDataFolder(host()) / "SceenGrab02.png").string());
    frames(5);
    EXPECT_TRUE(Screen::takeScreenshotRequests().empty()) << "one capture a press";
}

TEST_F(ScreenCapTest, NumbersKeepTwoDigitsAtLeastAndAreNeverCut) {
    frames(1);
    std::vector<std::string> names;
    for (int i = 0; i <= 100; ++i) {
        const std::vector<std::string> files = press();
        ASSERT_EQ(files.size(), 1u);
        names.push_back(files.front());
    }
    EXPECT_EQ(names[0], "SceenGrab00.png");
    EXPECT_EQ(names[7], "SceenGrab07.png");
    EXPECT_EQ(names[10], "SceenGrab10.png");
    EXPECT_EQ(names[99], "SceenGrab99.png");
    EXPECT_EQ(names[100], "SceenGrab100.png");
    EXPECT_EQ(cap_->OutputCaptureFileTitle(), "SceenGrab101.png");
}

TEST_F(ScreenCapTest, AFailedCaptureSaysSoWithThePathAndUsesItsNumberUp) {
    frames(1);
    press("disk full");
    const std::string path = (applicationDataFolder(host()) / "SceenGrab00.png").string();
    EXPECT_EQ(debug_->text, std::string(ScreenCap::kFailedText) + path + " (disk full)");
    EXPECT_EQ(press(), std::vector<std::string>{"SceenGrab01.png"});
    EXPECT_NE(debug_->text.find("Frame Captured"), std::string::npos);
}

TEST_F(ScreenCapTest, TheLabelWaitsForTheWindowAndAMissingLabelIsNoFault) {
    frames(1);
    play("0 key down F12\n0 key up F12", 0.1);  // not presented yet: the label says nothing
    EXPECT_EQ(debug_->text, "");
    cap_->Debug = {};
    for (const ScreenshotRequest& r : Screen::takeScreenshotRequests())
        Screen::reportScreenshot(r.id, true, "");
    frames(2);
    EXPECT_EQ(debug_->text, "");
}

TEST_F(ScreenCapTest, AShutterSoundBringsItsAudioSourceAndNoneAddsNothing) {
    frames(1);
    EXPECT_EQ(cap_->object().getComponent<AudioSource>(), nullptr);
    ScreenCap& loud = makeWith<ScreenCap>("Loud");
    loud._captureSound = {"sound", "shutter"};
    frames(1);
    ASSERT_NE(loud.object().getComponent<AudioSource>(), nullptr);
    EXPECT_EQ(loud.CachedAudioSource(), loud.object().getComponent<AudioSource>());
    // An audio source already there is the one used.
    SceneObject& withSource = make("WithSource");
    AudioSource& own = add<AudioSource>(withSource);
    ScreenCap& reuse = add<ScreenCap>(withSource);
    reuse._captureSound = {"sound", "shutter"};
    frames(1);
    EXPECT_EQ(withSource.getComponents<AudioSource>().size(), 1u);
    EXPECT_EQ(reuse.CachedAudioSource(), &own);
}

}  // namespace
}  // namespace gm::test
