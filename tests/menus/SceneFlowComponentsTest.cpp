// The small components of the scene flow, on a host with a scene list of two levels on disk
// ("Launch", then "BigScene", as the game ships them): the loaders refuse to load the level they are
// in, the held load of the percentage screen completes, the tip is one of the twelve, and the hidden
// switch swaps on the sixth tap.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fixtures/HostFixture.h"
#include "host/level/LevelLibrary.h"
#include "host/level/SceneManager.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"
#include "menus/EnableAfterXClicks.h"
#include "menus/LoadOnClick.h"
#include "menus/RandomTips.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// "Launch" and "BigScene" on disk, each holding one marker object and the components given.
class TwoScenes {
public:
    TwoScenes(Host& host, const std::string& launchComponents, const std::string& levelComponents)
        : dir_(write(launchComponents, levelComponents)), library_(dir_), manager_(host, library_) {
        std::string error;
        EXPECT_TRUE(library_.loadSceneList(&error)) << error;
    }
    ~TwoScenes() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    SceneManager& manager() { return manager_; }

private:
    static fs::path write(const std::string& launch, const std::string& level) {
        static int made = 0;
        const fs::path dir = fs::temp_directory_path() /
                             ("gravemoor-flow-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "index.json") << R"({ "scenes": ["Launch", "BigScene"] })";
        std::ofstream(dir / "scenes" / "Launch.json")
            << R"({ "objects": [ { "name": "LaunchMarker", "components": [)" << launch << "] } ] }";
        std::ofstream(dir / "scenes" / "BigScene.json")
            << R"({ "objects": [ { "name": "LevelMarker", "components": [)" << level << "] } ] }";
        return dir;
    }
    fs::path dir_;
    LevelLibrary library_;
    SceneManager manager_;
};

class SceneFlowComponentsTest : public HostFixture {};

TEST_F(SceneFlowComponentsTest, LoadersGoIntoTheLevelFromOutsideItAndRefuseFromInsideIt) {
    struct Case {
        const char* component;
        const char* refusal;   // the start of the error line when placed in the level
        int scenesFromLaunch;  // loaded scenes once the launch scene's copy has run
    };
    const Case cases[] = {
        {"LoadLoadingScreen", "LoadLoadingScreen on \"LevelMarker\": it is inside \"BigScene\"", 1},
        {"LoadStartMenu", "LoadStartMenu on \"LevelMarker\": the loading overlay is inside \"BigScene\"", 1},
        {"MergeScenes", "MergeScenes on \"LevelMarker\": its own scene \"BigScene\" is build index 1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const std::string component = std::string(R"({ "type": ")") + c.component + R"(" })";
        {
            // From the launch scene: into the level (replacing the launch scene, or added to it).
            TwoScenes scenes(host(), component, "");
            ASSERT_TRUE(scenes.manager().loadSceneNow("Launch"));
            step(0.5);
            EXPECT_EQ(scenes.manager().activeSceneName(), c.scenesFromLaunch == 2 ? "Launch" : "BigScene");
            EXPECT_TRUE(scenes.manager().isLoaded("BigScene"));
            EXPECT_EQ(scenes.manager().sceneCount(), c.scenesFromLaunch);
            EXPECT_TRUE(errors().empty()) << errors().front();
        }
        clearLog();
        {
            // Inside the level itself: one error line, and the level is loaded once and stays.
            TwoScenes scenes(host(), "", component);
            ASSERT_TRUE(scenes.manager().loadSceneNow("BigScene"));
            SceneObject* marker = host().find("LevelMarker");
            step(1.0);
            EXPECT_EQ(host().find("LevelMarker"), marker);  // the same object: no reload
            EXPECT_EQ(scenes.manager().sceneCount(), 1);
            const std::vector<std::string> lines = errors();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind(c.refusal, 0), 0u) << lines[0];
        }
        clearLog();
    }
}

