// Scene loads and unloads: single and additive, at the next frame start, asynchronous with held
// activation, refusals that change nothing.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/level/SceneManager.h"

namespace gm::test {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Global because the components that write to it are made from level data, with no link to the
// fixture. The order of entries is the order in which hooks ran. The fixture's constructor empties
// it, so one test does not see another's events.
std::vector<std::string> events;

// Writes "create Name", "start Name", "disable Name", "destroy Name" as its hooks run.
class SceneRecorder : public Component {
    GM_COMPONENT(SceneRecorder)
protected:
    void onCreate() override { record("create"); }
    void onStart() override { record("start"); }
    void onDisable() override { record("disable"); }
    void onDestroy() override { record("destroy"); }

private:
    void record(const char* hook) { events.push_back(std::string(hook) + " " + object().name()); }
};
// Registered without fields, since the type name is all that level data needs to attach it.
GM_REGISTER(SceneRecorder, "Test.SceneRecorder", Component) {}

// Leaves an object behind when switched off, as a dying zombie drops a power-up.
class LitterOnDisable : public Component {
    GM_COMPONENT(LitterOnDisable)
protected:
    // Creates an object while its own scene may be going down. The single-load test checks that no
    // "Litter" is left afterwards.
    void onDisable() override { host().createObject("Litter"); }
};
GM_REGISTER(LitterOnDisable, "Test.LitterOnDisable", Component) {}

// Asks for a load from inside a frame, the way game components reach the manager.
class Loader : public Component {
    GM_COMPONENT(Loader)
public:
    std::string scene;

protected:
    void onUpdate() override {
        // An empty name means there is nothing to ask for. Clearing it after the request makes
        // this a one-shot; a Loader that survives the load would otherwise ask again in each later
        // frame.
        if (scene.empty()) return;
        SceneManager::current()->loadScene(scene);
        scene.clear();
    }
};
GM_REGISTER(Loader, "Test.SceneLoader", Component) {}

// A timed sequence waiting on a load, as the loading screens do.
class LoadWaiter : public Component {
    GM_COMPONENT(LoadWaiter)
public:
    // -1 stands for "not resumed yet", which is why the field is signed and the frame count is
    // cast.
    std::int64_t resumedInFrame = -1;
    // The pointer is taken by value so that the coroutine's frame holds its own share of the load.
    // A reference could dangle while the sequence is suspended.
    Sequence waitFor(std::shared_ptr<SceneLoad> op) {
        // Named, not written inside the co_await: GCC 12 destroys a capturing temporary there twice.
        auto done = [op] { return op->isDone(); };
        co_await until(done);
        resumedInFrame = static_cast<std::int64_t>(host().clock().frameCount());
    }
};
GM_REGISTER(LoadWaiter, "Test.LoadWaiter", Component) {}

std::filesystem::path fixtureAssets() {
    return std::filesystem::path(__FILE__).parent_path() / "../../fixtures/scenes/assets";
}

// Keeps the order of the events and any duplicates, so a hook that ran twice shows up twice. For
// the hook "create", the entry "create Player" is cut after 7 characters and gives "Player". The
// added space stops one hook name from matching a longer one.
std::vector<std::string> named(const std::string& hook) {
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e.starts_with(hook + " ")) out.push_back(e.substr(hook.size() + 1));
    return out;
}

class SceneManagerTest : public HostFixture {
protected:
    // library and manager are already built when this body runs. EXPECT is used because the ASSERT
    // macros return from the function, which a constructor does not allow.
    SceneManagerTest() {
        events.clear();
        std::string error;
        EXPECT_TRUE(library.loadSceneList(&error)) << error;
    }
    // A kept object carrying T, so that it outlives the loads under test.
    template <class T>
    T& kept(std::string name) {
        T& c = makeWith<T>(std::move(name));
        c.object().setKeepAcrossLoads(true);
        return c;
    }

    // Must stay above manager, which is constructed from it: members are built in this order and
    // destroyed in reverse, so the library outlives the manager.
    LevelLibrary library{fixtureAssets()};
    SceneManager manager{host(), library};
};

