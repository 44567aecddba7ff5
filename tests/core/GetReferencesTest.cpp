// The registry of well-known objects: each of its 29 references lands in its own slot, readers
// find the slots filled in their first-frame handlers whatever the level order, a reload refills
// every slot from the new level, and an indicator counts as on while it is active in the scene.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "fixtures/HostFixture.h"
#include "host/level/LevelLibrary.h"
#include "host/level/SceneManager.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

struct Slot {
    const char* slot;   // also the name of the object the test level puts there
    const char* field;  // the registry's level-data field
    ObjectRef* ref;
};

// In the order of the copy.
const Slot kSlots[] = {
    {"TutorialButton", "TutorialButtonObject", &GetReferences::TutorialButton},
    {"StartButton", "StartButtonObject", &GetReferences::StartButton},
    {"InstantKill", "InstantKillObject", &GetReferences::InstantKill},
    {"DoublePoints", "DoublePointsObject", &GetReferences::DoublePoints},
    {"Boom", "BoomObject", &GetReferences::Boom},
    {"SlowTime", "SlowTimeObject", &GetReferences::SlowTime},
    {"Player", "PlayerObject", &GetReferences::Player},
    {"PlayerController", "PlayerControllerObject", &GetReferences::PlayerController},
    {"TheCanvas", "CanvasObject", &GetReferences::TheCanvas},
    {"SniperScope", "SniperScopeObject", &GetReferences::SniperScope},
    {"HeavyAmmoBooth", "HeavyAmmoBoothObject", &GetReferences::HeavyAmmoBooth},
    {"SmallAmmoBooth", "SmallAmmoBoothObject", &GetReferences::SmallAmmoBooth},
    {"Score", "ScoreObject", &GetReferences::Score},
    {"Perks", "PerksObject", &GetReferences::Perks},
    {"BigPerks", "BigPerksObject", &GetReferences::BigPerks},
    {"TargetHealth", "TargetHealthObject", &GetReferences::TargetHealth},
    {"ChainSaw", "ChainSawObject", &GetReferences::ChainSaw},
    {"M9", "M9Object", &GetReferences::M9},
    {"SR9", "SR9Object", &GetReferences::SR9},
    {"Deagle", "DeagleObject", &GetReferences::Deagle},
    {"SMG", "SMGObject", &GetReferences::SMG},
    {"RPG", "RPGObject", &GetReferences::RPG},
    {"Sniper", "SniperObject", &GetReferences::Sniper},
    {"PlasmaGun", "PlasmaGunObject", &GetReferences::PlasmaGun},
    {"M4", "M4Object", &GetReferences::M4},
    {"AK47", "AK47Object", &GetReferences::AK47},
    {"PizzaGun", "PizzaGunObject", &GetReferences::PizzaGun},
    {"UMP", "UMPObject", &GetReferences::UMP},
    {"FlareGun", "FlareGunObject", &GetReferences::FlareGun},
};
static_assert(std::size(kSlots) == 29);

void clearSlots() {
    for (const Slot& s : kSlots) *s.ref = nullptr;
}

// Writes down what every slot holds when its first-frame handler runs, as BasicDamage, Perks and
// the zombie attacks read the registry there.
class SlotReader : public Component {
    GM_COMPONENT(SlotReader)
public:
    std::vector<HandleId> seen;

protected:
    void onStart() override {
        for (const Slot& s : kSlots) seen.push_back(s.ref->get() ? s.ref->id() : HandleId{});
    }
};
GM_REGISTER(SlotReader, "Test.Registry.SlotReader", Component) {}

