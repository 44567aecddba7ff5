// Level data: every field kind read from a file, templates placed with overrides and copied at run
// time, and every refusal naming its place and leaving the scene as it was.

#include <filesystem>
#include <fstream>

#include "fixtures/HostFixture.h"
#include "host/level/LevelLibrary.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// A small target for references and calls. Its count shows what reached it: a value from a file
// sets it, Press adds 1 and Add adds its argument, so a test can tell from the sum which call ran.
class Widget : public Component {
    GM_COMPONENT(Widget)
public:
    std::int32_t count = 0;
    void Press() { ++count; }
    void Add(std::int32_t n) { count += n; }
};
// These strings are what level files must write: the type is "Level.Widget", not the C++ class
// name, and fields and methods go by the names given here. Renaming one breaks the JSON and the
// expected error texts below.
GM_REGISTER(Widget, "Level.Widget", Component) {
    t.field<&Widget::count>("count");
    t.method<&Widget::Press>("Press");
    t.method<&Widget::Add>("Add");
}

// Game fields often begin with "_": they are fields like any other.
class Underscored : public Component {
    GM_COMPONENT(Underscored)
public:
    float _health = 0;
    float _shotDelay = 0.1f;
};
GM_REGISTER(Underscored, "Level.Underscored", Component) {
    t.field<&Underscored::_health>("_health");
    t.field<&Underscored::_shotDelay>("_shotDelay");
}

// The gap between 0 and 3 is useful: a reader that took a name's place in the list for its value
// would give 1 for "Run" and fail the test that expects Gait::Run.
enum class Gait { Walk = 0, Run = 3 };
constexpr EnumName kGaitNames[] = {{"Walk", 0}, {"Run", 3}};
// The parameter is unnamed because its type alone picks the overload; its value plays no part.
[[maybe_unused]] constexpr std::span<const EnumName> enumNames(Gait) {
    return kGaitNames;
}

// Holds one field for each kind of value that the tests write in JSON, so a single component can
// exercise them all. A new field also needs its line in the registration below before a file can
// set it.
class Everything : public Component {
    GM_COMPONENT(Everything)
public:
    bool flag = false;
    std::int32_t whole = 0;
    float real = 0;
    std::string text;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 colour{0};
    // Files write this as {"ref": id} or {"path": names}, or null inside a list. The typed
    // reference below is written the same way, but it ends at the object's Widget component, and
    // the file is refused if that object has none.
    ObjectRef other;
    Ref<Widget> widget;
    std::vector<ObjectRef> objects;
    std::vector<float> numbers;
    TemplateRef spawn;
    AssetRef sound;
    std::vector<EventBinding> onClick;
    Gait gait = Gait::Walk;
    // -1 means the hook has not run, -2 that it ran without a widget, and any other value is the
    // widget's count at that moment.
    int awakeSawWidget = -1;  // what the creation hook found: fields are set before hooks run

protected:
    // Reading through the reference tests two things at once: that it was already resolved, and
    // that the other object's component already had its fields. Had the hook run too early, it
    // would store -2 or the default count 0.
    void onCreate() override { awakeSawWidget = widget ? widget->count : -2; }
};
GM_REGISTER(Everything, "Level.Everything", Component) {
    t.field<&Everything::flag>("flag");
    t.field<&Everything::whole>("whole");
    t.field<&Everything::real>("real");
    t.field<&Everything::text>("text");
    t.field<&Everything::v2>("v2");
    t.field<&Everything::v3>("v3");
    t.field<&Everything::colour>("colour");
    t.field<&Everything::other>("other");
    t.field<&Everything::widget>("widget");
    t.field<&Everything::objects>("objects");
    t.field<&Everything::numbers>("numbers");
    t.field<&Everything::spawn>("spawn");
    t.field<&Everything::sound>("sound");
    t.field<&Everything::onClick>("onClick");
    t.field<&Everything::gait>("gait");
}

