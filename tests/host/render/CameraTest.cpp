// Camera maths without any window: viewport and screen conversions, rays, the main camera and the
// culling mask.

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "fixtures/HostFixture.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"

namespace gm::test {
namespace {

// Checks conversions between world, viewport and screen space, first against positions worked by
// hand and then against each other there and back, followed by the choice of main camera and the
// layer mask. The fixture fixes the screen at 800 by 400, so the aspect is 2 in the worked
// numbers. Viewport x and y run from 0 to 1 starting at the bottom left, and z carries the depth
// along the view direction in world units.
class CameraTest : public HostFixture {
protected:
    void SetUp() override { Screen::setSize(800, 400); }
    // The screen size is static and outlives the fixture, so it has to be put back or later tests
    // in the same process would inherit 800 by 400.
    void TearDown() override { Screen::setSize(Screen::kHeadlessWidth, Screen::kHeadlessHeight); }
    // Every camera made here carries the main camera tag, so a test that needs an untagged one
    // must build it another way.
    Camera& camera(glm::vec3 position, glm::vec3 euler, float fov = 60) {
        SceneObject& o = make("Camera");
        o.setTag(Camera::kMainCameraTag);
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        Camera& c = add<Camera>(o);
        c.fieldOfView = fov;
        return c;
    }
};

// Compares component by component and does not stop the test. A failure is reported at these lines
// rather than at the caller, so loops need a trace to tell which case failed.
void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, WorldToViewportPlacesPointsWhereTheyAppear) {
    Camera& c = camera({0, 0, 0}, {0, 0, 0}, 90);  // looks along +Z; half height tan(45) = 1 at depth 1
    expectNear(c.worldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10});
    // Right of the camera is +X and reads as the right of the screen; up is the top.
    expectNear(c.worldToViewportPoint({2, 0, 1}), {0.5f + 2.0f / (2 * 2), 0.5f, 1});  // aspect 2
    expectNear(c.worldToViewportPoint({0, 1, 1}), {0.5f, 1, 1});
    // At depth 1 the half width is 2 and the half height 1, so x is 0.5 - 2/4 = 0 and y is 0.5 -
    // 1/2 = 0, the bottom left corner.
    expectNear(c.worldToViewportPoint({-2, -1, 1}), {0, 0, 1});
    EXPECT_LT(c.worldToViewportPoint({0, 0, -3}).z, 0) << "behind the camera";
    // Viewport (0.5, 1) times 800 by 400 gives (400, 400): screen y grows upwards, and the depth
    // passes through unscaled.
    expectNear(c.worldToScreenPoint({0, 1, 1}), {400, 400, 1});
    // Turned 90 degrees to the right (yaw), the camera looks along +X.
    Camera& turned = camera({1, 2, 3}, {0, 90, 0}, 90);
    expectNear(turned.worldToViewportPoint({6, 2, 3}), {0.5f, 0.5f, 5});
    EXPECT_GT(turned.worldToViewportPoint({6, 2, 0}).x, 0.5f) << "-Z is its right";
}

