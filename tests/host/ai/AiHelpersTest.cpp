// The layer's small helpers: nearest and index of a child, the well-known targets, and draws from a
// random range.

#include <optional>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/ai/RandomRange.h"
#include "host/ai/Targets.h"
#include "host/ai/TransformHelpers.h"

namespace gm::test {
namespace {

using ai::findNearestChild;
using ai::indexOfChild;

// Builds small families of objects for the helper tests. A test may call parentWith several times;
// each call adds a new parent and leaves the earlier ones in the scene, so the helpers must look
// only at the parent they are given.
class AiHelpersTest : public HostFixture {
protected:
    // A parent at (0, 0, 5) whose children stand at the given world positions.
    SceneObject& parentWith(const std::vector<glm::vec3>& positions) {
        // The parent stands off the origin so that local and world positions differ. With children
        // at world (4, 0, 0), (-4, 0, 0) and (0, 0, 4), the third has local z = -1, so a search
        // comparing local positions would pick it rather than the first.
        SceneObject& parent = make("Network");
        parent.transform().setPosition({0, 0, 5});
        for (glm::vec3 p : positions) make("Waypoint", &parent).transform().setPosition(p);
        return parent;
    }
};

TEST_F(AiHelpersTest, FindNearestChildPicksTheStrictlyNearestWithinTheLimit) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> children;
        glm::vec3 from;
        std::optional<std::size_t> expected;  // index of the child, none for null
    };
    // A child replaces the best so far only when strictly nearer, so ties go to the lowest index:
    // of the distances 9, 3 and 3 the answer is index 1. The limit is strict too: 99999 is found
    // and 100000 is not. In the 3D case a search ignoring height would see 0 for the first child
    // and choose wrongly.
    const Case cases[] = {
        {"no children", {}, {0, 0, 0}, std::nullopt},
        {"the nearest of three", {{10, 0, 0}, {0, 0, 2}, {-5, 0, 0}}, {0, 0, 0}, 1},
        {"in 3D, not on the ground", {{0, 3, 0}, {2, 0, 2}}, {0, 0, 0}, 1},  // 3 against 2.83
        {"equal distances: the first", {{4, 0, 0}, {-4, 0, 0}, {0, 0, 4}}, {0, 0, 0}, 0},
        {"equal distances after a farther one", {{9, 0, 0}, {0, 0, -3}, {3, 0, 0}}, {0, 0, 0}, 1},
        {"exactly 100000 away: never", {{100000, 0, 0}}, {0, 0, 0}, std::nullopt},
        {"all beyond 100000: null", {{200000, 0, 0}, {0, 0, -150000}}, {0, 0, 0}, std::nullopt},
        {"just inside the limit", {{200000, 0, 0}, {99999, 0, 0}}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SceneObject& parent = parentWith(c.children);
        SceneObject* found = findNearestChild(&parent, c.from);
        SceneObject* expected = c.expected ? parent.child(*c.expected) : nullptr;
        EXPECT_EQ(found, expected) << c.what;
    }
    // A null parent gives null, the same answer as a parent with no child in reach.
    EXPECT_EQ(findNearestChild(nullptr, {0, 0, 0}), nullptr);
}

// Three candidates at 10, 1 and 0 from the origin tell the possible mistakes apart: skipping
// inactive children would return the one at 10, and descending into the hierarchy would return the
// grandchild at 0.
TEST_F(AiHelpersTest, FindNearestChildCountsHiddenChildrenButNotGrandchildren) {
    SceneObject& parent = parentWith({{10, 0, 0}});
    SceneObject& hidden = make("Hidden", &parent, /*active=*/false);
    hidden.transform().setPosition({1, 0, 0});
    make("Grandchild", &hidden).transform().setPosition({0, 0, 0});
    EXPECT_EQ(findNearestChild(&parent, {0, 0, 0}), &hidden);
}

TEST_F(AiHelpersTest, IndexOfChildIsThePlaceAmongDirectChildrenOnly) {
    SceneObject& parent = parentWith({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // Hung under the last child, so a search through all descendants would find it; the expected
    // -1 shows that only one level is looked at.
    SceneObject& grandchild = make("Grandchild", parent.child(2));
    SceneObject& stranger = make("Stranger");
    SceneObject& empty = parentWith({});
    struct Case {
        const char* what;
        const SceneObject* parent;
        const SceneObject* child;
        int expected;
    };
    const Case cases[] = {
        {"first", &parent, parent.child(0), 0},      {"last", &parent, parent.child(2), 2},
        {"a grandchild", &parent, &grandchild, -1},  {"not in the family", &parent, &stranger, -1},
        {"the parent itself", &parent, &parent, -1}, {"a parent without children", &empty, &stranger, -1},
        {"no parent", nullptr, parent.child(0), -1}, {"no child", &parent, nullptr, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(indexOfChild(c.parent, c.child), c.expected) << c.what;
}

// The targets do not keep their objects alive. No setter is called after the destruction, yet both
// read null, so code using a target must expect null at any frame.
TEST_F(AiHelpersTest, TargetsAreWeakAndTheLastMarkedWins) {
    SceneObject& first = make("Player");
    SceneObject& second = make("Player");
    ai::Targets::setPlayer(&first);
    ai::Targets::setPlayer(&second);
    ai::Targets::setPatrolRoot(&first);
    EXPECT_EQ(ai::Targets::player(), &second);
    EXPECT_EQ(ai::Targets::patrolRoot(), &first);
    host().destroyImmediate(&second);
    host().destroyImmediate(&first);
    EXPECT_EQ(ai::Targets::player(), nullptr);
    EXPECT_EQ(ai::Targets::patrolRoot(), nullptr);
}

// Checks an empty range, then forced draws through rounding and limits, then many free draws from
// a fixed seed, which keeps the last part repeatable.
TEST_F(AiHelpersTest, RandomRangeDrawsInclusiveAndRoundsHalvesToEven) {
    Chance& chance = host().chance();
    EXPECT_EQ((ai::RandomRange{2, 2}.nextValue(chance)), 2.0f);
    EXPECT_EQ((ai::RandomRange{2, 2}.nextValue(chance, 3)), 2.0f);
    chance.force({7.0});  // an empty range uses no draw: the forced one is still waiting
    EXPECT_EQ((ai::RandomRange{2, 2}.nextValue(chance)), 2.0f);
    EXPECT_EQ(chance.forcedLeft(), 1u);
    // A 7 left waiting would otherwise be there when the cases below force their own draws.
    chance.reseed(kSeed);  // drops it

    struct Case {
        float from, to;
        double draw;
        int digits;
        float expected;
    };
    // The draws that end in a half are exact in binary, so they are true ties: 2.25 to one place
    // is 22.5 tenths, which goes to 22 and gives 2.2, and 2.375 to two places is 237.5 hundredths,
    // which goes to 238. Rounding halves away from zero would give 2.3 for the first. The draw of
    // 9 lies outside 2 to 3 and comes back as the upper end.
    const Case cases[] = {
        {2, 3, 2.25, 1, 2.2f},                           // the half goes down to the even 2.2
        {2, 3, 2.75, 1, 2.8f},                           // and up to the even 2.8
        {2, 3, 2.5, 0, 2.0f},     {3, 2, 2.5, 0, 2.0f},  // ends in either order
        {-3, 3, -2.5, 0, -2.0f},  {2, 3, 2.375, 2, 2.38f},
        {2, 3, 2.125, 3, 2.125f}, {2, 3, 9.0, 1, 3.0f},  // both ends can come
    };
    for (const Case& c : cases) {
        chance.force({c.draw});
        EXPECT_FLOAT_EQ((ai::RandomRange{c.from, c.to}.nextValue(chance, c.digits)), c.expected)
            << c.draw << " to " << c.digits << " places";
    }

    // The bounds alone would also pass for a range squeezed into its middle, so the two flags ask
    // for at least one value below 0 and one above 3.
    const ai::RandomRange range{-1, 4};
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
        const float v = range.nextValue(chance);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 4.0f);
        low |= v < 0;
        high |= v > 3;
    }
    EXPECT_TRUE(low && high);
}

}  // namespace
}  // namespace gm::test
