// Draggable pieces: the press through the host's pointer-over hook, drag against tap at 0.1, drops
// that snap back, quarter turns, and the mended endless and never-ending turns.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "host/core/Transform.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Camera.h"
#include "host/ui/UiFixture.h"
#include "menus/ObjectScript.h"

namespace gm::test {
namespace {

// A main camera at the origin looking along +Z at pieces standing 5 m in front of it, on the board's
// plane z = 5. The screen is 800 x 600; at that distance 0.1 m is about 10 pixels.
class ObjectScriptTest : public UiFixture {
protected:
    static constexpr float kBoardZ = 5;

    ObjectScriptTest() {
        SceneObject& eye = make("Eye");
        eye.setTag(Camera::kMainCameraTag);
        camera_ = &add<Camera>(eye);
    }

    ObjectScript& piece(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(1)) {
        SceneObject& o = make(name);
        o.transform().setPosition(at);
        add<BoxCollider>(o).size = size;
        ObjectScript& p = add<ObjectScript>(o);
        pieces_.push_back(&p);
        // Every piece lists every piece, itself included, as the level lists them.
        for (ObjectScript* each : pieces_) {
            each->objectsArray.clear();
            for (ObjectScript* other : pieces_) each->objectsArray.emplace_back(&other->object());
        }
        return p;
    }

    std::string at(glm::vec3 world) const {
        const glm::vec3 s = camera_->worldToScreenPoint(world);
        char text[64];
        std::snprintf(text, sizeof text, "%.3f %.3f", s.x, s.y);
        return text;
    }
    // One finger down on `from`, moved to `to`, lifted there.
    void swipe(glm::vec3 from, glm::vec3 to) {
        play("0 touch began 1 " + at(from) + "\n0.04 touch moved 1 " + at(to) + "\n0.08 touch ended 1 " +
                 at(to),
             0.12);
    }
    void tap(glm::vec3 on) { swipe(on, on); }
    // A quick tap on the board's middle: down in one frame, up (and the turn's first step) in the next.
    void tapAndRelease() {
        play("0 touch began 1 " + at({0, 0, kBoardZ}) + "\n0 touch ended 1 " + at({0, 0, kBoardZ}), 0.04);
    }

    float roll(const ObjectScript& p) const { return p.transform().localEulerAngles().z; }

