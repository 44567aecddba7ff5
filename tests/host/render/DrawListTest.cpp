// What the renderer would draw, without OpenGL: culling by layer and view, batching of what repeats,
// and the lights that reach the view.

#include "fixtures/HostFixture.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/Light.h"
#include "host/render/Mesh.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"

namespace gm::test {
namespace {

class DrawListTest : public HostFixture {
protected:
    void SetUp() override {
        SceneObject& o = make("Camera");
        o.setTag(Camera::kMainCameraTag);
        camera_ = &add<Camera>(o);  // at the origin looking along +Z
    }
    MeshRenderer& thing(glm::vec3 position, MeshShape mesh = MeshShape::Box, int layer = 0) {
        SceneObject& o = make("Thing");
        o.setLayer(layer);
        o.transform().setPosition(position);
        add<MeshFilter>(o).mesh = mesh;
        return add<MeshRenderer>(o);
    }
    Light& light(glm::vec3 position, LightType type = LightType::Point, float range = 5) {
        SceneObject& o = make("Light");
        o.transform().setPosition(position);
        Light& l = add<Light>(o);
        l.kind = type;
        l.range = range;
        return l;
    }
    const DrawList& build() {
        list_.build(host(), *camera_, meshes_);
        return list_;
    }
    std::size_t drawn() {
        std::size_t n = 0;
        for (const DrawBatch& b : build().batches()) n += b.instanceCount;
        return n;
    }

    Camera* camera_ = nullptr;
    MeshLibrary meshes_;
    DrawList list_;
};

TEST_F(DrawListTest, RepeatsShareOneBatchWhateverTheirColour) {
    for (int i = 0; i < 10; ++i) thing({static_cast<float>(i) - 5, 0, 10}).color = {0.1f * i, 0, 0, 1};
    for (int i = 0; i < 3; ++i) thing({0, 1, 12}, MeshShape::Sphere);
    MeshRenderer& checkered = thing({1, 1, 12});
    checkered.texture = {"texture", "Checker"};
    MeshRenderer& scrolled = thing({2, 1, 12});
    scrolled.texture = {"texture", "Checker"};
    scrolled.setTextureOffset(MeshRenderer::kMainTexture, {0.25f, 0});

    const DrawList& list = build();
    ASSERT_EQ(list.batches().size(), 4u) << "boxes, spheres, checkered box, scrolled checkered box";
    std::size_t total = 0;
    for (const DrawBatch& b : list.batches()) {
        EXPECT_EQ(b.firstInstance, total) << "batches cover the instances in order";
        total += b.instanceCount;
    }
    EXPECT_EQ(total, 15u);
    EXPECT_EQ(list.instances().size(), 15u);
}

TEST_F(DrawListTest, OffsetsWrapSoEndlessScrollingStaysExact) {
    MeshRenderer& a = thing({0, 0, 10});
    MeshRenderer& b = thing({1, 0, 10});
    a.texture = b.texture = {"texture", "Stripes"};
    a.setTextureOffset("_MainTex", {0.5f, 0.25f});
    b.setTextureOffset("_MainTex", {1000.5f, -2.75f});
    const DrawList& list = build();
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].offset, glm::vec2(0.5f, 0.25f));
    // Other properties are kept apart and do not move the drawn texture.
    a.setTextureOffset("_BumpMap", {0.1f, 0.2f});
    EXPECT_EQ(a.getTextureOffset("_BumpMap"), glm::vec2(0.1f, 0.2f));
    EXPECT_EQ(a.getTextureOffset("_MainTex"), glm::vec2(0.5f, 0.25f));
    EXPECT_EQ(a.getTextureOffset("_Missing"), glm::vec2(0, 0));
}

