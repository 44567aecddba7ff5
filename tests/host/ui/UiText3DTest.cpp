// Where a world text lands on the screen and how large it is drawn.

#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "host/render/Camera.h"
#include "host/ui/Text3D.h"

namespace gm::test {
namespace {

class UiText3D : public UiFixture {};

TEST_F(UiText3D, StandsAtItsObjectAndShrinksWithDistance) {
    SceneObject& cam = make("Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.transform().lookAt({0, 0, 0});
    Camera& camera = add<Camera>(cam);  // 60 degrees high, on the 800 x 600 screen
    Text3D& text = makeWith<Text3D>("Health");
    text.characterSize = 1;

    glm::vec2 at;
    float line = 0;
    ASSERT_TRUE(text.placeOnScreen(camera, &at, &line));
    EXPECT_NEAR(at.x, 400, 0.01);
    EXPECT_NEAR(at.y, 300, 0.01);
    const float expected = 600 / (2 * 10 * std::tan(glm::radians(30.0f)));
    EXPECT_NEAR(line, expected, 0.01);

    text.transform().setPosition({0, 0, 10});  // twice as far
    ASSERT_TRUE(text.placeOnScreen(camera, &at, &line));
    EXPECT_NEAR(line, expected / 2, 0.01);

    text.transform().setPosition({0, 0, -20});  // behind the camera
    EXPECT_FALSE(text.placeOnScreen(camera, &at, &line));
}

}  // namespace
}  // namespace gm::test
