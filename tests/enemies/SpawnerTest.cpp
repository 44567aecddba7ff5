// Spawn points: when zombies come, the switches, game time, the jumps of a spawn point the player can
// see, hiding and showing a spawner, and the counter that does the hiding.

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "enemies/CountSceneObject.h"
#include "enemies/RandomTransformMover.h"
#include "enemies/Spawner.h"
#include "enemies/SpawnerNoRandomize.h"
#include "fixtures/HostFixture.h"
#include "host/level/LevelLibrary.h"
#include "host/render/Camera.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

constexpr glm::vec3 kInView{0, 0, 10};      // straight ahead of the camera
constexpr glm::vec3 kBehind{0, 0, -10};     // behind it
constexpr glm::vec3 kBeside{30, 0, 10};     // far off to its right
constexpr glm::vec3 kSpawnerAt{5, 0, -20};  // the spawner itself, out of view

// Shared ground for the spawner tests. A test builds its objects through the helpers, runs one
// frame so that spawning starts, then steps game time and counts zombies. Switches, intervals and
// templates are set before that first frame, because the spawning sequence begins there.
class SpawnerTest : public HostFixture {
protected:
    SpawnerTest() : library_(fs::temp_directory_path()) {
        std::string error;
        // The template comes from JSON text, not from a level file. Its tag is what zombies()
        // searches for, so changing one without the other makes every count 0.
        zombie_ = library_.parseTemplate(R"({"object": {"name": "Zombie", "tag": "Ghoul"}})", "Zombie.json",
                                         &error);
        EXPECT_TRUE(zombie_) << error;
    }

    // The main camera at the origin, looking along +Z.
    Camera& camera(bool main = true) {
        SceneObject& o = make("Camera");
        // Without the tag the object still carries a Camera but does not count as the main one;
        // the untagged visibility case relies on this.
        if (main) o.setTag(Camera::kMainCameraTag);
        return add<Camera>(o);
    }
    SceneObject& point(const char* name, glm::vec3 at) {
        SceneObject& o = make(name);
        o.transform().setPosition(at);
        return o;
    }

    // No spawnLocation is set here, so zombies appear at the spawner's own place unless a test
    // calls candidates(). The position away from the origin and the 90 degree turn make a zombie
    // left at a default transform show up in the timing test.
    Spawner& spawner(bool spawn, float interval = 0.5f) {
        SceneObject& o = point("Spawner", kSpawnerAt);
        o.transform().setEulerAngles({0, 90, 0});
        Spawner& s = add<Spawner>(o);
        s.spawn = spawn;
        s.timeBetweenSpawns = interval;
        s.SpawnThis = zombie_;
        return s;
    }
    SpawnerNoRandomize& fixedSpawner(bool spawn, float interval = 0.5f) {
        SpawnerNoRandomize& s = add<SpawnerNoRandomize>(point("FixedSpawner", kSpawnerAt));
        s.spawn = spawn;
        s.timeBetweenSpawns = interval;
        s.SpawnThis = zombie_;
        return s;
    }
    // A spawn point of its own at `at`, with the four candidates behind the camera.
    void candidates(Spawner& s, glm::vec3 at) {
        s.spawnLocation = &point("SpawnPoint", at);
        // The numbering is shifted by one: a drawn 1 picks spawnLocationOrg, 2 picks
        // spawnLocation1, 3 picks spawnLocation2 and 4 picks spawnLocation3. The four x values
        // differ, so a position tells which candidate was taken.
        s.spawnLocationOrg = &point("Candidate1", {-3, 0, -10});
        s.spawnLocation1 = &point("Candidate2", {-1, 0, -10});
        s.spawnLocation2 = &point("Candidate3", {1, 0, -10});
        s.spawnLocation3 = &point("Candidate4", {3, 0, -10});
    }

    std::vector<SceneObject*> zombies() { return host().findAllWithTag("Ghoul"); }
    int zombieCount() { return static_cast<int>(zombies().size()); }

    LevelLibrary library_;
    TemplateRef zombie_;
};

// ---- when zombies come ------------------------------------------------------------------------

struct TimingCase {
    // Becomes part of the generated test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* what;
    bool randomizing;  // Spawner, else SpawnerNoRandomize
    float interval;
};

