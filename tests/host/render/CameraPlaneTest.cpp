// The pointer's place on a plane seen through a perspective camera: what a board of pieces in front
// of the camera needs from a screen point.

#include <gtest/gtest.h>

#include "fixtures/HostFixture.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"

namespace gm::test {
namespace {

class CameraPlaneTest : public HostFixture {
protected:
    void SetUp() override { Screen::setSize(800, 400); }
    void TearDown() override { Screen::setSize(Screen::kHeadlessWidth, Screen::kHeadlessHeight); }
    Camera& camera(glm::vec3 position, glm::vec3 euler) {
        SceneObject& o = make("Camera");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        return add<Camera>(o);
    }
};

TEST_F(CameraPlaneTest, AScreenPointLandsOnThePlaneWhereThatPlanePointIsSeen) {
    // Square on, and a camera turned and tilted against a tilted plane: the screen point of a plane
    // point comes back to it.
    struct Case {
        glm::vec3 position, euler, planePoint, planeNormal, onPlane;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 1}, {1.2f, -0.7f, 5}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, -3}, {-2, 1, 5}},  // normal's sign and length do not matter
        {{4, 2, -1}, {20, 70, 0}, {9, 0, 0}, {1, 0.3f, 0.1f}, {9, 0.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        Camera& cam = camera(c.position, c.euler);
        // Make the expected point lie on the plane exactly.
        const glm::vec3 n = glm::normalize(c.planeNormal);
        const glm::vec3 target = c.onPlane - n * glm::dot(c.onPlane - c.planePoint, n);
        const glm::vec3 screen = cam.worldToScreenPoint(target);
        ASSERT_GT(screen.z, 0);
        const std::optional<glm::vec3> hit =
            cam.screenPointOnPlane({screen.x, screen.y}, c.planePoint, c.planeNormal);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(glm::distance(*hit, target), 0, 1e-3);
        host().destroyImmediate(&cam.object());
    }
}

TEST_F(CameraPlaneTest, APlaneEdgeOnOrBehindTheCameraIsMetNowhere) {
    Camera& cam = camera({0, 0, 0}, {0, 0, 0});
    EXPECT_FALSE(cam.screenPointOnPlane({400, 200}, {0, 0, 5}, {1, 0, 0}));   // the centre ray runs along it
    EXPECT_FALSE(cam.screenPointOnPlane({400, 200}, {0, 0, -5}, {0, 0, 1}));  // behind
    EXPECT_FALSE(cam.screenPointOnPlane({400, 200}, {0, 0, 5}, {0, 0, 0}));   // no plane at all
}

}  // namespace
}  // namespace gm::test