// Gives each test a level folder of its own and a library reading from it. Tests write files
// there, then go through parse for a refusal or load for live objects. The process id in the
// folder's name keeps test processes that run side by side apart; tests in one process reuse the
// name, as the destructor removes the folder.
class LevelLibraryTest : public HostFixture {
protected:
    LevelLibraryTest()
        : dir_(fs::temp_directory_path() / ("gravemoor-level-" + std::to_string(::getpid()))), lib_(dir_) {
        // Also creates dir_ itself. Both subfolders must exist before a test writes into them,
        // because an ofstream does not create missing folders.
        fs::create_directories(dir_ / "templates");
        fs::create_directories(dir_ / "scenes");
        // Crate is shared by many tests. Its lid points to itself by id and to the root's widget
        // by path, so both kinds of reference inside a template are there to be copied. The root's
        // count of 7 differs from the default 0 and from the 1 that a later placement sets.
        writeTemplate("Crate", R"({"object": {"name": "Crate", "tag": "Wood", "components": [
            {"type": "Level.Widget", "fields": {"count": 7}}],
            "children": [{"id": "lid", "name": "Lid", "components": [{"type": "Level.Everything",
                "fields": {"other": {"ref": "lid"}, "widget": {"path": "Crate"}}}]}]}})");
        // A file can name only a sound that is registered: "groan" is accepted below, and "scream"
        // is refused.
        lib_.registerAsset("sound", "groan");
    }
    ~LevelLibraryTest() override { fs::remove_all(dir_); }

    void writeTemplate(const std::string& name, const std::string& text) {
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // the library can look for it.
        std::ofstream(dir_ / "templates" / (name + ".json")) << text;
    }
    // Yields null on a refusal. Parsing alone puts nothing in the scene; that happens when the
    // result is instantiated, as load does. A caller that does not want the message may leave out
    // the pointer, and the local string takes it.
    std::shared_ptr<const Template> parse(const std::string& text, std::string* error = nullptr) {
        std::string ignored;
        return lib_.parseScene(text, "Test.json", error ? error : &ignored);
    }
    // Parses the text and creates its objects, returning the top-level ones in file order. A
    // refusal is recorded and gives an empty list, so tests assert the size before they index it.
    std::vector<SceneObject*> load(const std::string& text) {
        std::string error;
        auto scene = parse(text, &error);
        EXPECT_TRUE(scene) << error;
        return scene ? scene->instantiateAll(host()) : std::vector<SceneObject*>{};
    }

    // Has to stay declared before lib_: members are initialised in the order of declaration, and
    // lib_ is built from this path.
    fs::path dir_;
    LevelLibrary lib_;
};

TEST_F(LevelLibraryTest, NotesUseTheNoteKeyAndUnderscoreFieldsAreFieldsLikeAnyOther) {
    // "//" is a designer's note wherever it stands: file, object, placed template, override,
    // component, fields and call; text or a list of lines.
    writeTemplate("Grave", R"({"//": "a grave", "object": {"//": ["two", "lines"], "name": "Grave",
        "components": [{"//": "x", "type": "Level.Widget", "fields": {"//": "why", "count": 1}}]}})");
    auto roots = load(R"({"//": "the level", "objects": [
        {"//": "a zombie", "name": "Zombie", "components": [{"type": "Level.Underscored",
            "fields": {"_health": 30, "//": "tougher than the rest"}}]},
        {"template": "Grave", "//": "placed", "overrides": [{"//": "override", "path": "", "active": true}]},
        {"id": "b", "name": "B", "components": [{"type": "Level.Widget"}, {"type": "Level.Everything",
            "fields": {"onClick": [{"//": "call", "target": {"ref": "b"}, "component": "Level.Widget",
                                    "method": "Press"}]}}]}]})");
    // This check covers the notes: if one of them were refused as an unknown key, the whole file
    // would fail to parse and the list would be empty.
    ASSERT_EQ(roots.size(), 3u);
    // The note sits beside "_health" in the same fields object, so the 30 shows that a leading
    // underscore does not turn a field into a note.
    EXPECT_FLOAT_EQ(roots[0]->getComponent<Underscored>()->_health, 30);
    EXPECT_EQ(roots[1]->getComponent<Widget>()->count, 1);
}