TEST_F(CameraTest, ViewportAndScreenConversionsRoundTrip) {
    const struct {
        glm::vec3 position, euler;
        float fov;
    } poses[] = {
        {{0, 0, 0}, {0, 0, 0}, 60}, {{3, 1, -4}, {20, 135, 0}, 40}, {{-2, 5, 9}, {-35, 290, 10}, 110}};
    // Takes in the centre, two opposite corners and a point outside the view, since the
    // conversions must not clamp to the screen.
    const glm::vec3 viewportPoints[] = {
        {0.5f, 0.5f, 1}, {0, 0, 0.6f}, {1, 1, 50}, {0.2f, 0.9f, 7}, {1.5f, -0.5f, 3}};
    for (const auto& pose : poses) {
        Camera& c = camera(pose.position, pose.euler, pose.fov);
        for (glm::vec3 v : viewportPoints) {
            SCOPED_TRACE(testing::Message()
                         << "fov " << pose.fov << " point " << v.x << "," << v.y << "," << v.z);
            const glm::vec3 world = c.viewportToWorldPoint(v);
            expectNear(c.worldToViewportPoint(world), v, 1e-3f);
            expectNear(c.screenToWorldPoint(c.viewportToScreenPoint(v)), world, 1e-3f);
            // The projection matrix the renderer draws with puts the point at the same place.
            const glm::vec4 clip = c.projectionMatrix() * c.viewMatrix() * glm::vec4(world, 1);
            // Dividing by w gives coordinates from -1 to 1, which are moved to the viewport's 0 to
            // 1 before comparing.
            EXPECT_NEAR((clip.x / clip.w + 1) / 2, v.x, 1e-3f);
            EXPECT_NEAR((clip.y / clip.w + 1) / 2, v.y, 1e-3f);
            // A ray through the point's screen position passes through the point.
            const Ray ray = c.screenPointToRay(glm::vec2(c.viewportToScreenPoint(v)));
            const glm::vec3 along = world - ray.origin;
            // The cross product vanishes when the point lies on the ray's line. Its length grows
            // with distance, so the tolerance is scaled by it and bounds the angle instead.
            EXPECT_NEAR(glm::length(glm::cross(along, ray.direction)), 0, 1e-3f * glm::length(along));
            // A point straight behind the origin would also give a zero cross product; the sign of
            // the dot product rules that out.
            EXPECT_GT(glm::dot(along, ray.direction), 0);
        }
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndScreenDepthZeroIsTheCamera) {
    Camera& c = camera({1, 2, 3}, {0, 0, 0});
    c.nearClipPlane = 0.5f;
    const Ray centre = c.screenPointToRay({400, 200});
    // The camera stands at z = 3 and the near plane is 0.5 ahead, so the centre ray starts at z =
    // 3.5.
    expectNear(centre.origin, {1, 2, 3.5f});
    expectNear(centre.direction, {0, 0, 1});
    // At depth 0 the view has no width or height, so whichever pixel is given ends up at the
    // camera's own position.
    expectNear(c.screenToWorldPoint({123, 45, 0}), {1, 2, 3});
}

TEST_F(CameraTest, UnusableSettingsAreClampedNotPropagated) {
    Camera& c = camera({0, 0, 0}, {0, 0, 0});
    // A zero angle has a zero tangent, which the projection would divide by; the near and far
    // values are negative and in the wrong order as well.
    c.fieldOfView = 0;
    c.nearClipPlane = -1;
    c.farClipPlane = -5;
    const glm::vec3 v = c.worldToViewportPoint({0.1f, 0.1f, 10});
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    EXPECT_GT(c.usableNear(), 0);
    // Must be strictly greater, because a perspective matrix divides by the difference between the
    // two.
    EXPECT_GT(c.usableFar(), c.usableNear());
    const glm::mat4 p = c.projectionMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera& c = camera({0, 0, 0}, {0, 0, 0});
    // Bit n of the mask stands for layer n. Layer 31 is the sign bit, and layers 32 and -1 are
    // refused even with all bits set, as shifting by them would be undefined.
    const struct {
        std::int32_t mask;
        int layer;
        bool seen;
    } cases[] = {{-1, 0, true},        {-1, 31, true},    {1, 0, true},
                 {1, 1, false},        {1 << 2, 2, true}, {~(1 << 2), 2, false},
                 {~(1 << 2), 3, true}, {0, 0, false},     {static_cast<std::int32_t>(0x80000000u), 31, true},
                 {-1, 32, false},      {-1, -1, false}};
    for (const auto& k : cases) {
        c.cullingMask = k.mask;
        EXPECT_EQ(c.seesLayer(k.layer), k.seen) << "mask " << k.mask << " layer " << k.layer;
    }
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(host()), nullptr);
    Camera& untagged = makeWith<Camera>("Spare");
    EXPECT_EQ(Camera::main(host()), nullptr) << "a camera without the tag is never the main one";
    Camera& first = camera({0, 0, 0}, {0, 0, 0});
    Camera& second = camera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(host()), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(host()), &second);
    // With the first camera disabled and the second one's object inactive, only the untagged
    // camera is left, and it does not qualify.
    second.object().setActive(false);
    EXPECT_EQ(Camera::main(host()), nullptr);
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(host()), &first);
    host().destroyImmediate(&first.object());
    EXPECT_EQ(Camera::main(host()), nullptr);
    // The second camera still exists, but its object is inactive, so it is not listed.
    EXPECT_EQ(Camera::allCameras(host()).size(), 1u);
    EXPECT_EQ(Camera::allCameras(host()).front(), &untagged);
}

}  // namespace
}  // namespace gm::test
