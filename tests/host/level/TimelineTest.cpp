// Timelines: wired calls made once at their game time after the timeline's start.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/level/LevelLibrary.h"
#include "host/level/Timeline.h"

namespace gm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Shared by the cues of a test and kept in call order, which lets the tests check time, order and
// count with one comparison.
std::vector<std::string> calls;

// Writes "Ping@frame" and "Hit n@frame", frame being the host's frame count when called.
class Cue : public Component {
    GM_COMPONENT(Cue)
public:
    void Ping() { calls.push_back(object().name() + " Ping@" + std::to_string(host().clock().frameCount())); }
    void Hit(std::int32_t n) {
        calls.push_back(object().name() + " Hit " + std::to_string(n) + "@" +
                        std::to_string(host().clock().frameCount()));
    }
};
GM_REGISTER(Cue, "Test.TimelineCue", Component) {
    t.method<&Cue::Ping>("Ping");
    t.method<&Cue::Hit>("Hit");
}

// Builds a binding to a Cue method, with the time in seconds of game time. The default empty
// argument list suits Ping; Hit needs one number. The method name must be one registered above.
EventBinding at(double seconds, Cue& target, Name method, ValueList argument = {}) {
    EventBinding b;
    b.target = ObjectRef(&target.object());
    b.type = &Cue::staticType();
    b.method = method;
    b.argument = std::move(argument);
    b.time = seconds;
    return b;
}

class TimelineTest : public HostFixture {
protected:
    TimelineTest() { calls.clear(); }
};

TEST_F(TimelineTest, MakesEachCallOnceAtItsGameTimeInTimeOrder) {
    // Frames of 0.02 s; the timeline starts in frame 0, its time zero. The frame numbers prove each
    // call came in its frame, not one early or late, and only once.
    struct Case {
        double scale;
        std::vector<std::string> made;
    };
    // Frame n has game time n * 0.02 * scale. At scale 1, 0.5 s is frame 25 and 1.0 s is frame 50;
    // at scale 0.5 they move to 50 and 100. At scale 0 time stands still, so the call at zero is
    // the one that is made.
    const Case cases[] = {
        {1.0, {"Cue Ping@0", "Cue Hit 7@25", "Cue Hit 8@25", "Cue Ping@50"}},
        {0.5, {"Cue Ping@0", "Cue Hit 7@50", "Cue Hit 8@50", "Cue Ping@100"}},
        {0.0, {"Cue Ping@0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // Puts the frame count back to 0, which the expected numbers rely on, so it has to come
        // before the time scale is set and the objects are made.
        restartHost();
        calls.clear();
        clock().setTimeScale(c.scale);
        Cue& cue = makeWith<Cue>("Cue");
        Timeline& timeline = makeWith<Timeline>("Timeline");
        // Listed out of time order on purpose. The two Hits share a time and must keep their list
        // order, 7 before 8.
        timeline.calls = {at(1.0, cue, "Ping"), at(0.5, cue, "Hit", {7}), at(0.5, cue, "Hit", {8}),
                          at(0, cue, "Ping")};

        // Runs well past frame 100, the latest expected call, so a repeated call would show.
        frames(150);
        EXPECT_EQ(calls, c.made);
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(TimelineTest, CallToADestroyedTargetWritesOneErrorAndTheRestGoOn) {
    Cue& stays = makeWith<Cue>("Stays");
    Cue& goes = makeWith<Cue>("Goes");
    Timeline& timeline = makeWith<Timeline>("Timeline");
    // At 0.2 s the dead target comes before the living one, so stopping at the error would lose
    // "Hit 3".
    timeline.calls = {at(0.1, stays, "Ping"), at(0.2, goes, "Ping"), at(0.2, stays, "Hit", {3})};
    // The timeline starts while both targets are alive; Goes is destroyed after that. With the 20
    // frames below, frames 0 to 20 run, which covers 0.1 s at frame 5 and 0.2 s at frame 10.
    frames(1);
    host().destroyImmediate(&goes.object());
    frames(20);

    EXPECT_THAT(calls, ElementsAre("Stays Ping@5", "Stays Hit 3@10"));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors()[0], HasSubstr("\"Ping\""));
}

TEST_F(TimelineTest, IsWiredFromLevelData) {
    // The level is given as text, so the folder need not exist.
    LevelLibrary library("unused-assets-dir");
    std::string error;
    // The second call has no time and so falls at 0, which puts Ping ahead of the Hit listed
    // before it. At 0.1 s the Hit comes in frame 5.
    auto scene = library.parseScene(R"({ "objects": [
        { "id": "cue", "name": "Cue", "components": [ { "type": "Test.TimelineCue" } ] },
        { "name": "Script", "components": [ { "type": "Timeline", "fields": { "calls": [
            { "target": { "ref": "cue" }, "component": "Test.TimelineCue", "method": "Hit", "argument": 4, "time": 0.1 },
            { "target": { "ref": "cue" }, "component": "Test.TimelineCue", "method": "Ping" }
        ] } } ] }
    ] })",
                                    "Scripted.json", &error);
    ASSERT_NE(scene, nullptr) << error;
    scene->instantiateAll(host());
    frames(10);
    EXPECT_THAT(calls, ElementsAre("Cue Ping@0", "Cue Hit 4@5"));
}

}  // namespace
}  // namespace gm::test