// The first object is the target for references; the second sets every field of Everything, using
// ids ("button") in some places and name paths ("Button", "All") in others. One list entry points
// back to the object that holds it.
TEST_F(LevelLibraryTest, EveryFieldKindIsReadFromTheFile) {
    auto roots = load(R"({"objects": [
        {"id": "button", "name": "Button", "components": [{"type": "Level.Widget", "fields": {"count": 3}}]},
        {"id": "all", "name": "All", "tag": "Player", "layer": "IgnoreRaycast", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "scale": 2, "components": [{"type": "Level.Everything", "fields": {
            "flag": true, "whole": -12, "real": 2, "text": "Tip: shoot", "v2": [1, 2], "v3": [1, 2, 3],
            "colour": "#ff800080", "other": {"ref": "button"}, "widget": {"path": "Button"},
            "objects": [{"ref": "button"}, null, {"path": "All"}], "numbers": [0.5, 1],
            "spawn": {"template": "Crate"}, "sound": {"sound": "groan"}, "gait": "Run",
            "onClick": [{"target": {"ref": "button"}, "component": "Level.Widget", "method": "Add",
                         "argument": 4, "time": 1.5}]
         }}]}]})");
    ASSERT_EQ(roots.size(), 2u);
    SceneObject& button = *roots[0];
    SceneObject& all = *roots[1];
    Everything& e = *all.getComponent<Everything>();
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.whole, -12);
    // The file has 2 without a decimal point: a whole number is accepted for a real field, while
    // 2.5 for a whole field is refused further down.
    EXPECT_FLOAT_EQ(e.real, 2);
    EXPECT_EQ(e.text, "Tip: shoot");
    EXPECT_EQ(e.v2, glm::vec2(1, 2));
    EXPECT_EQ(e.v3, glm::vec3(1, 2, 3));
    // In "#ff800080" each pair of hex digits is one channel divided by 255. Hex 80 is 128, so
    // green and blue are about 0.502, and the fourth pair gives alpha the same value.
    EXPECT_NEAR(e.colour.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(e.colour.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(e.other.get(), &button);
    EXPECT_EQ(e.widget.get(), button.getComponent<Widget>());
    ASSERT_EQ(e.objects.size(), 3u);
    EXPECT_EQ(e.objects[0].get(), &button);
    // A null in the list keeps its place as an empty reference, so the entries after it do not
    // move up.
    EXPECT_FALSE(e.objects[1]);
    EXPECT_EQ(e.objects[2].get(), &all);
    EXPECT_EQ(e.numbers, (std::vector<float>{0.5f, 1}));
    ASSERT_TRUE(e.spawn);
    EXPECT_EQ(e.spawn->name(), "Crate");
    EXPECT_EQ(e.sound, (AssetRef{"sound", "groan"}));
    EXPECT_EQ(e.gait, Gait::Run) << "an enumerated field is written by name";
    ASSERT_EQ(e.onClick.size(), 1u);
    EXPECT_DOUBLE_EQ(e.onClick[0].time, 1.5);
    // The button's count is 3 in the file; the later call that raises it has not been made yet.
    EXPECT_EQ(e.awakeSawWidget, 3) << "fields and referenced components exist before creation hooks";
    // The binding calls Add with the argument 4, which takes the button's count from 3 to 7. This
    // shows that target, component, method and argument were all read into something that can be
    // called.
    EXPECT_TRUE(host().call(e.onClick[0]));
    EXPECT_EQ(button.getComponent<Widget>()->count, 7);
    EXPECT_EQ(all.tag(), "Player");
    // The layer was given by name and is stored as its number. The button names none and gets 0.
    EXPECT_EQ(all.layer(), 2);
    EXPECT_EQ(button.layer(), 0);
    EXPECT_NEAR(all.transform().position().y, 2, 1e-5);
    EXPECT_NEAR(all.transform().forward().x, 1, 1e-5) << "yaw 90 faces +x";
    // A single number for "scale" is spread over all three axes.
    EXPECT_EQ(all.transform().localScale(), glm::vec3(2));
}

TEST_F(LevelLibraryTest, TemplateCopiesPointInsideTheCopyAndKeepOutsideTargets) {
    std::string error;
    TemplateRef crate = lib_.templateNamed("Crate", &error);
    ASSERT_TRUE(crate) << error;
    // Both copies come from the same parsed template. Each must get its own objects and its own
    // inside references, or a change to one crate would reach the other.
    SceneObject* a = crate->instantiate(host(), {5, 0, 0}, glm::quat(1, 0, 0, 0));
    SceneObject* b = crate->instantiate(host(), {9, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform().position().x, 5);
    Everything& lidA = *a->child(0)->getComponent<Everything>();
    Everything& lidB = *b->child(0)->getComponent<Everything>();
    EXPECT_EQ(lidA.other.get(), a->child(0)) << "an inside reference points inside its own copy";
    EXPECT_EQ(lidB.other.get(), b->child(0));
    // The template names this target by the path "Crate". Both copies have that name in the scene,
    // so finding the right one depends on looking inside the copy.
    EXPECT_EQ(lidA.widget.get(), a->getComponent<Widget>());
    EXPECT_EQ(a->tag(), "Wood");

    // Placed in a scene, the copy can reference scene objects, and the scene can reach into it.
    auto roots = load(R"({"objects": [
        {"id": "target", "name": "Target"},
        {"id": "box", "template": "Crate", "name": "Box", "position": [1, 0, 0],
         "components": [{"type": "Level.Widget", "fields": {"count": 1}}],
         "overrides": [{"path": "Lid", "active": false,
                        "components": [{"type": "Level.Everything", "fields": {"other": {"ref": "target"}}}]}]},
        {"name": "Reader", "components": [{"type": "Level.Everything", "fields": {
            "other": {"path": "Box/Lid"}, "widget": {"ref": "box"}}}]}]})");
    ASSERT_EQ(roots.size(), 3u);
    // The box is renamed, sets the widget's count and overrides its lid. The template's 7 must
    // become 1 in the existing component, because a component of a type the template already has
    // is merged into it and not added beside it.
    SceneObject& box = *roots[1];
    EXPECT_EQ(box.name(), "Box");
    EXPECT_EQ(box.components().size(), 1u) << "the override sets the template's component, adds none";
    EXPECT_EQ(box.getComponent<Widget>()->count, 1);
    EXPECT_FALSE(box.child(0)->activeSelf());
    // The override replaces the lid's reference to itself with an object outside the copy, here
    // the scene's first root.
    EXPECT_EQ(box.child(0)->getComponent<Everything>()->other.get(), roots[0]);
    // The template wrote this reference as the path "Crate", but the copy is called Box and the
    // scene has no Crate. It still resolves, so renaming a placed template does not break its
    // inside paths.
    EXPECT_EQ(box.child(0)->getComponent<Everything>()->widget.get(), box.getComponent<Widget>())
        << "untouched fields keep the template's inside reference";
    Everything& reader = *roots[2]->getComponent<Everything>();
    // A path from the scene uses the name given at the placement, "Box/Lid"; "Crate/Lid" would not
    // describe this object. The reader's widget is found by the placement's id instead.
    EXPECT_EQ(reader.other.get(), box.child(0));
    EXPECT_EQ(reader.widget.get(), box.getComponent<Widget>());
}

