// Where widgets land on the screen: anchors, pivots, offsets and the canvas's scaling.

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace gm::test {
namespace {

class WidgetLayout : public UiFixture {};

struct LayoutCase {
    const char* what;
    glm::ivec2 screen;
    float match;
    UiRect panel;  // a 200 x 100 panel pinned to the top-right corner, 10 px in
    UiRect bar;    // a bar stretched over the bottom half, inset 20 px each side
    UiRect icon;   // a 50 x 50 icon centred in the panel, 5 px right
};

TEST_F(WidgetLayout, AnchorsAndScalingFollowTheScreenSize) {
    const LayoutCase cases[] = {
        {"reference size",
         {800, 600},
         0.5f,
         {{590, 490}, {790, 590}},
         {{20, 0}, {780, 300}},
         {{670, 515}, {720, 565}}},
        {"twice the size",
         {1600, 1200},
         0.5f,
         {{1180, 980}, {1580, 1180}},
         {{40, 0}, {1560, 600}},
         {{1340, 1030}, {1440, 1130}}},
        // Twice as wide only, scaled with the height: scale 1, the panel follows its corner.
        {"wide, by height",
         {1600, 600},
         1.0f,
         {{1390, 490}, {1590, 590}},
         {{20, 0}, {1580, 300}},
         {{1470, 515}, {1520, 565}}},
    };
    SceneObject& panel = widgetObject("Panel", {1, 1}, {1, 1}, {200, 100}, {-10, -10});
    panel.getComponent<RectTransform>()->pivot = {1, 1};
    SceneObject& bar = widgetObject("Bar", {0, 0}, {1, 0.5f}, {-40, 0});
    SceneObject& icon = widgetObject("Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, {5, 0}, &panel);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::setSize(c.screen.x, c.screen.y);
        canvas_->matchWidthOrHeight = c.match;
        EXPECT_EQ(RectTransform::rectOf(panel), c.panel);
        EXPECT_EQ(RectTransform::rectOf(bar), c.bar);
        EXPECT_EQ(RectTransform::rectOf(icon), c.icon);
    }
}

TEST_F(WidgetLayout, ScaleBlendsWidthAndHeightGeometrically) {
    Screen::setSize(1600, 300);  // twice as wide, half as high
    canvas_->matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 2);
    canvas_->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 0.5f);
    canvas_->matchWidthOrHeight = 0.5f;
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 1);
    canvas_->referenceResolution = {0, 0};  // bad level data scales 1:1 instead of failing
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 1);
}

}  // namespace
}  // namespace gm::test
