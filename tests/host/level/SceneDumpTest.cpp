// The scene dump: every live object and component with its fields, compared with a known-good file,
// and a clear refusal when the file cannot be written.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "fixtures/HostFixture.h"
#include "host/level/SceneDump.h"
#include "host/level/Template.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// kMoodNames repeats the values 0, 1 and 2 by hand, so reordering or inserting an enumerator means
// changing that table as well.
enum class Mood { Calm, Angry, Furious };
constexpr EnumName kMoodNames[] = {{"Calm", 0}, {"Angry", 1}, {"Furious", 2}};
// The argument picks the overload by its type and its value is not read. Nothing in this file
// calls the function by name, hence maybe_unused. The span points at a static array, so it stays
// valid.
[[maybe_unused]] constexpr std::span<const EnumName> enumNames(Mood) {
    return kMoodNames;
}

// The ids tell instances apart in a diff: 1 sits on Base, 2 on the first Turret and 3 on Deep,
// while 98 and 99 belong to the destroyed ones and must not show up.
class Marker : public Component {
    GM_COMPONENT(Marker)
public:
    std::int32_t id = 0;
    // Does nothing when called; it gives onPress a registered method name to hold.
    void Ping() {}
};
GM_REGISTER(Marker, "Test.Dump.Marker", Component) {
    t.field<&Marker::id>("id");
    t.method<&Marker::Ping>("Ping");
}

// Several members come in pairs, one filled and one left empty or pointing at something destroyed:
// target and lost, marker and lostMarker, ammo and noAmmo, sound and noSound, onPress and onLost.
class Everything : public Component {
    GM_COMPONENT(Everything)
public:
    bool flag = false;
    std::int32_t count = 0;
    float ratio = 0;
    std::string label;
    glm::vec2 uv{};
    glm::vec3 offset{};
    glm::vec4 tint{};
    Mood mood = Mood::Calm;
    ObjectRef target;
    ObjectRef lost;
    Ref<Marker> marker;
    Ref<Marker> lostMarker;
    std::vector<float> weights;
    std::vector<ObjectRef> spawns;
    std::vector<Ref<Marker>> markers;
    TemplateRef ammo;
    TemplateRef noAmmo;
    AssetRef sound;
    AssetRef noSound;
    EventBinding onPress;
    EventBinding onLost;
};
// A new field needs the member, a line here, a value in buildSmallScene and a matching entry in
// the known-good file.
GM_REGISTER(Everything, "Test.Dump.Everything", Component) {
    t.field<&Everything::flag>("flag");
    t.field<&Everything::count>("count");
    t.field<&Everything::ratio>("ratio");
    t.field<&Everything::label>("label");
    t.field<&Everything::uv>("uv");
    t.field<&Everything::offset>("offset");
    t.field<&Everything::tint>("tint");
    t.field<&Everything::mood>("mood");
    t.field<&Everything::target>("target");
    t.field<&Everything::lost>("lost");
    t.field<&Everything::marker>("marker");
    t.field<&Everything::lostMarker>("lostMarker");
    t.field<&Everything::weights>("weights");
    t.field<&Everything::spawns>("spawns");
    t.field<&Everything::markers>("markers");
    t.field<&Everything::ammo>("ammo");
    t.field<&Everything::noAmmo>("noAmmo");
    t.field<&Everything::sound>("sound");
    t.field<&Everything::noSound>("noSound");
    t.field<&Everything::onPress>("onPress");
    t.field<&Everything::onLost>("onLost");
}

// Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string, not an error, so callers have to check for that.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Built from the path the compiler saw for this source file, so the source tree must still be in
// place when the test runs.
const fs::path kGoldenFile = fs::path(__FILE__).parent_path() / "../../fixtures/dump/small_scene.json";

