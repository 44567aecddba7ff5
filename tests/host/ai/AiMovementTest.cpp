// Behaviours walking an actor over a real navigation mesh through the navigation movement controller:
// speeds handed over on transition enter, reset re-placing the agent, patrol, pursuit and grazing.

#include <gmock/gmock.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

#include "host/ai/Behaviour.h"
#include "host/ai/GrazeBehaviour.h"
#include "host/ai/NavMovementController.h"
#include "host/ai/PatrolBehaviour.h"
#include "host/ai/PursuitBehaviour.h"
#include "host/ai/Targets.h"
#include "host/ai/TransformHelpers.h"
#include "host/nav/NavFixture.h"

namespace gm::test {
namespace {

// Distance on the ground plane, with height left out: from (0, 0, 0) to (3, 7, 4) it is 5. Arrival
// checks use it so that a difference in height between the actor and its goal does not count.
float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// A 30 × 30 m floor and an actor on it with an agent and a navigation movement controller.
class AiMovementTest : public NavFixture {
protected:
    AiMovementTest() {
        floor(30, 30);
        // actor() goes through agent_, so the agent has to be made before the controller can be
        // added to its object.
        agent_ = &agent({-5, 0, 0});
        controller_ = &add<ai::NavMovementController>(actor());
    }
    // The targets are reached through static functions and so outlive a test's host; clearing them
    // keeps one test's player or patrol root from reaching the next.
    ~AiMovementTest() override {
        ai::Targets::setPlayer(nullptr);
        ai::Targets::setPatrolRoot(nullptr);
    }
    SceneObject& actor() { return agent_->object(); }
    NavMeshAgent& navAgent() { return *agent_; }
    ai::NavMovementController& controller() { return *controller_; }