class SpawnTimingTest : public SpawnerTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(SpawnTimingTest, TheFirstZombieComesOneIntervalAfterTheStartThenOneEveryInterval) {
    const TimingCase& c = GetParam();
    // The two spawner classes are separate types, so both branches are cast to Component& to give
    // the conditional one common type.
    const Component& s = c.randomizing ? static_cast<Component&>(spawner(true, c.interval))
                                       : static_cast<Component&>(fixedSpawner(true, c.interval));
    frames(1);  // the level's first frame: spawning starts
    const double frame = frameLength();
    // With an interval of 0.5 this stops one frame short of 0.5 s after the start, and the next
    // step lands on it. The pair of steps pins the spawn to a single frame: an early zombie fails
    // the first check, a late one the second.
    step(c.interval - frame);
    EXPECT_EQ(zombieCount(), 0) << "one frame before the first";
    step(frame);
    ASSERT_EQ(zombieCount(), 1);
    const SceneObject& first = *zombies().front();
    EXPECT_EQ(first.parent(), nullptr);
    EXPECT_NEAR(glm::distance(first.transform().position(), s.transform().position()), 0, 1e-5f);
    // Angles get a wider tolerance than positions, since reading Euler angles back from a rotation
    // loses some precision.
    EXPECT_NEAR(glm::distance(first.transform().eulerAngles(), s.transform().eulerAngles()), 0, 1e-3f);
    step(c.interval - frame);
    EXPECT_EQ(zombieCount(), 1);
    step(frame);
    EXPECT_EQ(zombieCount(), 2);
    // Two zombies so far plus one for each of eight intervals gives 10. With the 0.5 s interval
    // that is 4 s more.
    step(8 * c.interval);
    EXPECT_EQ(zombieCount(), 10) << "no limit, none skipped";
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Spawners, SpawnTimingTest,
                         ::testing::Values(TimingCase{"randomizing", true, 0.5f},
                                           TimingCase{"randomizing_slow", true, 1.5f},
                                           TimingCase{"fixed", false, 0.5f},
                                           TimingCase{"fixed_slow", false, 1.5f}),
                         [](const auto& info) { return std::string(info.param.what); });