// Rack has two guns with a widget, a camera without one, and a sight with a widget one level
// further down. Each tells a different mistake apart: adding components where there are none, and
// matching too deep.
TEST_F(LevelLibraryTest, AWildcardOverrideSetsEveryMatchingComponentAndAddsNone) {
    writeTemplate("Rack", R"({"object": {"name": "Rack", "children": [
        {"name": "Gun1", "components": [{"type": "Level.Widget"}]},
        {"name": "Camera"},
        {"name": "Gun2", "components": [{"type": "Level.Widget", "fields": {"count": 5}}],
         "children": [{"name": "Sight", "components": [{"type": "Level.Widget"}]}]}]}})");
    auto roots = load(R"({"objects": [{"template": "Rack", "overrides": [
        {"path": "*", "components": [{"type": "Level.Widget", "fields": {"count": 9}}]},
        {"path": "*/Sight", "active": false}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    SceneObject& rack = *roots[0];
    // Gun1 goes from the default 0 to 9 and Gun2 from its written 5 to 9, so the override wins
    // whether or not the template set the field.
    EXPECT_EQ(rack.child(0)->getComponent<Widget>()->count, 9);
    EXPECT_EQ(rack.child(1)->components().size(), 0u) << "the camera gets no widget";
    EXPECT_EQ(rack.child(2)->getComponent<Widget>()->count, 9);
    EXPECT_EQ(rack.child(2)->child(0)->getComponent<Widget>()->count, 0)
        << "\"*\" is one name, not a subtree";
    EXPECT_FALSE(rack.child(2)->child(0)->activeSelf());

    std::string error;
    // An override that would change nothing is refused. Here "*" finds three objects, but none has
    // the component; in the next case the path itself finds no object. The two have different
    // messages.
    EXPECT_FALSE(parse(R"({"objects": [{"template": "Rack", "overrides": [
        {"path": "*", "components": [{"type": "Level.Everything", "fields": {"real": 1}}]}]}]})",
                       &error));
    EXPECT_EQ(error, "Test.json: Rack: no object at \"*\" has a Level.Everything to override");
    EXPECT_FALSE(parse(R"({"objects": [{"template": "Rack", "overrides": [{"path": "*/Scope"}]}]})", &error));
    EXPECT_EQ(error, "Test.json: Rack: override path \"*/Scope\" is not in the template");
}

