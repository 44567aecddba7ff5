// The level's PhysicsSettings keeping layers apart: bodies, triggers and the character controller of
// those layers never meet, ray casts still see them, and bad pairs are reported and left out.

#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "host/level/LevelLibrary.h"
#include "host/physics/PhysicsSettings.h"

namespace gm::test {
namespace {

using ::testing::HasSubstr;

// Layer 8 keeps apart from layer 9 (the floor and a trigger zone), layer 10 from layer 11 (a wall).
// Layer 0 meets everything.
constexpr const char* kArena = R"({ "objects": [
    { "name": "Physics", "components": [ { "type": "PhysicsSettings",
        "fields": { "ignoredLayerPairs": [[8, 9], [11, 10]] } } ] },
    { "name": "Floor", "layer": 9, "position": [0, -0.5, 0], "components": [
        { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
    { "name": "Zone", "layer": 9, "position": [10, 1, 0], "components": [
        { "type": "BoxCollider", "fields": { "size": [2, 2, 2], "isTrigger": true } } ] },
    { "name": "Wall", "layer": 11, "position": [-3, 1, 0], "components": [
        { "type": "BoxCollider", "fields": { "size": [0.5, 2, 6] } } ] },
    { "name": "Crate", "layer": 8, "position": [0, 2, 0], "components": [
        { "type": "BoxCollider" }, { "type": "RigidBody" } ] },
    { "name": "Cart", "layer": 8, "position": [10, 1, 0], "components": [
        { "type": "BoxCollider" }, { "type": "RigidBody", "fields": { "isKinematic": true } } ] },
    { "name": "Ball", "position": [5, 2, 0], "components": [
        { "type": "SphereCollider", "fields": { "radius": 0.5 } }, { "type": "RigidBody" } ] },
    { "name": "Player", "layer": 10, "position": [0, 0.95, 2], "components": [
        { "type": "CharacterController", "fields": { "radius": 0.4, "height": 1.8 } } ] }
] })";

class PhysicsSettingsTest : public PhysicsFixture {
protected:
    // Parses and loads `text`; empty on success, else the loader's refusal.
    std::string load(const std::string& text) {
        std::string error;
        auto scene = library.parseScene(text, "Arena.json", &error);
        if (scene) scene->instantiateAll(host());
        return error;
    }
    SceneObject& find(const char* name) { return *host().find(name); }