    PhysicsWorld world_{host()};
    Camera* camera_ = nullptr;
    std::vector<ObjectScript*> pieces_;
};

TEST_F(ObjectScriptTest, APressThatMovesUpToATenthIsATapAndFurtherIsADrag) {
    struct Case {
        float move;
        bool drags;
    } cases[] = {{0, false}, {0.08f, false}, {0.098f, false}, {0.102f, true}, {0.12f, true}, {1.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        const glm::vec3 start{0, 0, kBoardZ};
        ObjectScript& p = piece("Piece", start);
        frames(1);
        EXPECT_FLOAT_EQ(p.dragThreshold(), 0.1f);
        swipe(start, start + glm::vec3(c.move, 0, 0));
        step(0.3);  // a turn that started runs out
        const glm::vec3 now = p.transform().position();
        if (c.drags) {
            EXPECT_NEAR(now.x, c.move, 1e-3);
            EXPECT_NEAR(roll(p), 0, 1e-3);
        } else {
            EXPECT_NEAR(now.x, 0, 1e-6);
            EXPECT_NEAR(roll(p), 270, 1e-3);  // a quarter turn the default way, -90
        }
        EXPECT_FLOAT_EQ(now.z, kBoardZ);
        EXPECT_FALSE(p.moving || p.swipping || p.isCurrentObject || p.isRotating);
        host().destroyImmediate(&p.object());
        pieces_.clear();
    }
}

TEST_F(ObjectScriptTest, ADragKeepsTheGrabOffsetAndFollowsTheFinger) {
    ObjectScript& p = piece("Piece", {0, 0, kBoardZ});
    frames(1);
    // Grabbed off centre: the piece keeps that offset under the finger.
    play(
        "0 touch began 1 " + at({0.3f, 0.2f, kBoardZ}) + "\n0.04 touch moved 1 " + at({1.3f, -0.8f, kBoardZ}),
        0.1);
    EXPECT_TRUE(p.swipping);
    EXPECT_NEAR(p.transform().position().x, 1, 1e-3);
    EXPECT_NEAR(p.transform().position().y, -1, 1e-3);
    EXPECT_NEAR(p.positionDiff.x, 0.3f, 1e-3);
    EXPECT_FLOAT_EQ(p.positionDiff.z, 0);
    play("0 touch ended 1 " + at({1.3f, -0.8f, kBoardZ}), 0.05);
    EXPECT_NEAR(p.transform().position().x, 1, 1e-3);
}

TEST_F(ObjectScriptTest, ADropOnAnotherPieceGoesBackToTheFirstPlaceNotTheLastGoodOne) {
    ObjectScript& p = piece("Left", {-2, 0, kBoardZ});
    piece("Right", {2, 0, kBoardZ});
    frames(1);
    swipe({-2, 0, kBoardZ}, {-2, 2, kBoardZ});  // free space: stays
    EXPECT_NEAR(p.transform().position().y, 2, 1e-3);
    swipe({-2, 2, kBoardZ}, {1.5f, 0, kBoardZ});  // onto Right: back to where it stood at the start
    EXPECT_NEAR(p.transform().position().x, -2, 1e-6);
    EXPECT_NEAR(p.transform().position().y, 0, 1e-6);
    swipe({-2, 0, kBoardZ}, {0.5f, 0.5f, kBoardZ});  // clear of Right again: stays
    EXPECT_NEAR(p.transform().position().x, 0.5f, 1e-3);
}

TEST_F(ObjectScriptTest, PiecesNamedLikeThisOneAreNotTestedForOverlap) {
    ObjectScript& p = piece("Twin", {0, 0, kBoardZ});
    piece("Twin", {0.5f, 0, kBoardZ});
    frames(1);
    EXPECT_FALSE(p.overlapsAnotherPiece());
    piece("Other", {3, 0, kBoardZ});
    EXPECT_FALSE(p.overlapsAnotherPiece());
    p.transform().setPosition({2, 0, kBoardZ});  // faces meet: touching counts
    EXPECT_TRUE(p.overlapsAnotherPiece());
}

TEST_F(ObjectScriptTest, AQuarterTurnIsNineStepsOfTenDegreesOneAFrame) {
    ObjectScript& p = piece("Piece", {0, 0, kBoardZ});
    frames(1);
    tapAndRelease();
    std::vector<int> seen{static_cast<int>(std::lround(roll(p)))};
    for (int i = 0; i < 9; ++i) {
        frames(1);
        seen.push_back(static_cast<int>(std::lround(roll(p))));
    }
    EXPECT_EQ(seen, (std::vector<int>{350, 340, 330, 320, 310, 300, 290, 280, 270, 270}));
    EXPECT_FALSE(p.isRotating);
}

TEST_F(ObjectScriptTest, StepsThatDoNotReachTheQuarterSnapToIt) {
    // 7 overshoots in the last step; 0 and below would never get there and snap at once.
    struct Case {
        int step;
        int framesNeeded;
    } cases[] = {{7, 13}, {45, 2}, {90, 1}, {120, 1}, {0, 0}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ObjectScript& p = piece("Piece", {0, 0, kBoardZ});
        p.rotationStep = c.step;
        frames(1);
        tapAndRelease();
        frames(c.framesNeeded);
        EXPECT_NEAR(roll(p), 270, 1e-3);
        EXPECT_FALSE(p.isRotating);
        host().destroyImmediate(&p.object());
        pieces_.clear();
    }
}

TEST_F(ObjectScriptTest, ATurnIntoAnOverlapTurnsOnAQuarterAtATimeUntilItFits) {
    // A long bar under a block: upright it hits the block, flat it does not.
    ObjectScript& bar = piece("Bar", {0, 0, kBoardZ}, {2, 0.4f, 0.4f});
    piece("Block", {0, 1.1f, kBoardZ}, {0.4f, 0.4f, 0.4f});
    frames(1);
    tap({0.6f, 0, kBoardZ});
    step(0.2);
    // First quarter turn done (upright, overlapping), waiting 0.2 s before the next.
    EXPECT_NEAR(roll(bar), 270, 1e-3);
    EXPECT_TRUE(bar.isRotating);
    step(0.1);
    EXPECT_NEAR(roll(bar), 270, 1e-3);
    step(0.4);
    EXPECT_NEAR(roll(bar), 180, 1e-3);
    EXPECT_FALSE(bar.isRotating);
    EXPECT_FALSE(bar.overlapsAnotherPiece());
}

TEST_F(ObjectScriptTest, APieceThatFitsNowhereStopsAfterAFullTurn) {
    ObjectScript& p = piece("Stuck", {0, 0, kBoardZ});
    piece("Under", {0, 0.2f, kBoardZ});
    frames(1);
    tap({0, -0.4f, kBoardZ});
    step(3);  // four quarter turns with three pauses take well under 2 s
    EXPECT_FALSE(p.isRotating);
    EXPECT_NEAR(std::remainder(roll(p), 360.0f), 0, 1e-3);
    // And it stays still: a new tap is taken again.
    tap({0, -0.4f, kBoardZ});
    EXPECT_TRUE(p.isRotating);
}

TEST_F(ObjectScriptTest, APressDuringATurnIsIgnored) {
    ObjectScript& p = piece("Piece", {0, 0, kBoardZ});
    frames(1);
    tapAndRelease();
    ASSERT_TRUE(p.isRotating);
    play("0 touch began 2 " + at({0, 0, kBoardZ}) + "\n0 touch ended 2 " + at({0, 0, kBoardZ}), 0.3);
    EXPECT_NEAR(roll(p), 270, 1e-3);  // one quarter, not two
}

TEST_F(ObjectScriptTest, TheMouseTurnsPiecesButDragsNone) {
    ObjectScript& p = piece("Piece", {0, 0, kBoardZ});
    frames(1);
    play("0 mouse move " + at({0, 0, kBoardZ}) + "\n0.02 mouse down Left\n0.04 mouse move " +
             at({2, 0, kBoardZ}) + "\n0.08 mouse up Left",
         0.4);
    EXPECT_NEAR(p.transform().position().x, 0, 1e-6);
    EXPECT_NEAR(roll(p), 270, 1e-3);
}

TEST_F(ObjectScriptTest, TwoFingersDoNotDragAndThePressMustStartOnThePiece) {
    ObjectScript& p = piece("Piece", {0, 0, kBoardZ});
    frames(1);
    play("0 touch began 1 " + at({0, 0, kBoardZ}) + "\n0 touch began 2 " + at({3, 2, kBoardZ}) +
             "\n0.04 touch moved 1 " + at({1, 0, kBoardZ}),
         0.1);
    EXPECT_NEAR(p.transform().position().x, 0, 1e-6);
    play("0 touch ended 1 " + at({1, 0, kBoardZ}) + "\n0 touch ended 2 " + at({3, 2, kBoardZ}), 0.4);
    EXPECT_NEAR(roll(p), 270, 1e-3);  // the release was a tap
    // Beside the piece: nothing happens.
    swipe({2, 0, kBoardZ}, {3, 0, kBoardZ});
    EXPECT_NEAR(p.transform().position().x, 0, 1e-6);
    EXPECT_NEAR(roll(p), 270, 1e-3);
}

TEST_F(ObjectScriptTest, OnAMovedBoardPositionsAreTheBoards) {
    // The board hangs in front of a camera that has since turned and moved: the pieces keep their
    // places on it, and a drop that overlaps returns to the board place, not a stale world spot.
    SceneObject& board = make("Board");
    board.transform().setPosition({0, 0, kBoardZ});
    ObjectScript& p = piece("Left", {-2, 0, kBoardZ});
    p.object().setParent(&board);
    ObjectScript& q = piece("Right", {2, 0, kBoardZ});
    q.object().setParent(&board);
    frames(1);
    EXPECT_NEAR(p.initialPosition.x, -2, 1e-6);
    EXPECT_NEAR(p.initialPosition.z, 0, 1e-6);
    camera_->transform().setPositionAndRotation({10, 0, 0},
                                                glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    board.transform().setPositionAndRotation(camera_->transform().transformPoint({0, 0, kBoardZ}),
                                             camera_->transform().rotation());
    frames(1);  // the physics step brings the moved colliders along
    const auto onBoard = [&](glm::vec3 local) { return board.transform().transformPoint(local); };
    swipe(onBoard({-2, 0, 0}), onBoard({-2, 1.5f, 0}));
    EXPECT_NEAR(p.transform().localPosition().y, 1.5f, 1e-3);
    EXPECT_NEAR(p.transform().localPosition().z, 0, 1e-5);
    swipe(onBoard({-2, 1.5f, 0}), onBoard({1.8f, 0, 0}));
    EXPECT_NEAR(p.transform().localPosition().x, -2, 1e-5);
    EXPECT_NEAR(p.transform().localPosition().y, 0, 1e-5);
}

}  // namespace
}  // namespace gm::test