// Each entry is a file with one mistake and the message it must give. A message runs from the
// outside in: file name, object path, component, field with its list index, then the reason. An
// object without a name of its own yet is placed as "(top level)".
TEST_F(LevelLibraryTest, RefusalsNameTheirPlaceAndCreateNothing) {
    struct Case {
        // Shown only when a check fails, to say which entry it was.
        const char* what;
        std::string text;
        std::string expected;  // the whole error line
    };
    // "Did you mean" is added only for a near miss: "cnt" suggests "count", but "colourOfTheSky"
    // gets no suggestion. The syntax error is at the second comma, the 28th byte counted from one.
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so it is refused as
    // not finite. Ids must be unique in the whole file, not just among siblings: B/C clashes with
    // A.
    const std::vector<Case> cases = {
        {"syntax error", R"({"objects": [ {"name": "A",, } ]})", "Test.json: syntax error at byte 28"},
        {"unknown type",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "Test.json: A/B: unknown component type \"Nope\""},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Widget", "fields": {"cnt": 1}}]}]})",
         "Test.json: A: Level.Widget: cnt: unknown field (did you mean \"count\"?)"},
        {"misspelt underscore field",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Underscored",
            "fields": {"_shotDelya": 0.2}}]}]})",
         "Test.json: A: Level.Underscored: _shotDelya: unknown field (did you mean \"_shotDelay\"?)"},
        {"unknown field nothing like a known one",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Widget",
            "fields": {"colourOfTheSky": 1}}]}]})",
         "Test.json: A: Level.Widget: colourOfTheSky: unknown field"},
        {"misspelt type", R"({"objects": [{"name": "A", "components": [{"type": "Level.Widgte"}]}]})",
         "Test.json: A: unknown component type \"Level.Widgte\" (did you mean \"Level.Widget\"?)"},
        {"old underscore note", R"({"objects": [{"name": "A", "_": "a note the old way"}]})",
         "Test.json: A: unknown key \"_\""},
        {"note that is not text", R"({"objects": [{"name": "A", "//": 3}]})",
         "Test.json: A: a note (\"//\") is text, or a list of lines of text"},
        {"unknown component key",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Widget", "enabeld": false}]}]})",
         "Test.json: A: Level.Widget: unknown key \"enabeld\" (did you mean \"enabled\"?)"},
        {"enum by number",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Everything", "fields": {"gait": 3}}]}]})",
         "Test.json: A: Level.Everything: gait: expects one of \"Walk\" or \"Run\", got a whole number 3"},
        {"enum misspelt",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Everything", "fields": {"gait": "Rnu"}}]}]})",
         "Test.json: A: Level.Everything: gait: expects one of \"Walk\" or \"Run\", got \"Rnu\" (did you "
         "mean \"Run\"?)"},
        {"unknown layer name", R"({"objects": [{"name": "A", "layer": "Zombies"}]})",
         "Test.json: A: there is no layer named \"Zombies\" (\"Default\", \"IgnoreRaycast\" or \"Map\", or a "
         "number "
         "0..31)"},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})",
         "Test.json: A: \"layer\" must be a layer name or a whole number 0..31"},
        {"key given twice", R"({"objects": [{"name": "A", "name": "B"}]})",
         "Test.json: the key \"name\" is given twice in one object"},
        {"infinite number",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Everything", "fields": {"real": 1e39}}]}]})",
         "Test.json: A: Level.Everything: real: expects a finite number, got 1e+39"},
        {"wrong type",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Widget", "fields": {"count": "3"}}]}]})",
         "Test.json: A: Level.Widget: count: expects a whole number, got a string"},
        {"real for whole",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Widget", "fields": {"count": 2.5}}]}]})",
         "Test.json: A: Level.Widget: count: expects a whole number, got a number"},
        {"dangling ref",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Everything", "fields": {"other": {"ref": "ghost"}}}]}]})",
         "Test.json: A: Level.Everything: other: no object has the id \"ghost\""},
        {"dangling path",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Everything", "fields": {"other": {"path": "A/B"}}}]}]})",
         "Test.json: A: Level.Everything: other: no object at the path \"A/B\""},
        {"missing component",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Level.Everything", "fields": {"widget": {"ref": "a"}}}]}]})",
         "Test.json: A: Level.Everything: widget: \"A\" has no Level.Widget component"},
        {"duplicate id",
         R"({"objects": [{"id": "x", "name": "A"}, {"name": "B", "children": [{"id": "x", "name": "C"}]}]})",
         "Test.json: B/C: duplicate id \"x\" (first used by A)"},
        {"unknown object key", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
         "Test.json: A: unknown key \"positon\" (did you mean \"position\"?)"},
        {"missing template", R"({"objects": [{"template": "Nope"}]})",
         "Test.json: (top level): template \"Nope\" cannot be used (" +
             (dir_ / "templates" / "Nope.json").string() + ": cannot be read (No such file or directory))"},
        {"bad override path", R"({"objects": [{"template": "Crate", "overrides": [{"path": "Lidd"}]}]})",
         "Test.json: Crate: override path \"Lidd\" is not in the template"},
        {"unknown asset",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Everything", "fields": {"sound": {"sound": "scream"}}}]}]})",
         "Test.json: A: Level.Everything: sound: there is no sound \"scream\""},
        {"bad list element",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Everything", "fields": {"numbers": [1, "two"]}}]}]})",
         "Test.json: A: Level.Everything: numbers[1]: expects a number, got a string"},
        {"binding to a missing method",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Level.Widget"},
            {"type": "Level.Everything", "fields": {"onClick": [{"target": {"ref": "a"}, "component": "Level.Widget", "method": "Smash"}]}}]}]})",
         "Test.json: A: Level.Everything: onClick[0]: Level.Widget has no method \"Smash\""},
        {"binding to a misspelt method",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Level.Widget"},
            {"type": "Level.Everything", "fields": {"onClick": [{"target": {"ref": "a"}, "component": "Level.Widget", "method": "Pres"}]}}]}]})",
         "Test.json: A: Level.Everything: onClick[0]: Level.Widget has no method \"Pres\" (did you mean "
         "\"Press\"?)"},
        {"binding argument of the wrong kind",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Level.Widget"},
            {"type": "Level.Everything", "fields": {"onClick": [{"target": {"ref": "a"}, "component": "Level.Widget", "method": "Add", "argument": true}]}}]}]})",
         "Test.json: A: Level.Everything: onClick[0]: argument: expects a whole number, got a boolean"},
        {"bad colour",
         R"({"objects": [{"name": "A", "components": [{"type": "Level.Everything", "fields": {"colour": "#12345"}}]}]})",
         "Test.json: A: Level.Everything: colour: a colour is \"#rrggbb\" or \"#rrggbbaa\", not \"#12345\""},
        {"abstract type", R"({"objects": [{"name": "A", "components": [{"type": "Component"}]}]})",
         "Test.json: A: Component cannot be placed: it is an abstract type"},
    };
    // One error string per entry, so that no message is left over from the entry before.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, &error)) << c.what;
        // Whole lines, but a syntax error's line goes on with the parser's own words.
        if (c.expected.find("syntax error") != std::string::npos ||
            c.expected.find("cannot be used") != std::string::npos)
            EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.what;
        else
            EXPECT_EQ(error, c.expected) << c.what;
        // Checked for each entry, because the prefix comparison above would miss a line break in
        // the rest of the message.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
    EXPECT_EQ(host().objectCount(), 0u) << "nothing half-built enters the scene";
}

// `inner` as the only child of the only child ... of `levels` objects: {"children": [{"children": [inner]}]}.
std::string nested(int levels, const std::string& inner) {
    // Opening and closing text grow together, so the brackets stay balanced at any count. Each
    // level adds two JSON levels, an object and its list. With 0 levels the result is `inner`
    // itself.
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"children": [)";
        close += "]}";
    }
    return open + inner + close;
}

std::string chain(int levels) {
    // The innermost "{}" is an object too, hence one level fewer: chain(3) is {"children":
    // [{"children": [{}]}]}, three objects. The count must be at least 1.
    return nested(levels - 1, "{}");
}