TEST_F(SceneManagerTest, SingleLoadReplacesEverySceneOnceTheOldObjectsAreGone) {
    std::string why;
    ASSERT_TRUE(manager.loadSceneFileNow(fixtureAssets() / "scenes" / "Launch.json", &why)) << why;
    EXPECT_EQ(manager.activeSceneName(), "Launch");
    ASSERT_TRUE(manager.loadScene("Extra", LoadMode::Additive));
    EXPECT_FALSE(manager.isLoaded("Extra")) << "a load waits for the next frame";
    frames(1);
    EXPECT_TRUE(manager.isLoaded("Extra"));
    EXPECT_EQ(manager.activeSceneName(), "Launch") << "an additive load leaves the active scene";
    EXPECT_EQ(manager.sceneCount(), 2);

    // Held as ObjectRef, not as plain pointers, because a reference to a destroyed object tests
    // false while a pointer would dangle.
    ObjectRef overlay = host().find("Overlay");
    ObjectRef launchThing = host().find("LaunchThing");
    ObjectRef extraThing = host().find("ExtraThing");
    ASSERT_TRUE(overlay && launchThing && extraThing);
    Loader& loader = kept<Loader>("Loader");
    frames(1);  // the loader starts
    // Drops what the setup recorded, so the lists further down cover the change to Level alone.
    events.clear();

    // Takes two frames: in the first, the Loader's update makes the request and Launch must still
    // be whole; at the start of the second, the scenes are exchanged.
    loader.scene = "Level";
    frames(1);  // asks during this frame's updates
    EXPECT_EQ(manager.activeSceneName(), "Launch");
    EXPECT_TRUE(launchThing);
    frames(1);

    EXPECT_EQ(manager.activeSceneName(), "Level");
    EXPECT_EQ(manager.sceneCount(), 1);
    EXPECT_FALSE(manager.isLoaded("Launch"));
    EXPECT_FALSE(manager.isLoaded("Extra"));
    EXPECT_FALSE(launchThing);
    EXPECT_FALSE(extraThing);
    EXPECT_EQ(host().find("Litter"), nullptr) << "what old objects leave behind goes with their scene";
    EXPECT_TRUE(overlay) << "marked to survive loads in the level data";
    EXPECT_FALSE(loader.destroyed()) << "marked to survive loads at run time";
    ASSERT_NE(host().findWithTag("Player"), nullptr);

    // The lists are exact, so a hook that ran twice or on a kept object fails here. Order within a
    // list is left open; the loop below checks the order that matters.
    EXPECT_THAT(named("disable"), UnorderedElementsAre("LaunchThing", "LaunchChild", "ExtraThing"));
    EXPECT_THAT(named("destroy"), UnorderedElementsAre("LaunchThing", "LaunchChild", "ExtraThing"));
    EXPECT_THAT(named("create"), UnorderedElementsAre("Player", "Crate"));
    EXPECT_THAT(named("start"), UnorderedElementsAre("Player", "Crate"))
        << "loaded objects start in the frame";
    // firstNew starts at the size of the list, meaning "none found yet", and lastOld ends on the
    // last teardown entry. For disable, destroy, create, start they become 1 and 2. The checks
    // above already made sure that both kinds of entry are present.
    std::size_t lastOld = 0, firstNew = events.size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].starts_with("disable") || events[i].starts_with("destroy")) lastOld = i;
        if (events[i].starts_with("create") && firstNew == events.size()) firstNew = i;
    }
    EXPECT_LT(lastOld, firstNew) << "every old object goes before the first new one is made";
}

TEST_F(SceneManagerTest, LoadingTheLevelAgainCreatesEveryObjectAfresh) {
    ASSERT_TRUE(manager.loadSceneNow("Level"));
    ObjectRef firstPlayer = host().findWithTag("Player");
    ASSERT_TRUE(firstPlayer);

    ASSERT_TRUE(manager.loadScene("Level"));
    frames(1);

    EXPECT_FALSE(firstPlayer);
    SceneObject* player = host().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    // The reference to the dead player must not match the new one, even though both carry the same
    // tag and come from the same level data.
    EXPECT_NE(ObjectRef(player), firstPlayer);
    EXPECT_EQ(manager.sceneCount(), 1);
    // Nothing clears the events between the two loads, so both creations count, against the one
    // destruction of the first player.
    EXPECT_EQ(std::count(events.begin(), events.end(), "create Player"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "destroy Player"), 1);
}

