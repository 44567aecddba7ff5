// The interface drawn on a real OpenGL 3.3 context over the 3D picture, read back from a screenshot.
//
// Needs a display. Without DISPLAY the test re-runs itself (this binary, filtered to this one test)
// under `xvfb-run -a`, a virtual X display with Mesa's software OpenGL; without xvfb-run it is
// skipped with a message.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "fixtures/HostFixture.h"
#include "host/render/Renderer.h"
#include "host/render/Screen.h"
#include "host/render/Window.h"
#include "host/ui/Canvas.h"
#include "host/ui/Gui.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string dirs = path;
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start && access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

int runUnderXvfb() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const pid_t child = fork();
    if (child == 0) {
        // Mesa keeps driver allocations until exit; LeakSanitizer would blame the game for them.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1024x768x24", self.c_str(), filter.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pixels of a screenshot with (x, y) from the bottom-left, as the screen counts.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    glm::ivec3 at(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels in [x0, x1) x [y0, y1) that are clearly this pure colour's hue (r, g, b each 0 or 1).
    int count(glm::ivec3 hue, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const glm::ivec3 p = at(x, y);
                bool match = true;
                for (int c = 0; c < 3; ++c) match = match && (hue[c] ? p[c] > 150 : p[c] < 60);
                n += match;
            }
        return n;
    }
};

Picture load(const fs::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
    if (data) {
        p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
        stbi_image_free(data);
    }
    return p;
}

class LabelGui : public Component {
    GM_COMPONENT(LabelGui)
protected:
    void onGui() override {
        Gui::setLabelFontSize(40);
        Gui::label("RELOAD");
    }
};
GM_REGISTER(LabelGui, "UiTest.LabelGui", Component) {}

class UiOnScreen : public HostFixture {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (!onPath("xvfb-run")) GTEST_SKIP() << "no DISPLAY and no xvfb-run: install xvfb to run the on-screen tests";
            needsXvfb_ = true;
            return;
        }
        std::string error;
        WindowOptions options;
        options.width = 320;
        options.height = 240;
        options.vsync = false;
        options.log = &host().log();
        window_ = Window::open(options, &error);
        ASSERT_TRUE(window_) << error;
        renderer_ = std::make_unique<Renderer>(host(), *window_);
        host().addSystem(renderer_.get());
        ui_ = std::make_unique<UiSystem>(host(), window_.get());
        ASSERT_TRUE(ui_->drawing());
        const char* keep = std::getenv("GRAVEMOOR_SCREENSHOT_DIR");
        keep_ = keep && *keep;
        dir_ = keep_ ? fs::path(keep) : fs::temp_directory_path() / ("gravemoor-ui-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        ui_.reset();
        if (renderer_) host().removeSystem(renderer_.get());
        renderer_.reset();
        window_.reset();
        Screen::setSize(Screen::kHeadlessWidth, Screen::kHeadlessHeight);
        if (!dir_.empty() && !keep_) fs::remove_all(dir_);
    }
    Picture shoot(const std::string& name) {
        const fs::path file = dir_ / name;
        host().frame(0.02);
        window_->present();
        Screen::captureScreenshot(file);
        host().frame(0.02);
        window_->present();
        return load(file);
    }

    bool needsXvfb_ = false;
    bool keep_ = false;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UiSystem> ui_;
    fs::path dir_;
};

TEST_F(UiOnScreen, HudTextImageAndGuiLabelAreDrawnWhereTheyStand) {
    if (needsXvfb_) {
        ASSERT_EQ(runUnderXvfb(), 0) << "the on-screen run under xvfb-run failed (see its output above)";
        return;
    }
    // A canvas authored at half the window's size: everything is drawn twice as large.
    SceneObject& root = make("Canvas");
    add<Canvas>(root).referenceResolution = {160, 120};
    // Green text in the right half, a blue image in the bottom-left corner.
    SceneObject& score = make("Score", &root);
    RectTransform& scoreRect = add<RectTransform>(score);
    scoreRect.anchorMin = {0.5f, 0};
    scoreRect.anchorMax = {1, 1};
    scoreRect.size = {0, 0};
    Text& text = add<Text>(score);
    text.text = "8888";
    text.fontSize = 24;
    text.colour = {0, 1, 0, 1};
    text.alignment = TextAlignment::MiddleCenter;
    SceneObject& icon = make("Icon", &root);
    RectTransform& iconRect = add<RectTransform>(icon);
    iconRect.anchorMin = iconRect.anchorMax = iconRect.pivot = {0, 0};
    iconRect.size = {20, 20};  // 40 x 40 pixels at the corner
    add<Image>(icon).colour = {0, 0, 1, 1};
    makeWith<LabelGui>("Hint");

    const Picture p = shoot("hud.png");
    ASSERT_EQ(p.width, 320);
    const glm::ivec3 green{0, 1, 0}, blue{0, 0, 1}, white{1, 1, 1};
    // 24 reference pixels at scale 2: four 48 px digits, centred at (240, 120).
    EXPECT_GT(p.count(green, 170, 90, 310, 150), 400) << "the text's colour shows where the text stands";
    EXPECT_EQ(p.count(green, 0, 0, 160, 240), 0) << "and nowhere in the left half";
    EXPECT_EQ(p.count(blue, 0, 0, 40, 40), 40 * 40);
    EXPECT_EQ(p.count(blue, 40, 0, 320, 240) + p.count(blue, 0, 40, 40, 240), 0);
    // The GUI label flows from the top-left corner: near-white letters in its first 50 rows.
    EXPECT_GT(p.count(white, 0, 190, 160, 240), 100);
    EXPECT_EQ(p.count(white, 0, 0, 320, 150), 0);
    EXPECT_TRUE(errors().empty()) << errors().front();

    // Switching the text off takes it off the screen.
    text.setEnabled(false);
    EXPECT_EQ(shoot("off.png").count(green, 0, 0, 320, 240), 0);
}

}  // namespace
}  // namespace gm::test