std::string objectPath(int levels) {
    // Objects without a name appear in messages as "Object", so the place of the third one down is
    // "Object/Object/Object". The loop starts at 1 because the first name is already there.
    std::string path = "Object";
    for (int i = 1; i < levels; ++i) path += "/Object";
    return path;
}

// The inputs here are extreme: too deep, too many, out of range, or with names and bytes that
// would mislead a reader of the message. Each must end in one exact line, and most limits are
// approached so that another limit does not trip first.
TEST_F(LevelLibraryTest, HostileFilesAreRefusedWithOneLineNamingTheLimit) {
    // A file beside the template folder: a name that reached it would load it.
    std::ofstream(dir_ / "Outside.json") << R"({"object": {"name": "Outside"}})";
    // 60 objects deep, which is allowed alone. Placed under 50 more it makes 110, over the limit
    // of 100, so the check has to count a template's depth together with that of the place it is
    // put.
    writeTemplate("Tower", R"({"object": )" + chain(60) + "}");
    std::string heavy = R"({"object": {"components": [{"type": "Level.Everything", "fields": {"numbers": [0)";
    // Starts at 1 because the text already holds the first 0, which makes 1000 numbers in all.
    for (int i = 1; i < 1000; ++i) heavy += ", 0";
    writeTemplate("Heavy", heavy + "]}}]}}");
    std::string heavies = R"({"objects": [{"template": "Heavy"})";
    // The scene's own text is short; it is the copies that add up. 249 copies make 249747 parts,
    // still under the limit of 250000, and the 250th brings the total to 250750.
    for (int i = 1; i < 250; ++i) heavies += R"(, {"template": "Heavy"})";  // 250 copies of 1003 parts
    std::string numbers = "[0";
    // The list begins with one 0 and the loop adds as many as the limit allows, so the numbers
    // alone are one too many, however the values around them are counted.
    for (std::size_t i = 0; i < level::kMaxLevelValues; ++i) numbers += ",0";
    // Wraps the fields in a level with one object called A and one component, so the expected
    // messages begin with "Test.json: A: " and the component's type.
    auto field = [](const std::string& component, const std::string& fields) {
        return R"({"objects": [{"name": "A", "components": [{"type": ")" + component + R"(", "fields": )" +
               fields + "}]}]}";
    };
    // The ending shared by the refusals for a character that a template name may not have.
    const std::string kPlain = R"((a template name has letters, digits, "_", "-" and "." only))";
    struct Case {
        const char* what;
        // A std::string rather than a C string, because one text goes on after a NUL and would be
        // cut short there.
        std::string text;
        std::string expected;  // the whole error line
    };
    const std::vector<Case> cases = {
        {"10,000 levels of children", R"({"objects": [)" + chain(10000) + "]}",
         "Test.json: lists and objects nest more than 256 deep, the most a level file may"},
        {"101 levels of objects", R"({"objects": [)" + chain(101) + "]}",
         "Test.json: " + objectPath(100) +
             ": objects nest more than 100 deep (children of children, template copies included), the most "
             "a level may"},
        {"a deep template under deep objects",
         R"({"objects": [)" + nested(50, R"({"template": "Tower"})") + "]}",
         "Test.json: " + objectPath(50) +
             ": objects nest more than 100 deep (children of children, template copies included), the most "
             "a level may"},
        {"more JSON values than the limit", R"({"objects": [], "//": )" + numbers + "]}",
         "Test.json: more than 1000000 values, the most a level file may hold"},
        {"a template placed until it is too much", heavies + "]}",
         "Test.json: more than 250000 objects, components and field values (template copies counted), the "
         "most a level file may hold"},
        {"bytes after a NUL", std::string(R"({"objects": []})") + '\0' + R"(, "objects": [{}]})",
         "Test.json: a NUL byte at byte 15 (a level file is text; nothing after a NUL is read)"},
        {"a number no double holds", field("Level.Everything", R"({"real": 1e999})"),
         "Test.json: number overflow parsing '1e999'"},
        // Template names: a plain name of the template folder, refused before any file is opened.
        {"template up a folder", R"({"objects": [{"template": "../Outside"}]})",
         R"(Test.json: (top level): "template": "../Outside" is not a template name: it begins with ".")"},
        {"template by absolute path", R"({"objects": [{"template": "/etc/passwd"}]})",
         R"(Test.json: (top level): "template": "/etc/passwd" is not a template name: it has "/" )" + kPlain},
        {"template through a folder", R"({"objects": [{"template": "Crate/../../Outside"}]})",
         R"(Test.json: (top level): "template": "Crate/../../Outside" is not a template name: it has "/" )" +
             kPlain},
        {"template with a NUL, printed whole", R"({"objects": [{"template": "Crate\u0000../../Outside"}]})",
         R"(Test.json: (top level): "template": "Crate\x00../../Outside" is not a template name: it has "\x00" )" +
             kPlain},
        {"template with two dots", R"({"objects": [{"template": "Crate..x"}]})",
         R"(Test.json: (top level): "template": "Crate..x" is not a template name: it has "..")"},
        {"empty template name", R"({"objects": [{"template": ""}]})",
         R"(Test.json: (top level): "template": "" is not a template name: it is empty)"},
        {"long template name", R"({"objects": [{"template": ")" + std::string(65, 'a') + R"("}]})",
         R"(Test.json: (top level): "template": ")" + std::string(65, 'a') +
             R"(" is not a template name: it is longer than 64 bytes)"},
        {"template field up a folder", field("Level.Everything", R"({"spawn": {"template": "../Outside"}})"),
         R"(Test.json: A: Level.Everything: spawn: "../Outside" is not a template name: it begins with ".")"},
        // Numbers read into floats: finite as floats, and poses in range.
        {"scale past a float", R"({"objects": [{"name": "A", "scale": 1e39}]})",
         R"(Test.json: A: "scale" must be numbers from -1e+06 to 1e+06, not 1e+39)"},
        {"rotation past a float", R"({"objects": [{"name": "A", "rotation": [1e308, 0, 0]}]})",
         R"(Test.json: A: "rotation" must be numbers from -1e+05 to 1e+05 (degrees), not 1e+308)"},
        {"position far away", R"({"objects": [{"name": "A", "position": [0, -2e6, 0]}]})",
         R"(Test.json: A: "position" must be numbers from -1e+06 to 1e+06 (metres), not -2000000.0)"},
        {"vector element past a float", field("Level.Everything", R"({"v3": [0, 1e39, 0]})"),
         "Test.json: A: Level.Everything: v3: each element must be finite, not 1e+39"},
        {"list element past a float", field("Level.Everything", R"({"numbers": [1, -1e39]})"),
         "Test.json: A: Level.Everything: numbers[1]: expects a finite number, got -1e+39"},
        {"whole number past 2^63", field("Level.Widget", R"({"count": 18446744073709551615})"),
         "Test.json: A: Level.Widget: count: the number 18446744073709551615 does not fit in 32 bits"},
        {"call time far away",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Level.Widget"},
            {"type": "Level.Everything", "fields": {"onClick": [{"target": {"ref": "a"},
             "component": "Level.Widget", "method": "Press", "time": 1e300}]}}]}]})",
         R"(Test.json: A: Level.Everything: onClick[0]: "time" must be seconds from 0 to 1000000, not 1e+300)"},
        // What the file says is quoted with its control bytes escaped, so a refusal stays one line.
        {"object name with a line feed and an escape sequence",
         R"({"objects": [{"name": "A\nB\u001b[2J\r", "positon": 1}]})",
         R"(Test.json: A\nB\x1b[2J\r: unknown key "positon" (did you mean "position"?))"},
        {"key with a line feed", R"({"objects": [{"na\nme": 1}]})",
         R"(Test.json: Object: unknown key "na\nme" (did you mean "name"?))"},
        {"key given twice with an escape", R"({"a\u001b": 1, "a\u001b": 2})",
         R"(Test.json: the key "a\x1b" is given twice in one object)"},
        {"field name with a delete and a C1 control", field("Level.Widget", R"({"cou\u007fnt\u009b": 1})"),
         R"(Test.json: A: Level.Widget: cou\x7fnt\xc2\x9b: unknown field)"},
        {"quotes and backslashes", R"({"objects": [{"name": "A", "layer": "say \"hi\" \\"}]})",
         R"(Test.json: A: there is no layer named "say \"hi\" \\" ("Default", "IgnoreRaycast" or "Map", or a number 0..31))"},
        {"asset of an unknown kind", field("Level.Everything", R"({"sound": {"scr\nipt": "x"}})"),
         R"(Test.json: A: Level.Everything: sound: expects {"sound" | "font" | "texture": name}, got an object)"},
        {"a long value is shown cut", R"({"objects": [[")" + std::string(100, 'x') + R"("]]})",
         R"(Test.json: (top level): an object must be a JSON object, not [")" + std::string(58, 'x') + "..."},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, &error)) << c.what;
        // Whole lines are compared for all of these entries, so a change of wording in the level
        // code has to be made here too.
        EXPECT_EQ(error, c.expected) << c.what;
        // The length 5 puts the NUL into the set of characters searched for; without it the set
        // would end before the NUL and a raw one in a message would go unnoticed.
        EXPECT_EQ(error.find_first_of(std::string("\n\r\x1b\x7f\0", 5)), std::string::npos) << c.what;
    }
    EXPECT_EQ(host().objectCount(), 0u) << "nothing half-built enters the scene";

    std::string error;
    // The same rule holds when code asks for a template directly, though the message then has no
    // file or object in front. Outside.json was written above, so the refusal cannot come from a
    // missing file.
    EXPECT_FALSE(lib_.templateNamed("../Outside", &error));
    EXPECT_EQ(error, R"("../Outside" is not a template name: it begins with ".")");
    // The file name comes from the caller and not from the JSON, yet it is escaped in the message
    // in the same way.
    EXPECT_FALSE(lib_.parseScene("{}", "Bad\nName\x1b.json", &error));
    EXPECT_EQ(error, R"(Bad\nName\x1b.json: "objects" must be a list of objects)");
}