TEST_F(SceneManagerTest, AsyncLoadStopsAtNinetyPercentUntilActivationIsAllowed) {
    ASSERT_TRUE(manager.loadSceneNow("Launch"));
    LoadWaiter& waiter = kept<LoadWaiter>("Waiter");
    std::shared_ptr<SceneLoad> op = manager.loadSceneAsync("Level");
    // Has to be set before the next frame, since a load that is not held back completes there.
    op->allowSceneActivation = false;
    waiter.startSequence(waiter.waitFor(op));
    // The request alone does no visible work; progress begins with a frame.
    EXPECT_EQ(op->progress(), 0.0f);

    frames(1);
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // The held load still needs its parsed level, so the cleanup may not take it. Once the level
    // is active, the same call at the end of the test empties the cache.
    manager.unloadUnusedAssets();
    EXPECT_EQ(library.cachedCount(), 1u) << "the level waiting for activation stays parsed";

    frames(5);
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(manager.isLoaded("Level"));
    EXPECT_EQ(manager.activeSceneName(), "Launch");
    EXPECT_EQ(waiter.resumedInFrame, -1);

    op->allowSceneActivation = true;
    EXPECT_FALSE(op->isDone()) << "completes at the next frame start, not at once";
    // Read before the frame runs, so it is the number of the frame about to come. The waiter must
    // record this same number, which shows that it resumes in the frame of the activation and not
    // one later.
    const std::uint64_t activationFrame = clock().frameCount();
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(manager.activeSceneName(), "Level");
    EXPECT_FALSE(manager.isLoaded("Launch"));
    EXPECT_EQ(waiter.resumedInFrame, static_cast<std::int64_t>(activationFrame));

    manager.unloadUnusedAssets();
    EXPECT_EQ(library.cachedCount(), 0u);
}

TEST_F(SceneManagerTest, UnloadDestroysTheSceneAtTheNextFrameStart) {
    ASSERT_TRUE(manager.loadSceneNow("Launch"));
    ASSERT_TRUE(manager.loadSceneNow("Extra", LoadMode::Additive));
    ObjectRef extraThing = host().find("ExtraThing");
    ObjectRef launchThing = host().find("LaunchThing");
    events.clear();

    std::shared_ptr<SceneLoad> op = manager.unloadSceneAsync("Extra");
    // Compares the pointers: the second request must hand back the pending operation.
    EXPECT_EQ(manager.unloadSceneAsync("Extra"), op) << "asking twice is one unload";
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(extraThing);
    frames(1);

    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_FALSE(extraThing);
    EXPECT_FALSE(manager.isLoaded("Extra"));
    EXPECT_THAT(named("disable"), UnorderedElementsAre("ExtraThing"));
    EXPECT_THAT(named("destroy"), UnorderedElementsAre("ExtraThing"));
    EXPECT_TRUE(launchThing);
    EXPECT_EQ(manager.activeSceneName(), "Launch");
    EXPECT_TRUE(errors().empty());

    // The scene is already gone, so the answer is an operation that is done and failed at once,
    // without waiting for a frame. Its error text is the same as the logged line.
    std::shared_ptr<SceneLoad> again = manager.unloadSceneAsync("Extra");
    EXPECT_TRUE(again->isDone());
    EXPECT_TRUE(again->failed());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(again->error(), errors()[0]);
    EXPECT_THAT(errors()[0], HasSubstr("\"Extra\""));
}

