// Every helper is placed from level data by its name, with each of its fields as a level sets them.

#include <filesystem>
#include <memory>
#include <string>

#include "ambience/AnimationOnCollide.h"
#include "ambience/DisableOnEnable.h"
#include "ambience/EnableMusicOnCollide.h"
#include "ambience/Screame.h"
#include "ambience/SpawnObjectOnCall.h"
#include "ambience/TimedDestroy.h"
#include "fixtures/HostFixture.h"
#include "host/anim/Animator.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/level/LevelLibrary.h"
#include "host/physics/BoxCollider.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// A small level written as text, which the test below parses, builds into the host and then
// inspects: each helper must be found under its type name, and a sample of the fields must hold
// what the text gave them. References are written as paths to objects, and the loader has to turn
// each into what the field holds, be it the object itself or one of its components. The fixture
// supplies the asset library and a headless Audio, since the level also names a sound and a
// template it does not define. Field checks come before the first frame, so they see values as
// loaded; one frame is run last to catch logged errors.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Caption", "components": [
    {"type": "UI.Canvas"},
    {"type": "UI.Text", "fields": {"text": "Boom"}},
    {"type": "UI.Image"}]},
  {"name": "Flash", "components": [{"type": "TimedDestroy", "fields": {"_destroyDelay": 3}}]},
  {"name": "Indicator", "components": [
    {"type": "DisableOnEnable", "fields": {"isboom": true, "perktext": {"path": "Caption"}}}]},
  {"name": "Clearer", "components": [{"type": "DisableWithTagOnEnable", "fields": {"rockets": []}}]},
  {"name": "Switch", "components": [
    {"type": "EnableObjectOnEnable", "fields": {"DisableObject": {"path": "Flash"}, "EnableObject": {"path": "Caption"}}}]},
  {"name": "Trap", "components": [{"type": "OnContactDisable"}]},
  {"name": "Panel", "components": [
    {"type": "OnDisableDisableAllChildren", "fields": {"Enable": {"path": "Panel/Chosen"}}}],
   "children": [{"name": "Chosen"}]},
  {"name": "Corpse", "components": [{"type": "FreezeRotation"}]},
  {"name": "Belfry", "components": [
    {"type": "SpawnObjectOnCall", "fields": {"WhereToSpawn": {"path": "Panel"}, "WhatToSpawn": {"template": "PropGrave"}}}]},
  {"name": "Gate", "components": [
    {"type": "Animator"},
    {"type": "AnimationOnCollide", "fields": {"animator": {"path": "Gate"}}}]},
  {"name": "Zone", "components": [
    {"type": "EnableMusicOnCollide", "fields": {
      "EnableMusic": {"path": "Caption"}, "EnableMusic1": {"path": "Panel"}, "EnableMusic2": {"path": "Gate"},
      "DisableMusic1": {"path": "Flash"}, "DisableMusic2": {"path": "Corpse"}, "DisableMusic3": {"path": "Trap"}}}]},
  {"name": "Scare", "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true}},
    {"type": "AudioSource", "fields": {"clip": {"sound": "scream"}, "playOnAwake": false}},
    {"type": "Screame", "fields": {
      "screamS": {"path": "Scare"}, "screamImage": {"path": "Caption"}, "active": false,
      "ScreamTrigger": {"path": "Scare"}, "Timer": 1.5, "TimerDown": 0}}]},
  {"name": "Watcher", "components": [{"type": "SmoothFollow", "fields": {"target": {"path": "Gate"}}}]}
]})";

class HelpersLevelDataTest : public HostFixture {
protected:
    // The assets folder is reached from this source file's own path, two folders up from
    // tests/ambience, and not from the directory the test is started in.
    HelpersLevelDataTest() : library_(fs::path(__FILE__).parent_path() / "../../assets") {
        AudioOptions audio;
        audio.headless = true;
        // Audio gets only the address of library_, so the library has to outlive it.
        audio.library = &library_;
        audio_ = std::make_unique<Audio>(host(), std::move(audio));
    }
    // Audio was built on host(), so it is let go here, while the base fixture is still whole.
    ~HelpersLevelDataTest() override { audio_.reset(); }

    // Declared before audio_ because members are built in this order and destroyed in reverse.
    LevelLibrary library_;
    std::unique_ptr<Audio> audio_;
};

TEST_F(HelpersLevelDataTest, EveryHelperLoadsByItsNameWithItsFields) {
    std::string error;
    const auto level = library_.parseScene(kLevel, "Helpers.json", &error);
    // Stops the test here with the parser's message, as level is dereferenced next.
    ASSERT_TRUE(level) << error;
    level->instantiateAll(host());
    const struct {
        const char* object;
        const char* type;
    } placed[] = {
        {"Flash", "TimedDestroy"},
        {"Indicator", "DisableOnEnable"},
        {"Clearer", "DisableWithTagOnEnable"},
        {"Switch", "EnableObjectOnEnable"},
        {"Trap", "OnContactDisable"},
        {"Panel", "OnDisableDisableAllChildren"},
        {"Corpse", "FreezeRotation"},
        {"Belfry", "SpawnObjectOnCall"},
        {"Gate", "AnimationOnCollide"},
        {"Zone", "EnableMusicOnCollide"},
        {"Scare", "Screame"},
        {"Watcher", "SmoothFollow"},
    };
    for (const auto& p : placed) {
        // Names the helper in a failure, since every row runs the same two checks.
        SCOPED_TRACE(p.type);
        const SceneObject* o = host().find(p.object);
        ASSERT_NE(o, nullptr);
        // Looks the component up by the name used in the level text; the checks after the loop use
        // the C++ types.
        EXPECT_NE(o->getComponent(p.type), nullptr);
    }
    EXPECT_FLOAT_EQ(host().find("Flash")->getComponent<TimedDestroy>()->_destroyDelay, 3);
    const auto* hide = host().find("Indicator")->getComponent<DisableOnEnable>();
    EXPECT_TRUE(hide->isboom);
    // The path names only the object "Caption". This field takes its Text, while screamImage below
    // gives the same path and must get its Image.
    EXPECT_EQ(hide->perktext.get(), host().find("Caption")->getComponent<Text>());
    EXPECT_TRUE(host().find("Belfry")->getComponent<SpawnObjectOnCall>()->WhatToSpawn);
    // The last of the zone's six references, and one that holds an object, not a component.
    EXPECT_EQ(host().find("Zone")->getComponent<EnableMusicOnCollide>()->DisableMusic3.get(),
              host().find("Trap"));
    const auto* scare = host().find("Scare")->getComponent<Screame>();
    EXPECT_EQ(scare->screamImage.get(), host().find("Caption")->getComponent<Image>());
    // Scare refers to itself by path for both its collider and its audio source, so the field's
    // type alone decides which component is taken.
    EXPECT_EQ(scare->ScreamTrigger.get(), host().find("Scare")->getComponent<BoxCollider>());
    EXPECT_EQ(scare->screamS.get(), host().find("Scare")->getComponent<AudioSource>());
    EXPECT_FLOAT_EQ(scare->Timer, 1.5f);
    frames(1);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace gm::test