TEST_F(LevelLibraryTest, FilesTheGameCannotReadAreRefusedBeforeTheyAreRead) {
    std::string error;
    // sceneFile takes a path, whereas scene, used further down, takes a name within the scenes
    // folder.
    EXPECT_FALSE(lib_.sceneFile(dir_, &error)) << "a folder";
    EXPECT_EQ(error, dir_.string() + ": not a regular file");
    // This device opens without trouble and gives bytes for ever, so the kind of file must be
    // checked before reading; a limit on the size it reports would not help.
    EXPECT_FALSE(lib_.sceneFile("/dev/zero", &error)) << "a device that never ends";
    EXPECT_EQ(error, "/dev/zero: not a regular file");
    // Past the size limit: refused from its size alone (the file is sparse, nothing is read).
    const fs::path big = dir_ / "scenes" / "Big.json";
    std::ofstream(big) << "{}";
    // One byte over the limit, the smallest size that must be refused.
    fs::resize_file(big, level::kMaxLevelFileBytes + 1);
    EXPECT_FALSE(lib_.scene("Big", &error));
    EXPECT_EQ(error, big.string() + ": larger than 16 MiB, the most that is read");
    // The fixture has written templates/Crate.json, so the path would lead to a real file. The
    // refusal therefore rests on the name alone.
    EXPECT_FALSE(lib_.scene("../templates/Crate", &error)) << "a scene name leads nowhere else";
    EXPECT_EQ(error, R"(the scene name "../templates/Crate" begins with ".")");

    // The scene list: a number no double holds, and a name that leads out of the folder.
    std::ofstream(dir_ / "scenes" / "index.json") << R"({"scenes": ["Start New"], "//": [1e999]})";
    // The number stands in a note, which is otherwise free text, but it is refused while the JSON
    // is parsed, before any key is looked at.
    EXPECT_FALSE(lib_.loadSceneList(&error));
    EXPECT_EQ(error, (dir_ / "scenes" / "index.json").string() + ": number overflow parsing '1e999'");
    // Opening the file again replaces its old content. In the JSON, \n is an escape that becomes a
    // real line feed in the name; the message has to turn it back into \n to stay on one line.
    std::ofstream(dir_ / "scenes" / "index.json") << R"({"scenes": ["Start New", "a/b\n"]})";
    EXPECT_FALSE(lib_.loadSceneList(&error));
    EXPECT_EQ(error, (dir_ / "scenes" / "index.json").string() +
                         R"(: the scene name "a/b\n" has "/", "\" or a NUL)");
    // "Start New" is a valid name and comes before the bad one, so an empty list shows that names
    // are not stored one by one as they are checked.
    EXPECT_TRUE(lib_.sceneList().empty()) << "a refused list sets nothing";
}

