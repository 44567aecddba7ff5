// The options and key-bindings screens as the game ships them, laid out on the screens players have:
// every control inside its panel, every panel on the screen, and no two controls on top of each other.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/level/LevelLibrary.h"
#include "host/render/Screen.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/UiSystem.h"

namespace gm::test {
namespace {

struct Piece {
    std::string path;
    UiRect rect;
};

bool inside(const UiRect& inner, const UiRect& outer) {
    constexpr float kSlack = 0.5f;  // rounding of the scaled layout
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

bool overlap(const UiRect& a, const UiRect& b) {
    constexpr float kSlack = 0.5f;
    return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
           b.min.y < a.max.y - kSlack;
}

class OptionsScreenLayoutTest : public HostFixture {
protected:
    OptionsScreenLayoutTest() : library_(std::filesystem::path(GRAVEMOOR_SOURCE_ASSETS)) {
        UiSystem::registerWith(library_);
        std::string error;
        auto level =
            library_.parseScene(R"({"objects": [{"template": "PauseScreen"}]})", "Options.json", &error);
        EXPECT_TRUE(level) << error;
        if (level) level->instantiateAll(host());
        pause_ = host().objectsInSceneOrder().empty() ? nullptr : host().objectsInSceneOrder().front();
    }
    ~OptionsScreenLayoutTest() override { Screen::setSize(Screen::kHeadlessWidth, Screen::kHeadlessHeight); }

    SceneObject* show(const char* screen) {
        pause_->setActive(true);
        for (SceneObject* child : pause_->children()) child->setActive(child->name() == screen);
        frames(1);  // the key-bindings screen makes its rows before its first frame
        return pause_->findChild(screen);
    }

    // The shown controls of a screen and their labels: each direct child, the captions and values
    // of the sliders, and the rows of the key-bindings list.
    static std::vector<Piece> pieces(SceneObject& screen) {
        std::vector<Piece> out;
        for (SceneObject* child : screen.children()) {
            if (!child->activeSelf()) continue;
            if (child->name() == "Rows") {
                for (SceneObject* row : child->children())
                    out.push_back({row->path(), RectTransform::rectOf(*row)});
                continue;
            }
            out.push_back({child->path(), RectTransform::rectOf(*child)});
            if (child->getComponent<Slider>())
                for (SceneObject* label : child->children())
                    out.push_back({label->path(), RectTransform::rectOf(*label)});
        }
        return out;
    }

    LevelLibrary library_;
    SceneObject* pause_ = nullptr;
};

TEST_F(OptionsScreenLayoutTest, EveryControlHasItsOwnPlaceOnTheScreensPlayersUse) {
    ASSERT_NE(pause_, nullptr);
    const glm::ivec2 screens[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2400, 1080}, {2560, 1080}};
    for (const glm::ivec2 size : screens) {
        Screen::setSize(size.x, size.y);
        for (const char* name : {"SoundOptions", "KeyBindings"}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(size.x) + "x" + std::to_string(size.y));
            SceneObject* screen = show(name);
            ASSERT_NE(screen, nullptr);
            const UiRect panel = RectTransform::rectOf(*screen);
            EXPECT_TRUE(inside(panel, Canvas::screenRect())) << "the panel leaves the screen";
            const std::vector<Piece> all = pieces(*screen);
            EXPECT_GE(all.size(), 10u);
            for (std::size_t i = 0; i < all.size(); ++i) {
                EXPECT_TRUE(inside(all[i].rect, panel)) << all[i].path;
                for (std::size_t j = i + 1; j < all.size(); ++j)
                    EXPECT_FALSE(overlap(all[i].rect, all[j].rect)) << all[i].path << " and " << all[j].path;
            }
        }
    }
}

}  // namespace
}  // namespace gm::test