TEST(LoadOnClickTest, TheShownPercentClimbsFifteenASecondRoundingHalvesToEvenAndStopsAt99) {
    struct Case {
        double seconds;
        float shown;
    };
    for (const Case c : {Case{0, 0}, Case{0.5, 8}, Case{1.5, 22}, Case{2.5, 38}, Case{1, 15}, Case{6.6, 99},
                         Case{6.7, 99}, Case{1e9, 99}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(LoadOnClick::shownProgress(c.seconds), c.shown);
    }
}

TEST_F(SceneFlowComponentsTest, LoadOnClickLetsTheHeldLoadInAndShows100PercentOnceThereIsAPlayer) {
    TwoScenes scenes(host(), "", "");
    ASSERT_TRUE(scenes.manager().loadSceneNow("Launch"));
    // The loading screen lives on across the load, as a screen that shows the level's readiness must.
    SceneObject& screen = make("LoadingScreen");
    screen.setKeepAcrossLoads(true);
    SceneObject& button = make("Continue", &screen);
    add<Button>(button).interactable = false;
    Text& buttonLabel = add<Text>(make("Label", &button));
    buttonLabel.setText("Loading");
    Text& percent = add<Text>(make("Percent", &screen));
    auto& loader = add<LoadOnClick>(screen);
    loader.loadingImage = ObjectRef(&button);
    loader.Loading = Ref<Text>(&percent);

    step(0.5);
    EXPECT_EQ(scenes.manager().activeSceneName(), "BigScene");  // the held load was let in at 0.9
    EXPECT_NE(percent.text, "100%");                            // no player in this level
    EXPECT_FALSE(button.getComponent<Button>()->interactable);

    make("Player").setTag("Player");
    frames(1);
    EXPECT_EQ(percent.text, "100%");
    EXPECT_TRUE(button.getComponent<Button>()->interactable);
    EXPECT_EQ(buttonLabel.text, "Click To Continue");

    loader.LoadScene();  // no "Start New" loaded: the screen goes, nothing else
    frames(1);
    EXPECT_EQ(host().find("LoadingScreen"), nullptr);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SceneFlowComponentsTest, RandomTipsShowsOneOfTheTwelveAndEachCanComeUp) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        SceneObject& o = make("Tip");
        Text& text = add<Text>(o);
        auto& tips = add<RandomTips>(o);
        tips.Tips = Ref<Text>(&text);
        frames(1);
        ASSERT_GE(tips.MyInt, 1);
        ASSERT_LE(tips.MyInt, 12);
        EXPECT_EQ(text.text, RandomTips::kTips[static_cast<std::size_t>(tips.MyInt - 1)]);
        seen.insert(tips.MyInt);
        host().destroyImmediate(&o);
    }
    EXPECT_EQ(seen.size(), 12u);
}

TEST_F(SceneFlowComponentsTest, EnableAfterXClicksSwapsOnTheSixthTapAndEveryLaterOne) {
    SceneObject& hidden = make("Hidden", nullptr, /*active=*/false);
    SceneObject& shown = make("Shown");
    auto& clicks = makeWith<EnableAfterXClicks>("Secret");
    clicks.Disable = ObjectRef(&shown);
    clicks.Enable = ObjectRef(&hidden);
    for (int tap = 1; tap <= 5; ++tap) {
        clicks.Click();
        EXPECT_TRUE(shown.activeSelf()) << tap;
        EXPECT_FALSE(hidden.activeSelf()) << tap;
    }
    clicks.Click();
    EXPECT_FALSE(shown.activeSelf());
    EXPECT_TRUE(hidden.activeSelf());
    shown.setActive(true);  // shown again by something else: the next tap swaps once more
    hidden.setActive(false);
    clicks.Click();
    EXPECT_EQ(clicks.Clicks, 7);
    EXPECT_FALSE(shown.activeSelf());
    EXPECT_TRUE(hidden.activeSelf());
}

}  // namespace
}  // namespace gm::test