class SceneDumpTest : public HostFixture {
protected:
    void SetUp() override {
        std::random_device seed;
        // create_directory returns false when the folder already exists, and the loop then draws
        // another number. Other failures throw, so this does not spin on an unwritable temp
        // folder.
        do {
            dir = fs::temp_directory_path() /
                  ("gravemoor-dump-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
        } while (!fs::create_directory(dir));
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }

    // A kept object, a rotated parent with a moved and turned child, an inactive branch, two siblings
    // of one name, a component of every field kind, a destroyed object and component that must leave
    // no trace but null references, and a second loaded scene.
    void buildSmallScene() {
        SceneObject& music = make("Music");
        music.setTag("Finish");
        music.setKeepAcrossLoads(true);

        SceneObject& base = make("Base");
        base.setTag("Ghoul");
        base.setLayer(8);
        base.transform().setPosition({1, 2, 3});
        base.transform().setLocalEulerAngles({0, 90, 0});  // forward (0,0,1) turns to (1,0,0)

        SceneObject& turret = make("Turret", &base);
        // Base stands at (1, 2, 3) with its forward along +x, so local (0, 0, 2) comes out at
        // world (3, 2, 3). The twin's (0, 0, -2) below comes out at (-1, 2, 3).
        turret.transform().setLocalPosition({0, 0, 2});
        turret.transform().setLocalEulerAngles({30, 0, 0});
        add<Marker>(turret).id = 2;
        turret.getComponent<Marker>()->setEnabled(false);

        // The false switches off Hidden itself; Deep gets no such argument and is off through its
        // parent.
        SceneObject& hidden = make("Hidden", &base, false);
        SceneObject& deep = make("Deep", &hidden);
        add<Marker>(deep).id = 3;

        SceneObject& twin = make("Turret", &base);
        twin.transform().setLocalPosition({0, 0, -2});

        SceneObject& tilted = make("Tilted");
        // Negative zero and a tiny negative number can both turn into "-0" when rounded, so the
        // known-good file pins down how they are written.
        tilted.transform().setPosition({-0.0f, -0.00001f, 0.5f});
        tilted.transform().setLocalEulerAngles({0, -0.00002f, 0});  // reads back a hair below 360

        SceneObject& doomed = make("Doomed");
        add<Marker>(doomed).id = 99;

        Everything& e = add<Everything>(base);
        e.flag = true;
        e.count = -7;
        e.ratio = 0.1f;
        e.label = "Brains";
        e.uv = {0.5f, 0.25f};
        e.offset = {-0.0f, 1.23456f, -0.00001f};
        e.tint = {1, 0.5f, 0, 1};
        e.mood = Mood::Angry;
        e.target = turret.ref();
        // Taken while Doomed is still alive. The destroy calls at the end are what turn this and
        // the other references to it into null ones.
        e.lost = doomed.ref();
        e.marker = turret.getComponent<Marker>();
        e.lostMarker = doomed.getComponent<Marker>();
        e.weights = {1, 2.5f};
        // The dead entry stands between two live ones, so dropping it instead of writing null
        // would shift the entry after it.
        e.spawns = {deep.ref(), doomed.ref(), music.ref()};
        e.markers = {deep.getComponent<Marker>(), doomed.getComponent<Marker>()};
        e.ammo = std::make_shared<const Template>("Test.Dump.Ammo", std::vector<level::PreparedObject>{});
        e.sound = {"sound", "groan"};
        // Filled in member order: target, component type, method, argument list, time. The binding
        // is dumped here, not called.
        e.onPress = {twin.ref(), &Marker::staticType(), Name("Ping"), {Value(3)}, 1.5};
        e.onLost = {doomed.ref(), nullptr, Name(), {}, 0};
        add<Marker>(base).id = 1;
        Marker& gone = add<Marker>(base);
        gone.id = 98;

        // No frame runs before the dump, so both must go at once. The references gone and doomed
        // must not be used after these calls.
        host().destroyImmediate(&gone);
        host().destroyImmediate(&doomed);

        Scene& crypt = host().createScene("Crypt", 3);
        host().createObjectIn(crypt, "Coffin")->transform().setPosition({0, -1, 0});
    }

    fs::path dir;
};

TEST_F(SceneDumpTest, SmallSceneMatchesTheKnownGoodFile) {
    buildSmallScene();
    const fs::path file = dir / "dump.json";
    ASSERT_TRUE(writeSceneDump(host(), file, host().log()));
    EXPECT_TRUE(errors().empty());

    const std::string expected = readText(kGoldenFile);
    // Without this stop, an unreadable known-good file would look like a dump in which each line
    // is wrong.
    ASSERT_FALSE(expected.empty()) << "cannot read " << kGoldenFile;
    // Both texts are many lines, so a mismatch prints a line diff.
    EXPECT_EQ(readText(file), expected) << "against " << kGoldenFile;
}

TEST_F(SceneDumpTest, NamesThatAreNotUtf8StillDump) {
    make("Grave\xff");
    const fs::path file = dir / "dump.json";
    ASSERT_TRUE(writeSceneDump(host(), file, host().log()));
    // The byte FF cannot occur in UTF-8. It should come out as the replacement character U+FFFD,
    // whose UTF-8 bytes are EF BF BD, with the rest of the name kept.
    EXPECT_NE(readText(file).find("\"path\": \"Grave\xEF\xBF\xBD\""), std::string::npos) << readText(file);
}

TEST_F(SceneDumpTest, UnwritablePathGivesFalseAndOneErrorLine) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // cases run.
    std::ofstream(dir / "plain") << "not a folder";
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path file;
        std::string reason;
    };
    // The reasons are the system's own texts for ENOENT, ENOTDIR and EISDIR. None of the cases
    // relies on file permissions, so they also fail as wanted when run as root.
    const Case cases[] = {
        {dir / "missing" / "dump.json", "No such file or directory"},
        {dir / "plain" / "dump.json", "Not a directory"},
        {dir / "folder", "Is a directory"},
    };
    make("Base");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // Empties the log so that the exact match below sees this case's line alone.
        clearLog();
        EXPECT_FALSE(writeSceneDump(host(), c.file, host().log()));
        EXPECT_EQ(errors(), std::vector<std::string>{"cannot write the scene dump \"" + c.file.string() +
                                                     "\": " + c.reason});
    }
    // The file standing where a folder was needed must keep its content after the refusal.
    EXPECT_EQ(readText(dir / "plain"), "not a folder");
}

}  // namespace
}  // namespace gm::test