TEST_F(SceneManagerTest, RefusedLoadChangesNothingAndWritesOneErrorLine) {
    ASSERT_TRUE(manager.loadSceneNow("Launch"));
    ObjectRef launchThing = host().find("LaunchThing");
    frames(1);

    struct Case {
        const char* how;
        const char* mention;                  // the error line must name what was refused
        std::function<bool()> refusedAtOnce;  // false when the request itself looked fine
    };
    std::shared_ptr<SceneLoad> op;
    // The lambdas capture by reference, so the two asynchronous cases can leave their operation in
    // op for the checks below. The synchronous ones leave it null.
    const Case cases[] = {
        {"load", "Broken.json", [&] { return !manager.loadScene("Broken"); }},
        {"load by index", "Broken.json", [&] { return !manager.loadScene(3); }},
        {"load a missing file", "NoSuchScene.json", [&] { return !manager.loadScene("NoSuchScene"); }},
        {"load a build index out of range", "build index 9",
         [&] { return !manager.loadScene(9, LoadMode::Additive); }},
        {"load now", "Broken.json", [&] { return !manager.loadSceneNow("Broken"); }},
        {"load a file now", "Broken.json",
         [&] { return !manager.loadSceneFileNow(fixtureAssets() / "scenes" / "Broken.json"); }},
        {"load async", "Broken.json",
         [&] {
             op = manager.loadSceneAsync("Broken");
             return false;
         }},
        {"load async by a build index out of range", "build index -1",
         [&] {
             op = manager.loadSceneAsync(-1, LoadMode::Additive);
             return op->isDone() && op->failed();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        clearLog();
        events.clear();
        // Must be null before each case, because the checks use it to tell asynchronous cases from
        // the rest.
        op.reset();
        const std::size_t objects = host().objectCount();
        const bool atOnce = c.refusedAtOnce();
        // True on both sides means refused on the spot: either no operation was made or it came
        // back finished. For the async load of "Broken" both sides are false, as its failure shows
        // only in the next frame.
        EXPECT_EQ(atOnce, !op || op->isDone());
        // Gives the asynchronous failure its frame, and would also reveal a refused load that was
        // queued all the same.
        frames(1);

        // ASSERT rather than EXPECT, because the next line reads the first element.
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_THAT(errors()[0], HasSubstr(c.mention));
        if (op) {
            EXPECT_TRUE(op->isDone());
            EXPECT_TRUE(op->failed());
            EXPECT_EQ(op->error(), errors()[0]);
            // 0.9 marks a level that is ready and waiting for activation, which a failed load must
            // not reach.
            EXPECT_LT(op->progress(), 0.9f);
        }
        // The message is evaluated when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(events.empty()) << events.front();
        EXPECT_EQ(host().objectCount(), objects);
        EXPECT_TRUE(launchThing);
        EXPECT_EQ(manager.activeSceneName(), "Launch");
        EXPECT_EQ(manager.sceneCount(), 1);
    }

    clearLog();
    std::string why;
    // With somewhere to put the reason, the same call that logged a line in the table above must
    // leave the log empty.
    EXPECT_FALSE(manager.loadSceneNow("Broken", LoadMode::Single, &why));
    EXPECT_THAT(why, HasSubstr("Broken.json"));
    EXPECT_TRUE(errors().empty()) << "handed to the caller to report";
    EXPECT_TRUE(launchThing);
}

TEST_F(SceneManagerTest, LoadsByBuildIndex) {
    struct Case {
        int index;
        const char* scene;
    };
    // The order 2, 0, 1 differs from the list order, so an index that was ignored or merely
    // counted up would fail. It ends on Level, which the additive part below relies on as the
    // active scene.
    for (Case c : {Case{2, "Extra"}, Case{0, "Launch"}, Case{1, "Level"}}) {
        ASSERT_TRUE(manager.loadScene(c.index));
        frames(1);
        EXPECT_EQ(manager.activeSceneName(), c.scene);
        EXPECT_EQ(host().activeScene().buildIndex, c.index);
    }

    std::shared_ptr<SceneLoad> op = manager.loadSceneAsync(2, LoadMode::Additive);
    frames(1);
    EXPECT_TRUE(op->isDone()) << "activation is allowed unless held back";
    EXPECT_EQ(op->progress(), 1.0f);
    ASSERT_NE(host().findScene("Extra"), nullptr);
    EXPECT_EQ(host().findScene("Extra")->buildIndex, 2);
    EXPECT_EQ(manager.activeSceneName(), "Level");
    EXPECT_EQ(manager.sceneCount(), 2);
}

}  // namespace
}  // namespace gm::test