    // Runs a frame, then asks `done`, so `done` sees every frame's result but never the state
    // before the first. Returns true at the first success and false once `seconds` have gone by.
    // Some tests ignore the result and use `done` to record what happens frame by frame; they
    // check what was collected afterwards.
    template <class F>
    bool runUntil(double seconds, F&& done) {
        for (double t = 0; t < seconds; t += frameLength()) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }

private:
    NavMeshAgent* agent_;
    ai::NavMovementController* controller_;
};

TEST_F(AiMovementTest, TransitionEnterHandsRunAndTurningSpeedsToTheNavigationController) {
    auto& behaviour = add<ai::Behaviour>(actor());  // finds the controller on its object as it is enabled
    EXPECT_EQ(behaviour.controller(), &controller());
    EXPECT_FLOAT_EQ(controller().movementSpeed, 5.0f);
    EXPECT_FLOAT_EQ(controller().turningSpeed, 5.0f);
    EXPECT_FLOAT_EQ(navAgent().speed, 5.0f);  // at once, not at the next frame
    // The behaviour's turning speed is in radians per second and the agent's in degrees, so 5
    // becomes about 286.5 and, further down, 2 becomes about 114.6.
    EXPECT_FLOAT_EQ(navAgent().angularSpeed, glm::degrees(5.0f));

    // Speeds are handed over on transition enter, so the fields are changed while disabled and
    // take effect with the next enable.
    behaviour.setEnabled(false);
    behaviour.runSpeed = 7;
    behaviour.turningSpeed = 2;
    behaviour.setEnabled(true);
    EXPECT_FLOAT_EQ(navAgent().speed, 7.0f);
    EXPECT_FLOAT_EQ(navAgent().angularSpeed, glm::degrees(2.0f));

    // A controller set in the level data is the one used, even with another on the behaviour's object.
    NavMeshAgent& other = agent({5, 0, 5}, "Other");
    auto& otherController = add<ai::NavMovementController>(other.object());
    behaviour.setEnabled(false);
    behaviour.movementController = &otherController;
    behaviour.runSpeed = 4;
    behaviour.setEnabled(true);
    EXPECT_FLOAT_EQ(other.speed, 4.0f);
    // Still the 7 from the previous enable: the new speed of 4 went to the assigned controller's
    // agent and not to the one on the behaviour's own object.
    EXPECT_FLOAT_EQ(navAgent().speed, 7.0f);
}

TEST_F(AiMovementTest, TheControllerSendsTheAgentAndHonoursItsBrakes) {
    frames(1);
    const glm::vec3 goal{8, 0, 0};
    controller().setTargetPosition(goal);
    EXPECT_TRUE(navAgent().hasDestination());
    // The brakes are put on after the destination is set, so the agent has somewhere to go and
    // stands still only because of them.
    controller().canMove = false;
    controller().canTurn = false;
    step(1.0);
    EXPECT_TRUE(navAgent().isStopped);
    EXPECT_FALSE(navAgent().updateRotation);
    EXPECT_LT(flatDistance(actor().transform().position(), {-5, 0, 0}), 0.1f);

    // No second setTargetPosition: braking must leave the destination in place, and letting go is
    // enough for the agent to walk the 13 m from x = -5 to x = 8.
    controller().canMove = true;
    controller().canTurn = true;
    EXPECT_TRUE(runUntil(10, [&] { return flatDistance(actor().transform().position(), goal) < 0.2f; }));
}

TEST_F(AiMovementTest, ResetStopsWhereTheActorIsAndReplacesTheAgentThere) {
    frames(1);
    // A route under way and both brakes on give reset something to undo: the old goal at x = 10,
    // the stop and the blocked turning.
    controller().setTargetPosition({10, 0, 0});
    step(1.0);
    controller().canMove = false;
    controller().canTurn = false;
    // Moved behind the agent's back (a spawner relocating the zombie): only a warp makes the agent agree.
    const glm::vec3 there{0, 0, 8};
    actor().transform().setPosition(there);
    controller().reset();

    // Checked before another frame runs, so reset has to pass the released brakes on to the agent
    // itself rather than leave that to the next update.
    EXPECT_TRUE(controller().canMove);
    EXPECT_TRUE(controller().canTurn);
    EXPECT_FALSE(navAgent().isStopped);
    EXPECT_TRUE(navAgent().updateRotation);
    EXPECT_LT(flatDistance(actor().transform().position(), there), 0.1f);  // on the mesh, right there
    EXPECT_LT(glm::distance(controller().targetPosition(), actor().transform().position()), 1e-4f);
    EXPECT_LT(flatDistance(navAgent().destination(), there), 0.1f);
    // With the brakes off, an agent that still held its old goal would walk away towards x = 10
    // during these two seconds.
    step(2.0);
    EXPECT_LT(flatDistance(actor().transform().position(), there), 0.1f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AiMovementTest, PatrolWalksFromTheNearestWaypointOnInIndexOrderAndWrapsAround) {
    SceneObject& network = make("PatrolRoot");
    const std::vector<glm::vec3> corners{{-8, 0, -8}, {8, 0, -8}, {8, 0, 8}, {-8, 0, 8}};
    for (glm::vec3 c : corners) make("Waypoint", &network).transform().setPosition(c);
    // The root and the actor's place must be set before the patrol is added, because adding it
    // runs its transition enter at once. From (9, 0, 5) waypoint 2 is about 3.2 m away and
    // waypoint 1 about 13 m.
    ai::Targets::setPatrolRoot(&network);
    actor().transform().setPosition({9, 0, 5});  // nearest to waypoint 2
    frames(1);

    auto& patrol = add<ai::PatrolBehaviour>(actor());
    EXPECT_FLOAT_EQ(navAgent().speed, patrol.walkSpeed);  // a walk, not the run the base sets
    EXPECT_EQ(controller().movementState, ai::MovementState::Walking);

    std::vector<int> visited;
    std::vector<float> arrivals;  // how near the actor was to each waypoint when it moved on
    SceneObject* last = nullptr;
    // Watches for a change of waypoint after each frame. The first waypoint has no predecessor, so
    // six visits give five arrivals. They take up to about 67 m of walking (3.2 m and four sides
    // of 16 m), so a much slower walkSpeed would need more than 40 s.
    runUntil(40, [&] {
        SceneObject* now = patrol.currentWaypoint();
        if (now != last) {
            if (last)
                arrivals.push_back(
                    flatDistance(actor().transform().position(), last->transform().position()));
            visited.push_back(ai::indexOfChild(&network, now));
            last = now;
        }
        return visited.size() == 6;
    });
    // Six visits cover the wrap from 3 to 0 and the start of a second round. If the time runs out,
    // the list is shorter and fails here.
    EXPECT_THAT(visited, ::testing::ElementsAre(2, 3, 0, 1, 2, 3));
    for (float d : arrivals) EXPECT_LE(d, patrol.arriveDistance + 0.01f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AiMovementTest, PursuitRetargetsThePlayerUntilItsTransitionExit) {
    SceneObject& player = make("Player");
    player.transform().setPosition({5, 0, 5});
    ai::Targets::setPlayer(&player);
    frames(1);
    auto& pursuit = add<ai::PursuitBehaviour>(actor());
    EXPECT_EQ(controller().movementState, ai::MovementState::Running);
    EXPECT_LT(glm::distance(controller().targetPosition(), player.transform().position()), 1e-4f);

    // The player moves about 11 m just after the pursuit has taken its first target. At 0.3 s the
    // old target must still stand; at 0.6 s the interval has passed and the new one is in place.
    player.transform().setPosition({-5, 0, 10});
    step(0.3);
    EXPECT_GT(glm::distance(controller().targetPosition(), player.transform().position()), 1.0f);
    step(0.3);  // past the 0.5 s interval
    EXPECT_LT(glm::distance(controller().targetPosition(), player.transform().position()), 1e-4f);
    EXPECT_TRUE(runUntil(10, [&] {
        return flatDistance(actor().transform().position(), {-5, 0, 10}) < 0.3f;
    }));

    pursuit.setEnabled(false);
    player.transform().setPosition({10, 0, -10});
    // Two seconds are four retarget intervals, so a pursuit still running would have picked up the
    // player's new place.
    step(2.0);
    EXPECT_GT(glm::distance(controller().targetPosition(), player.transform().position()), 1.0f);
}

TEST_F(AiMovementTest, GrazingWandersAboutHomeWithPauses) {
    frames(1);
    auto& graze = add<ai::GrazeBehaviour>(actor());
    graze.setEnabled(false);  // set up, then taken up afresh
    graze.minDistance = 2;
    graze.maxDistance = 4;
    graze.minPause = 0.5;
    graze.maxPause = 1.0;
    graze.setEnabled(true);
    const glm::vec3 home = graze.home();

    std::vector<glm::vec3> goals;
    std::vector<double> pauses;  // from arriving within arriveDistance to setting off again
    // Negative while the actor is still on its way to the current goal, otherwise the time it
    // arrived there.
    double arrivedAt = -1;
    runUntil(30, [&] {
        const glm::vec3 goal = controller().targetPosition();
        // A changed target position is the sign that a pause has ended. The first goal follows no
        // pause, so six goals give five pauses.
        if (goals.empty() || glm::distance(goal, goals.back()) > 1e-4f) {
            if (!goals.empty()) {
                EXPECT_GE(arrivedAt, 0) << "set off again before arriving";
                pauses.push_back(clock().time() - arrivedAt);
            }
            goals.push_back(goal);
            arrivedAt = -1;
        }
        if (arrivedAt < 0 && flatDistance(actor().transform().position(), goal) <= graze.arriveDistance)
            arrivedAt = clock().time();
        // Every goal lies within maxDistance of home, and so does the straight line between two
        // such goals; the actor may therefore never stray farther, apart from the small margin.
        EXPECT_LE(flatDistance(actor().transform().position(), home), graze.maxDistance + 0.3f);
        return goals.size() >= 6;
    });
    ASSERT_EQ(goals.size(), 6u);
    for (glm::vec3 g : goals) {
        EXPECT_GE(flatDistance(g, home), graze.minDistance - 1e-3f);
        EXPECT_LE(flatDistance(g, home), graze.maxDistance + 1e-3f);
    }
    // Arrival and setting off are noticed only at whole frames, so a pause may measure a few
    // frames too long; the upper limit allows three.
    for (double p : pauses) {
        EXPECT_GE(p, graze.minPause);
        EXPECT_LE(p, graze.maxPause + 3 * frameLength());
    }

    graze.setEnabled(false);  // the wandering ends with the transition exit
    const glm::vec3 lastGoal = controller().targetPosition();
    // Ten times the longest pause, so wandering that was still alive would have had time to choose
    // a new goal.
    step(10);
    EXPECT_LT(glm::distance(controller().targetPosition(), lastGoal), 1e-4f);
}

}  // namespace
}  // namespace gm::test