TEST_F(DrawListTest, OnlyEnabledRenderersInViewOnSeenLayersAreDrawn) {
    thing({0, 0, 10});
    thing({0, 0, 10}, MeshShape::Box, 5);
    thing({0, 0, -10});   // behind the camera
    thing({0, 0, 2000});  // beyond the far plane
    thing({0, 0, 10}).setEnabled(false);
    thing({0, 0, 10}).object().setActive(false);
    SceneObject& bare = make("NoFilter");  // a renderer without a filter shows nothing
    add<MeshRenderer>(bare);
    EXPECT_EQ(drawn(), 2u);
    EXPECT_EQ(list_.frustumCulled(), 2u);
    camera_->cullingMask = ~(1 << 5);
    EXPECT_EQ(drawn(), 1u);
    camera_->cullingMask = 1 << 5;
    EXPECT_EQ(drawn(), 1u);
    // A large object whose centre is behind the camera but that reaches into the view is kept.
    camera_->cullingMask = -1;
    MeshRenderer& wall = thing({0, 0, -1});
    wall.object().getComponent<MeshFilter>()->size = {4, 4, 4};
    EXPECT_EQ(drawn(), 3u);
}

TEST_F(DrawListTest, LightsInViewAreTakenNearestFirstUpToTheLimit) {
    light({0, 0, 5});
    light({0, 0, -50}, LightType::Point, 5);  // out of view and out of reach of it
    light({0, 0, 5}).setEnabled(false);
    light({0, 0, 5}).intensity = 0;
    light({0, 3, 0}, LightType::Directional);
    Light& spot = light({0, 0, 1}, LightType::Spot);
    spot.spotAngle = 60;
    const DrawList& list = build();
    EXPECT_EQ(list.localLights().size(), 2u);
    EXPECT_EQ(list.directionalLights().size(), 1u);
    int spots = 0;
    for (const LocalLight& l : list.localLights())
        if (l.colorSpot.w > 0) {
            ++spots;
            EXPECT_NEAR(l.directionCone.w, std::cos(glm::radians(30.0f)), 1e-5f);
        }
    EXPECT_EQ(spots, 1);

    // Far more lamps than the shader takes: the nearest ones win.
    for (int i = 0; i < 100; ++i) light({0, 0, 10.0f + static_cast<float>(i)}, LightType::Point, 1);
    build();
    ASSERT_EQ(list.localLights().size(), DrawList::kMaxLocalLights);
    for (const LocalLight& l : list.localLights())
        EXPECT_LT(l.positionRange.z, 10.0f + DrawList::kMaxLocalLights);
}

TEST_F(DrawListTest, AMeshShapeOrLightKindTakesOnlyItsNames) {
    // Level data refuses any other name when the file is read; set by name at run time, an unknown
    // name or number is refused and the field keeps what it had, so the renderer never sees a kind
    // it has no mesh or shader path for.
    MeshFilter& filter = *thing({0, 0, 10}).object().getComponent<MeshFilter>();
    Light& lamp = light({0, 0, 5});
    const FieldInfo& mesh = *MeshFilter::staticType().field("mesh");
    const FieldInfo& type = *Light::staticType().field("type");
    EXPECT_TRUE(mesh.set(filter, Value("Sphere")));
    EXPECT_FALSE(mesh.set(filter, Value("Teapot")));
    EXPECT_FALSE(mesh.set(filter, Value(42)));
    EXPECT_EQ(filter.mesh, MeshShape::Sphere);
    EXPECT_TRUE(type.set(lamp, Value(2)));
    EXPECT_FALSE(type.set(lamp, Value("Laser")));
    EXPECT_EQ(lamp.kind, LightType::Directional);
    build();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(meshes_.entry(list_.batches()[0].mesh).shape, MeshShape::Sphere);
    EXPECT_EQ(list_.directionalLights().size(), 1u);
}

TEST_F(DrawListTest, CapsulesKeepRoundEndsAtAnySize) {
    MeshRenderer& tall = thing({0, 0, 10}, MeshShape::Capsule);
    tall.object().getComponent<MeshFilter>()->size = {1, 2, 1};
    MeshRenderer& wide = thing({0, 0, 10}, MeshShape::Capsule);
    wide.object().getComponent<MeshFilter>()->size = {2, 4, 2};
    const DrawList& list = build();
    ASSERT_EQ(list.batches().size(), 1u) << "the same proportions share one mesh";
    EXPECT_EQ(meshes_.entry(list.batches()[0].mesh).capsuleHeight, 2.0f);
    // The unit capsule is 2 tall: a 4 m capsule scales it by 2 on every axis, not stretched.
    const glm::mat4& m = list.instances()[1].model;
    EXPECT_NEAR(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), 1e-5f);
}

}  // namespace
}  // namespace gm::test