// A level with a reader first, then one object per slot (named after it; the indicators and the
// guns other than the held one inactive, as in the game), then the registry last.
std::string levelText() {
    std::string objects = R"({"name": "Reader", "components": [{"type": "Test.Registry.SlotReader"}]})";
    std::string fields;
    for (const Slot& s : kSlots) {
        const std::string name = s.slot;
        const bool inactive = name == "InstantKill" || name == "DoublePoints" || name == "Boom" ||
                              name == "SlowTime" || name == "SniperScope" || name == "SR9";
        objects += R"(, {"id": ")" + name + R"(", "name": ")" + name + R"(", "active": )" +
                   (inactive ? "false" : "true") + "}";
        fields += std::string(fields.empty() ? "" : ", ") + "\"" + s.field + R"(": {"ref": ")" + name + "\"}";
    }
    objects +=
        R"(, {"name": "Registry", "components": [{"type": "GetReferences", "fields": {)" + fields + "}}]}";
    return R"({"objects": [)" + objects + "]}";
}

class GetReferencesTest : public HostFixture {
protected:
    GetReferencesTest() {
        clearSlots();
        fs::create_directories(dir_ / "scenes");
        const std::string text = levelText();
        std::string error;
        EXPECT_TRUE(library_.parseScene(text, "Registry.json", &error)) << error;
        std::ofstream(dir_ / "scenes" / "Registry.json") << text;
    }
    ~GetReferencesTest() override {
        clearSlots();
        fs::remove_all(dir_);
    }

    // Loads the test level now and runs its first frame.
    void loadLevel() {
        std::string error;
        ASSERT_TRUE(manager_.loadSceneNow("Registry", LoadMode::Single, &error)) << error;
        frames(1);
    }
    // The live object of that name, active or not.
    SceneObject* named(const std::string& name) {
        for (SceneObject* o : host().objectsInSceneOrder())
            if (o->name() == name) return o;
        return nullptr;
    }
    SlotReader& reader() { return *named("Reader")->getComponent<SlotReader>(); }

    fs::path dir_ = fs::temp_directory_path() / ("gravemoor-registry-" + std::to_string(::getpid()));
    LevelLibrary library_{dir_};
    SceneManager manager_{host(), library_};
};

TEST_F(GetReferencesTest, EveryFieldLandsInItsOwnSlot) {
    loadLevel();
    for (const Slot& s : kSlots) {
        SCOPED_TRACE(s.slot);
        SceneObject* expected = named(s.slot);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(s.ref->get(), expected);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(GetReferencesTest, AReaderBeforeTheRegistryInTheLevelFindsEverySlotFilledAtItsFirstFrame) {
    loadLevel();
    const SlotReader& r = reader();
    ASSERT_EQ(r.seen.size(), std::size(kSlots));
    for (std::size_t i = 0; i < std::size(kSlots); ++i) {
        SCOPED_TRACE(kSlots[i].slot);
        EXPECT_EQ(r.seen[i], named(kSlots[i].slot)->handleId());
    }
}

TEST_F(GetReferencesTest, ReloadingTheLevelRefillsEverySlotWithTheNewObjects) {
    loadLevel();
    std::vector<HandleId> before;
    for (const Slot& s : kSlots) before.push_back(s.ref->id());

    ASSERT_TRUE(manager_.loadScene("Registry", LoadMode::Single));
    frames(1);
    const SlotReader& r = reader();
    ASSERT_EQ(r.seen.size(), std::size(kSlots));
    for (std::size_t i = 0; i < std::size(kSlots); ++i) {
        const Slot& s = kSlots[i];
        SCOPED_TRACE(s.slot);
        SceneObject* fresh = named(s.slot);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(s.ref->get(), fresh);
        EXPECT_NE(s.ref->id(), before[i]) << "no slot points into the previous load";
        EXPECT_EQ(r.seen[i], fresh->handleId()) << "the new level's readers see the new objects";
    }
}

// Filled on creation and again before the first frame: a registry made by code, whose references
// are set after it was added, fills too. A later registry overwrites every slot, empty ones included,
// even while the objects of the earlier one are still alive.
TEST_F(GetReferencesTest, ALaterRegistryOverwritesEverySlotEvenWithNothing) {
    GetReferences& first = makeWith<GetReferences>("Registry");
    SceneObject& player = make("Player");
    SceneObject& canvas = make("TheCanvas");
    first.PlayerObject = &player;
    first.CanvasObject = &canvas;
    EXPECT_FALSE(GetReferences::Player.get()) << "nothing was set when it was made";
    frames(1);
    EXPECT_EQ(GetReferences::Player.get(), &player);
    EXPECT_EQ(GetReferences::TheCanvas.get(), &canvas);

    makeWith<GetReferences>("LaterRegistry");
    frames(1);
    for (const Slot& s : kSlots) EXPECT_FALSE(s.ref->get()) << s.slot;
}

TEST_F(GetReferencesTest, AnIndicatorIsOnOnlyWhileActiveInTheScene) {
    EXPECT_FALSE(GetReferences::isOn(GetReferences::InstantKill)) << "an empty slot is off";

    SceneObject& perks = make("Perks");
    SceneObject& indicator = make("InstantKill", &perks);
    GetReferences::InstantKill = &indicator;
    EXPECT_TRUE(GetReferences::isOn(GetReferences::InstantKill));

    indicator.setActive(false);
    EXPECT_FALSE(GetReferences::isOn(GetReferences::InstantKill));
    indicator.setActive(true);
    perks.setActive(false);
    EXPECT_TRUE(indicator.activeSelf());
    EXPECT_FALSE(GetReferences::isOn(GetReferences::InstantKill)) << "an inactive parent switches it off";
    perks.setActive(true);
    EXPECT_TRUE(GetReferences::isOn(GetReferences::InstantKill));

    host().destroyImmediate(&indicator);
    EXPECT_FALSE(GetReferences::isOn(GetReferences::InstantKill)) << "a destroyed indicator is off";
}

}  // namespace
}  // namespace gm::test
