// F12 in BigScene, through the real executable: in a window (a virtual display) the presses write
// SceenGrab00.png and SceenGrab01.png into the data folder and the bottom line names the last one's
// full path; headless there is no picture, and the line says so instead of claiming a capture.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/PlayedRun.h"
#include "fixtures/RunGame.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLabel = "ScreenCapture/CaptureLabel";
constexpr const char* kTwoPresses =
    "0.50 key down F12\n0.55 key up F12\n1.00 key down F12\n1.05 key up F12\n";

class ScreenCapAppTest : public ::testing::Test {
protected:
    ScreenCapAppTest()
        : dir_(fs::temp_directory_path() / ("gravemoor-screencap-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(data());
    }
    ~ScreenCapAppTest() override { fs::remove_all(dir_); }
    fs::path data() const { return dir_ / "data"; }
    fs::path dir_;
};

TEST_F(ScreenCapAppTest, HeadlessTheLineSaysTheFrameWasNotCapturedAndWhere) {
    const gm::test::Played run = gm::test::play(kTwoPresses, "screencap", 1.4, {}, data());
    ASSERT_TRUE(run.dump);
    const std::string& label = run.dump->textOf(kLabel);
    EXPECT_EQ(label.rfind("Frame not captured: " + (data() / "SceenGrab01.png").string(), 0), 0u) << label;
    EXPECT_NE(label.find("headless"), std::string::npos) << label;
    EXPECT_FALSE(fs::exists(data() / "SceenGrab00.png"));
}

TEST_F(ScreenCapAppTest, InAWindowTwoPressesWriteTwoNumberedPicturesInTheDataFolder) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    std::ofstream(dir_ / "input.txt") << kTwoPresses;
    gm::test::nameThePlayer(data());
    const fs::path dump = dir_ / "dump.json";
    // The display libraries keep a few allocations to the end; the headless runs check for leaks.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(GRAVEMOOR_BIN) +
        " --scene BigScene --frames 70 --fixed-dt 0.02 --data-dir=" + data().string() +
        " --input-script=" + (dir_ / "input.txt").string() + " --dump=" + dump.string() + " 2>" +
        (dir_ / "stderr").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << gm::test::readFile(dir_ / "stderr");
    EXPECT_GT(fs::file_size(data() / "SceenGrab00.png"), 1000u);
    EXPECT_GT(fs::file_size(data() / "SceenGrab01.png"), 1000u);
    EXPECT_FALSE(fs::exists(data() / "SceenGrab02.png"));
    const gm::test::Dump scene(nlohmann::json::parse(gm::test::readFile(dump)));
    EXPECT_EQ(scene.textOf(kLabel), "Frame Captured, saved as " + (data() / "SceenGrab01.png").string());
}

}  // namespace