TEST_F(LevelLibraryTest, TemplateThatContainsItselfIsRefused) {
    // Reading Loop needs Loop again before the first reading is done. Unless that is noticed,
    // loading would go round without end.
    writeTemplate("Loop", R"({"object": {"name": "L", "children": [{"template": "Loop"}]}})");
    std::string error;
    EXPECT_FALSE(lib_.templateNamed("Loop", &error));
    // Only the reason is looked for, so this test does not fix what the message says before or
    // after it.
    EXPECT_NE(error.find("template \"Loop\" contains itself"), std::string::npos) << error;
}

TEST_F(LevelLibraryTest, SceneListGivesBuildOrderAndUnusedFilesAreReleased) {
    // The order of the names sets the build index, counted from 0. No file is written for "Start
    // New", and the list still loads: naming a scene does not require its file to be there.
    std::ofstream(dir_ / "scenes" / "index.json") << R"({"scenes": ["Start New", "BigScene"]})";
    std::ofstream(dir_ / "scenes" / "BigScene.json") << R"({"objects": [{"template": "Crate"}]})";
    std::string error;
    ASSERT_TRUE(lib_.loadSceneList(&error)) << error;
    EXPECT_EQ(lib_.buildIndexOf("BigScene"), 1);
    EXPECT_EQ(lib_.sceneNameAt(0), "Start New");
    // Two names take the indexes 0 and 1, so 2 is the first one past the end and gives no name
    // instead of an error.
    EXPECT_EQ(lib_.sceneNameAt(2), std::nullopt);
    {
        // The inner scope matters: while this pointer lives, the library must not drop the scene,
        // and the check after the closing brace relies on its being gone.
        auto scene = lib_.scene("BigScene", &error);
        ASSERT_TRUE(scene) << error;
        EXPECT_EQ(scene->name(), "BigScene");
        // Compares the pointers, so an equal scene parsed a second time would not pass.
        EXPECT_EQ(lib_.scene("BigScene", &error), scene) << "parsed once";
        // The scene itself and Crate, which was read because the scene places it.
        EXPECT_EQ(lib_.cachedCount(), 2u);
        lib_.releaseUnused();
        EXPECT_EQ(lib_.cachedCount(), 1u) << "the scene is held; the template it copied is not";
    }
    // With the test's own pointer gone nothing outside the library holds the scene, so this second
    // call can empty the cache.
    lib_.releaseUnused();
    EXPECT_EQ(lib_.cachedCount(), 0u);
}

}  // namespace
}  // namespace gm::test