    LevelLibrary library{"unused-assets-dir"};
};

TEST_F(PhysicsSettingsTest, LayersTheLevelKeepsApartNeverMeetButRaysStillSeeThem) {
    ASSERT_EQ(load(kArena), "");
    auto& cartLog = add<PhysicsRecorder>(find("Cart"));
    auto& crateLog = add<PhysicsRecorder>(find("Crate"));
    EXPECT_FALSE(world().layersCollide(8, 9));
    EXPECT_FALSE(world().layersCollide(9, 8));
    EXPECT_FALSE(world().layersCollide(10, 11));
    EXPECT_TRUE(world().layersCollide(8, 10));
    EXPECT_TRUE(world().layersCollide(8, 8));

    step(1);
    EXPECT_LT(find("Crate").transform().position().y, -1.0f) << "fell through the layer 9 floor";
    EXPECT_TRUE(crateLog.events.empty());
    EXPECT_NEAR(find("Ball").transform().position().y, 0.5f, 0.03f) << "layer 0 rests on it";
    EXPECT_TRUE(cartLog.events.empty()) << "inside the zone, yet no trigger";

    // The controller on layer 10 walks on the floor (layer 9) and through the wall (layer 11).
    auto* player = find("Player").getComponent<CharacterController>();
    for (int i = 0; i < 30; ++i) player->move({-0.2f, -0.05f, 0});
    EXPECT_NEAR(find("Player").transform().position().x, -6.0f, 0.01f);
    EXPECT_NEAR(find("Player").transform().position().y, 0.92f, 0.05f);

    // Rays pick their layers with their own mask.
    const auto down = world().raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->object().name(), "Floor");
    const auto across = world().raycast({-6, 1, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(across.has_value());
    EXPECT_EQ(across->object().name(), "Wall");

    // The settings gone, the layers meet again.
    find("Physics").setActive(false);
    EXPECT_TRUE(world().layersCollide(8, 9));
    step(0.02);
    EXPECT_EQ(cartLog.events, (std::vector<std::string>{"enter Zone"}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(PhysicsSettingsTest, BadPairsAreNamedAndLeftOutAndBadKindsRefuseTheFile) {
    struct Case {
        const char* pairs;
        const char* expected;  // in the error line
        bool refused;          // by the loader, before anything is made
    };
    const Case cases[] = {
        {"[[40, 1], [8, 9]]", "ignoredLayerPairs[0]: [40, 1] is not two layers", false},
        {"[[8, 9], [1.5, 2]]", "ignoredLayerPairs[1]: [1.5, 2] is not two layers", false},
        {"[[8, 9], [-1, 3]]", "ignoredLayerPairs[1]: [-1, 3] is not two layers", false},
        {"[[8, 9], [3]]", "ignoredLayerPairs[1]: expects a list of 2 numbers", true},
        {"[8, 9]", "ignoredLayerPairs[0]: expects a list of 2 numbers", true},
        {"\"8-9\"", "ignoredLayerPairs: expects a list", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs);
        clearLog();
        const std::string refusal = load(std::string(R"({ "objects": [ { "name": "Physics", "components": [
            { "type": "PhysicsSettings", "fields": { "ignoredLayerPairs": )") +
                                         c.pairs + "} } ] } ] }");
        if (c.refused) {
            EXPECT_THAT(refusal, HasSubstr("Arena.json: Physics: PhysicsSettings: "));
            EXPECT_THAT(refusal, HasSubstr(c.expected));
            EXPECT_EQ(host().find("Physics"), nullptr);
            continue;
        }
        ASSERT_EQ(refusal, "");
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_THAT(errors()[0], HasSubstr("scene \"Untitled\": Physics: PhysicsSettings: "));
        EXPECT_THAT(errors()[0], HasSubstr(c.expected));
        EXPECT_FALSE(world().layersCollide(8, 9)) << "the good pair still holds";
        host().destroyImmediate(host().find("Physics"));
        EXPECT_TRUE(world().layersCollide(8, 9));
    }
}

class PhysicsSettingsLifeTest : public HostFixture {};

TEST_F(PhysicsSettingsLifeTest, LevelPairsAddToTheCodesAndGoWithTheirComponent) {
    // Enabled before the world exists: the world picks it up when made.
    SceneObject& holder = make("First", nullptr, false);
    add<PhysicsSettings>(holder).ignoredLayerPairs = {{8, 9}};
    holder.setActive(true);
    PhysicsWorld world(host());
    EXPECT_FALSE(world.layersCollide(8, 9));

    world.setLayerCollision(3, 4, false);
    world.setLayerCollision(8, 9, true);  // the level's pair holds whatever the code says
    EXPECT_FALSE(world.layersCollide(8, 9));
    EXPECT_FALSE(world.layersCollide(3, 4));

    auto& second = makeWith<PhysicsSettings>("Second");  // enabled empty: keeps nothing apart
    EXPECT_FALSE(world.layersCollide(8, 9));
    second.setEnabled(false);
    second.ignoredLayerPairs = {{5, 5}};  // read at the next enable
    EXPECT_TRUE(world.layersCollide(5, 5));
    second.setEnabled(true);
    EXPECT_FALSE(world.layersCollide(5, 5));
    EXPECT_TRUE(world.layersCollide(5, 6));

    host().destroyImmediate(&holder);
    EXPECT_TRUE(world.layersCollide(8, 9));
    EXPECT_FALSE(world.layersCollide(3, 4)) << "the code's own pair stays";
    EXPECT_FALSE(world.layersCollide(5, 5));
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gm::test
