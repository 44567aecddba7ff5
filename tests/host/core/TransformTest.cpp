/*
 * Checks the Transform hierarchy and its free rotation and stepping helpers against poses worked
 * out by hand. The comparison helpers come first and return gtest assertion results, so a failure
 * prints both values. Most tests then run a table of cases, setting a pose, applying one operation
 * and comparing world or local results within a tolerance. The expected values share one
 * convention: forward is +z, right is +x, up is +y, and Euler angles are pitch, yaw and roll in
 * degrees. Tests on the fixture share a parent that is moved, yawed and scaled, so mixing up local
 * and world space changes the numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtx/string_cast.hpp>
#include <string>
#include <vector>

#include "host/core/Transform.h"

namespace gm {
namespace {

// An absolute limit on each component, not on the distance between two vectors.
constexpr float kTolerance = 1e-4f;
constexpr float kAngleTolerance = 1e-3f;  // degrees

template <typename T>
testing::AssertionResult mismatch(const T& actual, const T& expected) {
    return testing::AssertionFailure() << glm::to_string(actual) << " expected " << glm::to_string(expected);
}

testing::AssertionResult near(glm::vec3 actual, glm::vec3 expected, float tolerance = kTolerance) {
    // Written so that NaN fails.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
        return testing::AssertionSuccess();
    }
    return mismatch(actual, expected);
}

// Compares the turned axes, which are the matrix columns, rather than the quaternion components,
// because q and -q describe the same rotation but differ in every nonzero component.
testing::AssertionResult sameRotation(glm::quat actual, glm::quat expected) {
    const glm::mat3 a = glm::mat3_cast(actual);
    const glm::mat3 e = glm::mat3_cast(expected);
    for (int column = 0; column < 3; ++column) {
        if (!near(a[column], e[column])) {
            return mismatch(actual, expected);
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult sameMatrix(const glm::mat4& actual, const glm::mat4& expected) {
    for (int column = 0; column < 4; ++column) {
        // near takes only three components, so w is checked on its own. The negated <= makes a NaN
        // in w fail as well.
        if (!near(glm::vec3(actual[column]), glm::vec3(expected[column])) ||
            !(std::abs(actual[column].w - expected[column].w) <= kTolerance)) {
            return mismatch(actual, expected);
        }
    }
    return testing::AssertionSuccess();
}

// Equal angles mod 360, and every angle in [0, 360).
testing::AssertionResult sameAngles(glm::vec3 actual, glm::vec3 expected) {
    for (int i = 0; i < 3; ++i) {
        // The gap is measured round the circle: 359.9995 against 0 gives 359.9995, and the smaller
        // of that and 360 minus it is 0.0005, which passes.
        const float gap = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        // Only the actual angle is held to the range, so a result of -30 fails even where 330 is
        // expected. NaN fails here too.
        const bool inRange = actual[i] >= 0.0f && actual[i] < 360.0f;
        if (!inRange || !(std::min(gap, 360.0f - gap) <= kAngleTolerance)) {
            return mismatch(actual, expected);
        }
    }
    return testing::AssertionSuccess();
}

bool allFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Builds the quaternion through Transform's own setter, so tests using it follow whatever
// convention that setter has. The convention itself is pinned by the direction test, which
// compares with literal axes.
glm::quat euler(float pitch, float yaw, float roll) {
    Transform t;
    t.setLocalEulerAngles({pitch, yaw, roll});
    return t.localRotation();
}

// Euler angles

TEST(TransformEuler, AnglesWithPitchInRangeComeBackAsSetWrappedTo360) {
    struct Case {
        glm::vec3 set, expected;
    };
    // Each angle wraps separately while the pitch stays within 90 degrees of level: -30 reads 330,
    // and a yaw of 370 reads 10.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{45, 370, 720}, {45, 10, 0}},
        {{89, 179, -179}, {89, 179, 181}},
        {{-89.5f, 200, 359.9f}, {270.5f, 200, 359.9f}},
        {{300, 0, 90}, {300, 0, 90}},
    };
    for (const Case& c : cases) {
        // The expectations below do not stop the loop, so the trace tells which row failed.
        SCOPED_TRACE(glm::to_string(c.set));
        Transform t;
        t.setLocalEulerAngles(c.set);
        EXPECT_TRUE(sameAngles(t.localEulerAngles(), c.expected));
        // With no parent, world angles must equal local ones.
        EXPECT_TRUE(sameAngles(t.eulerAngles(), c.expected));
    }
}

TEST(TransformEuler, OtherAnglesComeBackAsAnEquivalentTriple) {
    struct Case {
        glm::vec3 set, expected;
    };
    // A pitch past vertical reads as 180 minus itself: 120 becomes 60, with yaw 10 + 180 = 190 and
    // roll 20 + 180 = 200. At pitch 90 yaw and roll turn about the same line in opposite senses,
    // so 0 - 45 reads 315; at -90 they add, so 45 + 20 reads 65.
    const std::vector<Case> cases = {
        {{120, 10, 20}, {60, 190, 200}},  // pitch past vertical: yaw and roll turn half round
        {{180, 0, 0}, {0, 180, 180}},
        {{90, 30, 0}, {90, 30, 0}},  // gimbal lock: yaw and roll fold into yaw, roll reads 0
        {{90, 0, 45}, {90, 315, 0}},
        {{-90, 45, 20}, {270, 65, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.set));
        Transform t;
        t.setLocalEulerAngles(c.set);
        const glm::vec3 got = t.localEulerAngles();
        EXPECT_TRUE(sameAngles(got, c.expected));
        // Feeding the angles back must rebuild the rotation, which shows that the different triple
        // is truly equivalent and not just the one listed.
        EXPECT_TRUE(sameRotation(euler(got.x, got.y, got.z), t.localRotation()));
    }
}

TEST(TransformDirections, EulerAnglesTurnTheAxesAsTheWorldExpects) {
    struct Case {
        glm::vec3 euler, forward, right, up;
    };
    // The last two rows fix the order as roll, then pitch, then yaw. For {90, 90, 0} pitch takes
    // up from +y to +z and yaw carries it on to +x; yaw first would leave up at +z.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},    // yaw right
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},    // positive pitch looks down
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},    // roll
        {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},  // pitch before yaw
        {{90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},  // roll before pitch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.euler));
        Transform t;
        t.setEulerAngles(c.euler);
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(near(t.right(), c.right));
        EXPECT_TRUE(near(t.up(), c.up));
    }
}

// World pose

// A parent 10 m along x, yawed 90 degrees and scaled 2, with a child attached in its frame.
class TransformHierarchy : public testing::Test {
protected:
    // A local point is doubled, then yawed so that +z becomes +x and +x becomes -z, then moved 10
    // along x. Passing false keeps the child's local pose, so it starts at the parent's origin.
    void SetUp() override {
        parent.setLocalPosition({10, 0, 0});
        parent.setLocalEulerAngles({0, 90, 0});
        parent.setLocalScale({2, 2, 2});
        child.attachTo(&parent, false);
    }
    // Declared before the child, so it is destroyed after the child attached to it.
    Transform parent;
    Transform child;
};

TEST_F(TransformHierarchy, WorldPoseComposesThroughTheParent) {
    child.setLocalPosition({0, 0, 1});
    child.setLocalEulerAngles({0, 90, 0});

    // Local (0,0,1) doubles to (0,0,2), yaws to (2,0,0) and moves to (12,0,0).
    EXPECT_TRUE(near(child.position(), {12, 0, 0}));
    EXPECT_TRUE(sameAngles(child.eulerAngles(), {0, 180, 0}));
    EXPECT_TRUE(near(child.forward(), {0, 0, -1}));
    EXPECT_TRUE(near(child.lossyScale(), {2, 2, 2}));
    // The child's own yaw takes the point to (1,0,0) and its offset makes that (1,0,1). The parent
    // doubles it to (2,0,2), yaws it to (2,0,-2) and adds 10 in x.
    EXPECT_TRUE(near(child.transformPoint({0, 0, 1}), {12, 0, -2}));
    EXPECT_TRUE(near(child.transformDirection({0, 0, 1}), {0, 0, -1}));  // rotation only, unscaled
}

TEST(TransformChain, WorldAndLocalMappingsAreInverse) {
    // Uneven scales under turned parents shear the space, so the inverse has to undo the chain
    // link by link; one combined position, rotation and scale could not describe it.
    Transform root, middle, leaf;
    root.setLocalPosition({1, -2, 3});
    root.setLocalEulerAngles({20, 130, -40});
    root.setLocalScale({2, 0.5f, 3});
    middle.attachTo(&root, false);
    middle.setLocalPosition({-4, 1, 0.5f});
    middle.setLocalEulerAngles({-60, 15, 75});
    middle.setLocalScale({1.5f, 1, 0.25f});
    leaf.attachTo(&middle, false);
    leaf.setLocalPosition({0.3f, 2, -1});
    leaf.setLocalEulerAngles({5, 250, 10});
    leaf.setLocalScale({0.5f, 2, 1});

    EXPECT_TRUE(sameMatrix(leaf.localToWorldMatrix() * leaf.worldToLocalMatrix(), glm::mat4(1)));
    for (glm::vec3 p : {glm::vec3(0), glm::vec3(1, 2, 3), glm::vec3(-5, 0.5f, 8)}) {
        SCOPED_TRACE(glm::to_string(p));
        EXPECT_TRUE(near(leaf.inverseTransformPoint(leaf.transformPoint(p)), p));
        EXPECT_TRUE(near(leaf.transformPoint(leaf.inverseTransformPoint(p)), p));
        // Directions skip scale, so a round trip restores the length of p as well as its heading.
        EXPECT_TRUE(near(leaf.inverseTransformDirection(leaf.transformDirection(p)), p));
    }
    EXPECT_TRUE(near(leaf.transformPoint({0, 0, 0}), leaf.position()));
    EXPECT_TRUE(near(leaf.transformDirection({0, 0, 1}), leaf.forward()));
}

TEST_F(TransformHierarchy, SettingWorldPoseWorksOutTheLocalPose) {
    child.setPosition({3, 4, 5});
    EXPECT_TRUE(near(child.position(), {3, 4, 5}));
    // (3,4,5) relative to the parent, unturned by -90 and halved.
    EXPECT_TRUE(near(child.localPosition(), {-2.5f, 2, -3.5f}));

    // glm takes w first, so this is the identity. To face world forward under a parent yawed 90,
    // the child needs a local yaw of -90, read as 270.
    child.setRotation(glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(sameAngles(child.localEulerAngles(), {0, 270, 0}));

    child.setEulerAngles({30, 45, 10});
    EXPECT_TRUE(sameAngles(child.eulerAngles(), {30, 45, 10}));
    // The parent only yaws, and yaw is applied last, so just that angle changes: 45 - 90 = -45,
    // read as 315.
    EXPECT_TRUE(sameAngles(child.localEulerAngles(), {30, 315, 10}));

    const glm::quat turned = euler(-20, 100, 5);
    child.setPositionAndRotation({-1, 0, 7}, turned);
    EXPECT_TRUE(near(child.position(), {-1, 0, 7}));
    EXPECT_TRUE(sameRotation(child.rotation(), turned));
}

TEST_F(TransformHierarchy, TranslateMovesMetresAlongOwnOrWorldAxes) {
    child.setPosition({12, 0, 0});
    child.setEulerAngles({0, 180, 0});

    child.translate({0, 0, 1});  // own forward is world -z; the parent's scale does not stretch it
    EXPECT_TRUE(near(child.position(), {12, 0, -1}));
    // One metre along world +z undoes the step along the child's own forward, whatever way the
    // child faces.
    child.translate({0, 0, 1}, Transform::Space::World);
    EXPECT_TRUE(near(child.position(), {12, 0, 0}));
}

TEST_F(TransformHierarchy, AttachKeepingWorldPoseRecomputesLocalPose) {
    Transform loose;
    loose.setLocalPosition({1, 2, 3});
    loose.setLocalEulerAngles({10, 20, 30});
    loose.setLocalScale({1, 2, 3});
    // Taken before attaching, since the local rotation is about to be rewritten.
    const glm::quat worldRotation = loose.rotation();

    loose.attachTo(&parent, true);
    EXPECT_EQ(loose.parent(), &parent);
    EXPECT_TRUE(near(loose.position(), {1, 2, 3}));
    EXPECT_TRUE(sameRotation(loose.rotation(), worldRotation));
    EXPECT_TRUE(near(loose.lossyScale(), {1, 2, 3}));
    // The parent doubles sizes, so each local factor halves to keep the world size.
    EXPECT_TRUE(near(loose.localScale(), {0.5f, 1, 1.5f}));

    // A null parent detaches; keeping the world pose then means that the local values become the
    // former world values.
    loose.attachTo(nullptr, true);
    EXPECT_EQ(loose.parent(), nullptr);
    EXPECT_TRUE(near(loose.localPosition(), {1, 2, 3}));
    EXPECT_TRUE(sameRotation(loose.localRotation(), worldRotation));
    EXPECT_TRUE(near(loose.localScale(), {1, 2, 3}));
}

TEST_F(TransformHierarchy, AttachWithoutKeepingMovesWithTheNewParent) {
    Transform loose;
    loose.setLocalPosition({0, 0, 1});
    loose.setLocalScale({1, 2, 3});

    loose.attachTo(&parent, false);
    EXPECT_TRUE(near(loose.localPosition(), {0, 0, 1}));
    EXPECT_TRUE(near(loose.localScale(), {1, 2, 3}));
    // The untouched local (0,0,1) is now read in the parent's frame: doubled, yawed onto +x and
    // moved by 10.
    EXPECT_TRUE(near(loose.position(), {12, 0, 0}));
    EXPECT_TRUE(near(loose.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(loose.lossyScale(), {2, 4, 6}));
}

TEST(TransformAttach, KeepingWorldPoseUnderAStretchedParentPicksTheMatchingAxis) {
    Transform stretched;
    stretched.setLocalScale({2, 1, 1});
    Transform child;
    child.setLocalEulerAngles({0, 90, 0});  // its z lies along the parent's stretched x
    const glm::mat4 world = child.localToWorldMatrix();

    child.attachTo(&stretched, true);
    EXPECT_TRUE(sameMatrix(child.localToWorldMatrix(), world));
    // Dividing scale axis by axis would shrink x, but it is the child's z that lies along the
    // stretched direction, so z is halved. The matrix comparison above would catch the wrong
    // choice.
    EXPECT_TRUE(near(child.localScale(), {1, 1, 0.5f}));
    EXPECT_TRUE(near(child.lossyScale(), {1, 1, 1}));
}

TEST_F(TransformHierarchy, AttachingUnderItselfOrADescendantIsRefused) {
    Transform grandchild;
    grandchild.attachTo(&child, false);

    // This would close the ring parent, grandchild, child, parent. The next line tries the
    // shortest ring, and the two calls cover both values of the keep flag.
    parent.attachTo(&grandchild, true);
    parent.attachTo(&parent, false);
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_TRUE(near(parent.position(), {10, 0, 0}));
    EXPECT_TRUE(near(grandchild.position(), {10, 0, 0}));  // finishing at all shows there is no loop
}

// Turning

TEST(TransformRotate, SelfTurnsAboutOwnAxesAndWorldAboutWorldAxes) {
    using Space = Transform::Space;
    struct Case {
        const char* name;
        // Selects the overload: true passes value as Euler angles, false passes it as an axis with
        // a fixed 90 degrees.
        bool eulerOverload;
        glm::vec3 value;  // Euler angles, or the axis for a 90 degree turn
        Space space;
        glm::vec3 forward, up;
    };
    // The object faces world +x with its up along world +z (right along +y): a parent rolled 90 degrees
    // and a local pitch of 90 degrees, so the parent's axes match neither the object's nor the world's.
    const std::vector<Case> cases = {
        {"euler world", true, {0, 90, 0}, Space::World, {0, 0, -1}, {1, 0, 0}},
        {"euler self", true, {0, 90, 0}, Space::Self, {0, 1, 0}, {0, 0, 1}},
        {"axis world", false, {0, 1, 0}, Space::World, {0, 0, -1}, {1, 0, 0}},
        {"axis self", false, {0, 1, 0}, Space::Self, {0, 1, 0}, {0, 0, 1}},
        {"long axis world", false, {3, 0, 0}, Space::World, {1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each row, so no turn carries over into the next one.
        Transform parent;
        parent.setLocalEulerAngles({0, 0, 90});
        Transform t;
        t.attachTo(&parent, false);
        t.setLocalEulerAngles({90, 0, 0});
        // The expected results hold only from this starting pose, so the test stops here if it is
        // not reached. From it, a world yaw takes forward from +x to -z, while a self yaw about
        // the object's up, world +z, takes it to +y.
        ASSERT_TRUE(near(t.forward(), {1, 0, 0}));
        ASSERT_TRUE(near(t.up(), {0, 0, 1}));

        if (c.eulerOverload) {
            t.rotate(c.value, c.space);
        } else {
            t.rotate(c.value, 90, c.space);
        }
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(near(t.up(), c.up));
    }
}

TEST_F(TransformHierarchy, RotateAroundSwingsPositionAndTurns) {
    struct Case {
        glm::vec3 start, point, axis;
        float degrees;
        glm::vec3 position, forward, up;
    };
    // In the first row the offset from the point is (1,0,0); a 90 degree yaw makes it (0,0,-1),
    // giving (1,0,-1). The axis of length 2 in the second row must turn by the same 180 degrees as
    // a unit one.
    const std::vector<Case> cases = {
        {{2, 0, 0}, {1, 0, 0}, {0, 1, 0}, 90, {1, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 2}, 180, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 3, 0}, {0, 3, 0}, {1, 0, 0}, 90, {0, 3, 0}, {0, -1, 0}, {0, 0, 1}},  // on the axis: turns only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.start));
        // Points and axes are in world space although the child hangs under a scaled, yawed
        // parent, so the world pose is reset for each row.
        child.setPositionAndRotation(c.start, glm::quat(1, 0, 0, 0));
        child.rotateAround(c.point, c.axis, c.degrees);
        EXPECT_TRUE(near(child.position(), c.position));
        EXPECT_TRUE(near(child.forward(), c.forward));
        EXPECT_TRUE(near(child.up(), c.up));
    }
}

TEST_F(TransformHierarchy, LookAtPointsForwardAtTheTargetWithUpTowardsWorldUp) {
    struct Case {
        glm::vec3 target, worldUp, forward, up;
    };
    // Sine and cosine of 45 degrees: from (1,1,1) to (1,0,2) the offset is (0,-1,1), which
    // normalises to (0,-h,h).
    const float h = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {{1, 1, 5}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {{4, 1, 1}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 2}, {0, 1, 0}, {0, -h, h}, {0, h, h}},  // 45 degrees down
        {{-2, 1, 1}, {0, 3, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 1, 5}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},  // another up rolls it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.target) + " up " + glm::to_string(c.worldUp));
        // Starts with pitch, yaw and roll, so any part of the old rotation that survived lookAt
        // would show in the forward or up axis.
        child.setPositionAndRotation({1, 1, 1}, euler(10, 20, 30));
        child.lookAt(c.target, c.worldUp);
        EXPECT_TRUE(near(child.forward(), c.forward));
        EXPECT_TRUE(near(child.up(), c.up));
        EXPECT_TRUE(near(child.position(), {1, 1, 1}));

        // setForward takes no up vector, so it can match lookAt only where the given up is
        // vertical; the row with up along x is skipped.
        if (c.worldUp.x == 0 && c.worldUp.z == 0) {
            Transform pointed;
            pointed.setForward(c.target - glm::vec3(1, 1, 1));
            EXPECT_TRUE(sameRotation(pointed.rotation(), child.rotation()));
        }
    }
}

TEST(TransformLookAt, TargetStraightUpOrDownKeepsTheYaw) {
    struct Case {
        glm::vec3 target, forward, up;
    };
    // The view line is parallel to world up here, so up cannot settle the roll. Keeping yaw 90
    // means right stays at (0,0,-1); looking up then tips the top back to -x, and looking down
    // tips it forward to +x.
    const std::vector<Case> cases = {
        {{0, 5, 0}, {0, 1, 0}, {-1, 0, 0}},
        {{0, -5, 0}, {0, -1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.target));
        Transform t;
        t.setEulerAngles({0, 90, 0});
        t.lookAt(c.target);
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(near(t.right(), {0, 0, -1}));
        EXPECT_TRUE(near(t.up(), c.up));
    }
}

TEST(TransformDegenerate, ZeroInputsKeepThePreviousPoseAndNeverGiveNaN) {
    Transform t;
    t.setLocalPosition({1, 2, 3});
    // Not unit length: w and y are both 3, so the setter must normalise. Equal w and y make a 90
    // degree yaw.
    t.setLocalRotation(glm::quat(3, 0, 3, 0));
    EXPECT_NEAR(glm::length(t.localRotation()), 1.0f, kTolerance);
    EXPECT_TRUE(sameAngles(t.localEulerAngles(), {0, 90, 0}));
    const glm::quat before = t.localRotation();

    // Each call down to lookAt lacks a usable direction: a zero quaternion, a zero axis, a zero
    // forward, and a target at the object's own position.
    t.setLocalRotation(glm::quat(0, 0, 0, 0));
    t.rotate({0, 0, 0}, 45);
    t.rotate({0, 0, 0}, 45, Transform::Space::World);
    t.rotateAround({5, 5, 5}, {0, 0, 0}, 45);
    t.setForward({0, 0, 0});
    t.lookAt({1, 2, 3});
    // Exact equality, not a tolerance: these calls must leave the stored pose untouched, not
    // recompute something close to it.
    EXPECT_EQ(t.localRotation(), before);
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 2, 3));

    // A parent flattened to zero width along x: that axis inverts to 0 instead of infinity.
    Transform flat;
    flat.setLocalScale({0, 1, 1});
    Transform child;
    child.attachTo(&flat, false);
    child.setPosition({5, 2, 3});
    // The wanted x of 5 cannot be reached through a zero scale, so it becomes 0 locally and reads
    // back as 0, while y and z survive.
    EXPECT_TRUE(near(child.localPosition(), {0, 2, 3}));
    EXPECT_TRUE(near(child.position(), {0, 2, 3}));
    EXPECT_TRUE(allFinite(flat.inverseTransformPoint({7, 8, 9})));
    // The yaw of 90 puts this object's z along the flattened axis, so keeping its world size would
    // mean dividing by zero. Size is given up there, but the rotation must still hold.
    t.attachTo(&flat, true);
    EXPECT_TRUE(allFinite(t.localScale()));
    EXPECT_TRUE(allFinite(t.localPosition()));
    EXPECT_TRUE(sameRotation(t.rotation(), before));
}

// Free helpers

TEST(MoveTowards, StepsByTheDeltaAndNeverOvershoots) {
    struct VecCase {
        glm::vec3 current, target;
        float delta;
        glm::vec3 expected;
    };
    // The distance is 5, so a delta of 1 moves a fifth of the way, to (0.6, 0.8, 0), and 5 or 100
    // lands on the target. A negative delta moves away. When the two points coincide there is no
    // direction, so even -1 stays put.
    const std::vector<VecCase> vecCases = {
        {{0, 0, 0}, {3, 4, 0}, 1, {0.6f, 0.8f, 0}}, {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
        {{0, 0, 0}, {3, 4, 0}, 100, {3, 4, 0}},     {{0, 0, 0}, {3, 4, 0}, -1, {-0.6f, -0.8f, 0}},
        {{0, 0, 0}, {3, 4, 0}, 0, {0, 0, 0}},       {{1, 1, 1}, {1, 1, 1}, -1, {1, 1, 1}},
    };
    for (const VecCase& c : vecCases) {
        SCOPED_TRACE(glm::to_string(c.target) + " by " + std::to_string(c.delta));
        EXPECT_TRUE(near(moveTowards(c.current, c.target, c.delta), c.expected));
    }

    struct FloatCase {
        float current, target, delta, expected;
    };
    // The same rules in one dimension, including a descending pair: 10 towards 0 by 3 gives 7.
    const std::vector<FloatCase> floatCases = {
        {0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 3, 7}, {10, 0, 30, 0}, {0, 10, -2, -2}, {5, 5, -1, 5},
    };
    for (const FloatCase& c : floatCases) {
        SCOPED_TRACE(std::to_string(c.current) + " to " + std::to_string(c.target) + " by " +
                     std::to_string(c.delta));
        EXPECT_FLOAT_EQ(moveTowards(c.current, c.target, c.delta), c.expected);
    }
}

TEST(RotateTowards, TurnsTheShortWayByAtMostTheDelta) {
    struct Case {
        float fromYaw, toYaw, delta, expectedYaw;
    };
    // From 0 to 270 the short way is back through -90, so 30 degrees lands on -30. A negative
    // delta is limited too: directly away from 90 is -90, so -500 stops there instead of spinning
    // on.
    const std::vector<Case> cases = {
        {0, 90, 30, 30},   {0, 90, 100, 90},   {0, 270, 30, -30},
        {0, 90, -30, -30}, {0, 90, -500, -90},  // turning away stops facing directly away
        {40, 40, 10, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromYaw) + " to " + std::to_string(c.toYaw) + " by " +
                     std::to_string(c.delta));
        EXPECT_TRUE(sameRotation(rotateTowards(euler(0, c.fromYaw, 0), euler(0, c.toYaw, 0), c.delta),
                                 euler(0, c.expectedYaw, 0)));
    }
    const glm::quat q = euler(10, 20, 30);
    // The components are opposite, so without allowing for the sign this would look like a full
    // turn still to make.
    EXPECT_TRUE(sameRotation(rotateTowards(q, -q, 10), q));  // -q is the same rotation
}

TEST(AngleBetween, IsTheShortestTurnInDegrees) {
    struct Case {
        glm::quat a, b;
        float expected;
    };
    const glm::quat q = euler(10, 20, 30);
    // The 0.01 degree row has a half-angle cosine about 4e-9 below 1, which a float rounds to 1,
    // so acos would give 0 and miss by more than the tolerance. The last row shows that only the
    // relative turn counts, not the shared starting rotation.
    const std::vector<Case> cases = {
        {euler(0, 0, 0), euler(0, 90, 0), 90},
        {euler(0, 0, 0), euler(0, 270, 0), 90},
        {euler(0, 0, 0), euler(0, 180, 0), 180},
        {q, -q, 0},
        {euler(0, 30, 0), euler(0, 30.01f, 0), 0.01f},  // too small for acos of a float dot product
        {q, q * euler(90, 0, 0), 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_NEAR(angleBetween(c.a, c.b), c.expected, kTolerance);
    }
}

TEST(DeltaAngle, IsTheShortestSignedTurnAcrossZero) {
    struct Case {
        float current, target, expected;
    };
    // Results lie above -180 and up to 180, so a half turn is +180 in both directions. Whole turns
    // drop out: -190 to 170 differs by 360 and gives 0, and 0 to -181 gives -181 + 360 = 179.
    const std::vector<Case> cases = {
        {350, 10, 20}, {10, 350, -20}, {359, 1, 2},    {1, 359, -2},   {0, 180, 180},
        {180, 0, 180}, {720, 30, 30},  {-190, 170, 0}, {0, -181, 179}, {0, 540, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " to " + std::to_string(c.target));
        EXPECT_NEAR(deltaAngle(c.current, c.target), c.expected, kTolerance);
    }
}

}  // namespace
}  // namespace gm