// The counterpart of the next test: SpawnerOn restarts spawning after a SpawnerOff, but not for a
// spawner whose switch was already clear when the level started.
TEST_F(SpawnerTest, NothingComesWhileSpawnIsClearNotEvenAfterSpawnerOn) {
    Spawner& s = spawner(false);
    fixedSpawner(false);
    frames(1);
    step(5);
    EXPECT_EQ(zombieCount(), 0);
    s.SpawnerOn();  // sets the switch, but the sequence ended at the start
    EXPECT_TRUE(s.spawn);
    step(5);
    EXPECT_EQ(zombieCount(), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SpawnerTest, SpawnerOffStopsAtOnceAndSpawnerOnWaitsAFullIntervalForTheNext) {
    Spawner& s = spawner(true);
    frames(1);
    // The first zombie comes at 0.5 s, so at 0.7 s the sequence is 0.2 s into its second wait.
    step(0.7);
    ASSERT_EQ(zombieCount(), 1);
    s.SpawnerOff();  // in the middle of a wait
    s.SpawnerOff();  // twice changes nothing
    EXPECT_FALSE(s.spawn);
    EXPECT_TRUE(s.spawneroffon);
    step(3);
    EXPECT_EQ(zombieCount(), 1);

    s.SpawnerOn();
    s.SpawnerOn();  // twice starts one sequence, not two
    EXPECT_TRUE(s.spawn);
    EXPECT_FALSE(s.spawneroffon);
    // The 0.3 s left over from the interrupted wait must not count. If the old wait were resumed,
    // a zombie would already be here at this point.
    step(0.5 - frameLength());
    EXPECT_EQ(zombieCount(), 1) << "not earlier than the interval after SpawnerOn";
    step(frameLength());
    EXPECT_EQ(zombieCount(), 2);
    // Ten intervals of 0.5 s add 10 zombies to the 2 present. A second sequence started by the
    // repeated SpawnerOn would add 20.
    step(5);
    EXPECT_EQ(zombieCount(), 12) << "one every half second, as before";
}

TEST_F(SpawnerTest, NothingSpawnsOrMovesWhileGameTimeStands) {
    camera();
    Spawner& s = spawner(true);
    candidates(s, kInView);
    fixedSpawner(true);
    ASSERT_TRUE(clock().setTimeScale(0));
    // The first frame runs with game time already standing, so the wait begins but cannot advance
    // however long the step is.
    frames(1);
    step(10);
    EXPECT_EQ(zombieCount(), 0);
    // The number is drawn before visibility is tested, so a value still at 0 shows that no
    // relocation began at all, not merely that the point stayed put.
    EXPECT_EQ(s.RandomValue, 0) << "no relocation was drawn";
    EXPECT_EQ(s.spawnLocation->transform().position(), kInView);

    ASSERT_TRUE(clock().setTimeScale(1));
    step(0.5);
    EXPECT_EQ(zombieCount(), 2) << "one from each spawner, half a second of game time later";
}

// ---- the jumps of a spawn point the player can see ---------------------------------------------

struct VisibilityCase {
    const char* what;
    // Inside this struct the enum name hides the Camera component; in the test body below, plain
    // Camera means the component again.
    enum Camera { MainCamera, NoCamera, UntaggedCamera } camera;
    glm::vec3 point;
    bool moves;
};

TEST_F(SpawnerTest, APointMovesOnlyWhenTheMainCameraShowsIt) {
    const VisibilityCase cases[] = {
        {"in view", VisibilityCase::MainCamera, kInView, true},
        {"behind the camera", VisibilityCase::MainCamera, kBehind, false},
        {"beside the view", VisibilityCase::MainCamera, kBeside, false},
        {"at the camera itself (not in front)", VisibilityCase::MainCamera, {0, 0, 0}, false},
        {"no main camera (headless, menus)", VisibilityCase::NoCamera, kInView, false},
        {"a camera that is not the main one", VisibilityCase::UntaggedCamera, kInView, false},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam =
            c.camera == VisibilityCase::NoCamera ? nullptr : &camera(c.camera == VisibilityCase::MainCamera);
        Spawner& s = spawner(true);
        candidates(s, c.point);
        frames(1);
        // Forced after the first frame and before the first spawn at 0.5 s, so that spawn's
        // relocation takes it. The 2 stands for spawnLocation1, which is behind the camera, so a
        // moved point ends up off screen.
        host().chance().force({2});
        step(0.5);
        ASSERT_EQ(zombieCount(), 1);
        EXPECT_EQ(s.RandomValue, 2) << "drawn before the test, whatever it says";
        EXPECT_EQ(s.spawnLocation->transform().position(),
                  c.moves ? s.spawnLocation1->transform().position() : c.point);
        EXPECT_EQ(s.relocating(), c.moves) << "a point that was on screen is tested again a second later";
        // Carries time from 0.5 s to 1.5 s, where the repeated visibility test falls due. Spawns
        // also fall in this second with no forced number left, so the position check below shows
        // that an off-screen point stays put whatever is drawn.
        step(1);
        EXPECT_FALSE(s.relocating()) << "the point is off screen: the relocation ended";
        EXPECT_EQ(host().scheduler().runningSequences(), 1u) << "only the spawning runs on";
        EXPECT_EQ(s.spawnLocation->transform().position(),
                  c.moves ? s.spawnLocation1->transform().position() : c.point);

        // The next case counts zombies and running sequences from zero, so this spawner and its
        // zombies must go first. The camera goes too, or the cases without a main camera would
        // still find one.
        host().destroyImmediate(&s.object());
        for (SceneObject* z : zombies()) host().destroyImmediate(z);
        if (cam) host().destroyImmediate(&cam->object());
    }
}

TEST_F(SpawnerTest, EachDrawnNumberMovesThePointToItsCandidate) {
    camera();
    const std::tuple<std::int32_t, const char*> cases[] = {
        {1, "Candidate1"}, {2, "Candidate2"}, {3, "Candidate3"}, {4, "Candidate4"}};
    for (const auto& [drawn, name] : cases) {
        SCOPED_TRACE(name);
        Spawner& s = spawner(true);
        candidates(s, kInView);
        // The candidates are left unturned, so a jump that copied rotation as well would reset
        // this 45 to 0.
        s.spawnLocation->transform().setEulerAngles({0, 45, 0});
        frames(1);
        host().chance().force({static_cast<double>(drawn)});
        step(0.5);
        const SceneObject* candidate = host().find(name);
        ASSERT_NE(candidate, nullptr);
        EXPECT_EQ(s.spawnLocation->transform().position(), candidate->transform().position());
        EXPECT_NEAR(s.spawnLocation->transform().eulerAngles().y, 45, 1e-3f) << "only the position is copied";
        host().destroyImmediate(&s.object());
        // The next round looks its candidate up by name; leftovers with the same names could be
        // found instead of the new ones.
        for (const char* n : {"SpawnPoint", "Candidate1", "Candidate2", "Candidate3", "Candidate4"})
            host().destroyImmediate(host().find(n));
    }
}

TEST_F(SpawnerTest, APointKeptOnScreenJumpsOnceASecondAmongTheFourCandidatesOnly) {
    camera();
    Spawner& s = spawner(true);
    // Every candidate and every unused slot in view, so the point never leaves the screen.
    s.spawnLocation = &point("SpawnPoint", kInView);
    std::vector<glm::vec3> drawable;
    for (ObjectRef Spawner::*slot : {&Spawner::spawnLocationOrg, &Spawner::spawnLocation1,
                                     &Spawner::spawnLocation2, &Spawner::spawnLocation3}) {
        // The size is read before the push, so x runs -1.5, -0.5, 0.5, 1.5. All four places
        // differ, which lets the visited set tell the candidates apart.
        drawable.push_back(glm::vec3(static_cast<float>(drawable.size()) - 1.5f, 0, 12));
        s.*slot = &point("Candidate", drawable.back());
    }
    // The increment happens before use, giving x values -1.2, -0.4, 0.4, 1.2 and 2. Their height
    // and depth differ from those of the candidates, so a jump to one of these slots would add an
    // unexpected entry to the visited set.
    float x = -2;
    for (ObjectRef Spawner::*slot :
         {&Spawner::spawnLocation4, &Spawner::spawnLocation5, &Spawner::spawnLocation6,
          &Spawner::spawnLocation7, &Spawner::spawnLocation8})
        s.*slot = &point("Unused", glm::vec3(x += 0.8f, 1, 14));
    frames(1);

    std::set<std::tuple<float, float, float>> visited;
    int jumps = 0;
    std::size_t mostSequences = 0;
    glm::vec3 last = kInView;
    const int seconds = 60;
    for (int i = 0; i < static_cast<int>(seconds / frameLength()); ++i) {
        frames(1);
        const glm::vec3 p = s.spawnLocation->transform().position();
        // Exact comparison works here because a jump copies the candidate's position unchanged.
        // Checking after every single frame means no stop between two jumps is missed.
        if (p != last) ++jumps;
        last = p;
        visited.insert({p.x, p.y, p.z});
        mostSequences = std::max(mostSequences, host().scheduler().runningSequences());
    }
    // The starting place belongs in the set because the point rests there until the first spawn,
    // half a second in.
    std::set<std::tuple<float, float, float>> expected{{kInView.x, kInView.y, kInView.z}};
    for (glm::vec3 d : drawable) expected.insert({d.x, d.y, d.z});
    EXPECT_EQ(visited, expected) << "every candidate 1 to 4 visited, slots 5 to 9 never";
    EXPECT_EQ(mostSequences, 2u) << "the spawning and one relocation, however many zombies came";
    // One zombie every 0.5 s makes about 120 in a minute; the bound leaves room for rounding to
    // whole frames.
    EXPECT_GT(zombieCount(), 100);
    // Draws that land on the point's own candidate (one in four) leave it where it is.
    EXPECT_LE(jumps, seconds + 1);
    // About 60 draws are made, and three in four should change the place, so around 45 jumps are
    // expected. Half of the seconds, 30, is a loose lower bound that still catches a relocation
    // that stops early.
    EXPECT_GE(jumps, seconds / 2);
}

TEST_F(SpawnerTest, APointOnScreenAtSpawnTimeMovesBeforeTheZombieIsMade) {
    camera();
    Spawner& s = spawner(true);
    candidates(s, kInView);
    // Replaces the separate point made by candidates(), so moving the point moves the spawner's
    // own transform.
    s.spawnLocation = &s.object();  // the level makes the spawner itself the point that jumps
    s.transform().setPosition(kInView);
    frames(1);
    host().chance().force({3});
    step(0.5);
    ASSERT_EQ(zombieCount(), 1);
    // A drawn 3 means spawnLocation2, at x 1 behind the camera. A zombie made before the jump
    // would stand at kInView instead.
    EXPECT_EQ(zombies().front()->transform().position(), s.spawnLocation2->transform().position());
}

// ---- hidden and shown again ---------------------------------------------------------------------

TEST_F(SpawnerTest, ASpawnerShownAgainSpawnsAgainWhenItsSwitchIsOn) {
    struct Case {
        const char* what;
        std::function<void(SpawnerTest&, Component&)> away;  // what happens between the two half seconds
        std::function<void(SpawnerTest&, Component&)> back;
        int zombiesAfterFiveSeconds;  // from its return
    };
    const auto hide = [](SpawnerTest&, Component& c) { c.object().setActive(false); };
    const auto show = [](SpawnerTest&, Component& c) { c.object().setActive(true); };
    const Case cases[] = {
        {"hidden and shown", hide, show, 10},
        {"switched off, hidden and shown",
         [&](SpawnerTest& t, Component& c) {
             static_cast<Spawner&>(c).SpawnerOff();
             hide(t, c);
         },
         show, 0},
        {"its component disabled and enabled (sequences go on)",
         [](SpawnerTest&, Component& c) { c.setEnabled(false); },
         [](SpawnerTest&, Component& c) { c.setEnabled(true); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool randomizing : {true, false}) {
            // The switched-off case casts its component to Spawner, which would be undefined
            // behaviour on a SpawnerNoRandomize.
            if (!randomizing && std::string(c.what).find("switched off") != std::string::npos) continue;
            SCOPED_TRACE(randomizing ? "Spawner" : "SpawnerNoRandomize");
            Component& s = randomizing ? static_cast<Component&>(spawner(true)) : fixedSpawner(true);
            frames(1);
            step(0.7);
            ASSERT_EQ(zombieCount(), 1);
            c.away(*this, s);
            step(2);
            c.back(*this, s);
            // Counted only after the return, because a disabled component goes on spawning during
            // the 2 s away: from 0.7 s to 2.7 s it makes zombies at 1, 1.5, 2 and 2.5 s. The 5 s
            // that follow hold ten intervals in either case.
            const int before = zombieCount();
            step(5);
            EXPECT_EQ(zombieCount() - before, c.zombiesAfterFiveSeconds);
            // None may run after the switch was cleared, and one otherwise. Two would mean that
            // showing the spawner started a new sequence beside the old one.
            EXPECT_LE(host().scheduler().runningSequences(), 1u);
            host().destroyImmediate(&s.object());
            for (SceneObject* z : zombies()) host().destroyImmediate(z);
        }
    }
}

TEST_F(SpawnerTest, HidingStopsTheRelocationAndShowingStartsItAgainWithTheNextSpawn) {
    camera();
    Spawner& s = spawner(true);
    candidates(s, kInView);
    s.spawnLocationOrg->transform().setPosition({0, 0, 12});  // a candidate in view: the jumps go on
    frames(1);
    host().chance().force({1});
    step(0.5);
    ASSERT_TRUE(s.relocating());
    s.object().setActive(false);
    EXPECT_FALSE(s.spawning());
    EXPECT_FALSE(s.relocating()) << "hiding stopped the relocation as well";
    step(3);

    const int before = zombieCount();
    // Puts the point back in view, so that the next spawn has a reason to move it.
    s.spawnLocation->transform().setPosition(kInView);
    s.object().setActive(true);
    // Showing the spawner starts a fresh full wait, as SpawnerOn does, so nothing may come until
    // the last frame of the half second.
    step(0.5 - frameLength());
    EXPECT_EQ(zombieCount(), before);
    host().chance().force({4});
    step(frameLength());
    EXPECT_EQ(zombieCount(), before + 1);
    EXPECT_EQ(s.spawnLocation->transform().position(), s.spawnLocation3->transform().position());
}

// ---- the moved transform on request ----------------------------------------------------------

TEST_F(SpawnerTest, RandomizeSpawnersMovesOnceOffScreenAndEverySecondWhileOnScreen) {
    struct Case {
        const char* what;
        bool withCamera;
        glm::vec3 start;
        std::vector<double> draws;
        std::vector<const char*> placesEachSecond;  // where the point is at 0, 1, 2 and 3 s
    };
    const Case cases[] = {
        {"off screen: one move, even so", true, kBehind, {2}, {"Behind", "Behind", "Behind", "Behind"}},
        {"on screen: moves on while it was on screen before the move",
         true,
         kInView,
         {1, 2, 3},
         {"InView", "Behind", "Behind2", "Behind2"}},
        {"no main camera: one move", false, kInView, {1}, {"InView", "InView", "InView", "InView"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = c.withCamera ? &camera() : nullptr;
        RandomTransformMover& m = makeWith<RandomTransformMover>("Mover");
        m.spawnLocation = &point("Moved", c.start);
        m.spawnLocationOrg = &point("InView", {0, 0, 12});
        m.spawnLocation1 = &point("Behind", {0, 0, -12});
        m.spawnLocation2 = &point("Behind2", {2, 0, -12});
        m.spawnLocation3 = &point("Behind3", {4, 0, -12});
        frames(1);
        for (double d : c.draws) host().chance().force({d});
        // The first move happens inside this call, so the first place is checked before any time
        // passes.
        m.RandomizeSpawners();
        for (const char* place : c.placesEachSecond) {
            EXPECT_EQ(m.spawnLocation->transform().position(), host().find(place)->transform().position())
                << place;
            step(1);
        }
        EXPECT_EQ(m.RandomValue, static_cast<std::int32_t>(c.draws.back()));
        // A forced number left over would mean that the mover made fewer moves than the case
        // lists.
        EXPECT_EQ(host().chance().forcedLeft(), 0u);
        EXPECT_EQ(host().scheduler().runningSequences(), 0u);
        for (const char* n : {"Mover", "Moved", "InView", "Behind", "Behind2", "Behind3"})
            host().destroyImmediate(host().find(n));
        if (cam) host().destroyImmediate(&cam->object());
    }
}

// ---- the counter that hides and shows a spawner ----------------------------------------------

TEST_F(SpawnerTest, CountSceneObjectHidesTheSpawnerAboveTwoAndShowsItBelow) {
    struct Case {
        const char* what;
        std::int32_t count;  // before the operations
        bool shownBefore;
        const char* operations;  // s start, + PlusOneEnemy, - MinusOneEnemy, u update
        std::int32_t countAfter;
        bool shownAfter;
    };
    const Case cases[] = {
        {"start and three more: 5, hidden", 0, true, "s+++u", 5, false},
        {"then four fewer: 1, shown", 5, false, "----u", 1, true},
        {"exactly 2 leaves it hidden", 0, false, "su", 2, false},
        {"exactly 2 leaves it shown", 0, true, "su", 2, true},
        {"3 hides", 2, true, "+u", 3, false},
        {"1 shows", 2, false, "-u", 1, true},
        {"below zero: back to 0, shown", 0, false, "-u", 0, true},
        {"nothing happens without update", 2, true, "+++", 5, true},
        {"start is no lifecycle hook: a new counter stays at 0", 0, true, "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& target = make("SpawnerObject", nullptr, c.shownBefore);
        CountSceneObject& counter = makeWith<CountSceneObject>("Counter");
        counter.spawner = &target;
        counter.enemyCount = c.count;
        // The frames before and after the operations show that the host calls neither start nor
        // update on its own: with "+++" the count reaches 5, yet the target stays shown.
        frames(1);
        // Runs one call per character, in order, up to the terminating zero; an empty string runs
        // none.
        for (const char* op = c.operations; *op; ++op) {
            switch (*op) {
                case 's':
                    counter.start();
                    break;
                case '+':
                    counter.PlusOneEnemy();
                    break;
                case '-':
                    counter.MinusOneEnemy();
                    break;
                case 'u':
                    counter.update();
                    break;
            }
        }
        frames(1);
        EXPECT_EQ(counter.enemyCount, c.countAfter);
        EXPECT_EQ(target.activeSelf(), c.shownAfter);
        host().destroyImmediate(&target);
        host().destroyImmediate(&counter.object());
    }
}

// With spawner left unset, update has nothing to hide or show and must neither fail nor write an
// error line.
TEST_F(SpawnerTest, CountSceneObjectWithoutASpawnerOnlyCounts) {
    CountSceneObject& counter = makeWith<CountSceneObject>("Counter");
    counter.MinusOneEnemy();
    counter.update();
    EXPECT_EQ(counter.enemyCount, 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SpawnerTest, LevelDataMistakesWriteOneLineEach) {
    Spawner& noTemplate = spawner(true);
    // Clears the template that the helper had set, while the level has not yet run a frame.
    noTemplate.SpawnThis = nullptr;
    SpawnerNoRandomize& tooFast = fixedSpawner(true, -1);
    frames(1);
    // For the interval raised to 0.02 s, 2 s hold 100 spawns. The spawner without a template
    // reaches four spawn times in the same span, yet may write its line only once.
    step(2);
    EXPECT_EQ(zombieCount(), 100) << "the fast one makes one every 0.02 s, the other none";
    // The comparison covers order as well: the interval line comes first although the spawner
    // without a template was made first.
    EXPECT_EQ(errors(),
              (std::vector<std::string>{
                  "SpawnerNoRandomize on \"FixedSpawner\": timeBetweenSpawns -1 is below 0.02 s; using 0.02",
                  "Spawner on \"Spawner\" has no SpawnThis template"}));
    (void)tooFast;
}

}  // namespace
}  // namespace gm::test
