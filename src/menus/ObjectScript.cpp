/*
 * Moves and turns one puzzle piece. OnMouseOver records the press, onUpdate turns it into a drag
 * or, on release, into place() or a quarter turn, and the turn then advances one step per frame
 * through turn_: Stepping until the target angle, Waiting between tries, Idle at rest. advanceTurn
 * runs first in each update, before input is looked at. comeToRest ends every turn and makes the
 * piece ready for the next press.
 */
#include "menus/ObjectScript.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "host/core/Clock.h"
#include "host/core/Host.h"
#include "host/core/SceneObject.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/physics/Collider.h"
#include "host/render/Camera.h"
#include "host/ui/PointerOver.h"

namespace {

// One finger on the screen, not lifting: the touch state in which a piece follows the finger.
bool oneFingerDown(const gm::Input& input) {
    // The count is checked first, so front() is never called on an empty list.
    if (input.touchCount() != 1) return false;
    const gm::TouchPhase phase = input.touches().front().phase;
    return phase == gm::TouchPhase::Began || phase == gm::TouchPhase::Moved ||
           phase == gm::TouchPhase::Stationary;
}

}  // namespace

void ObjectScript::onStart() {
    // Serves twice: as the place a rejected drop returns to and as the depth of the plane the
    // pointer is projected on.
    initialPosition = transform().localPosition();
}

std::optional<glm::vec3> ObjectScript::pointerOnBoard() const {
    const gm::Input* input = gm::Input::current();
    const gm::Camera* camera = gm::Camera::main(host());
    if (!input || !camera) return std::nullopt;
    const gm::SceneObject* board = object().parent();
    const glm::vec3 planePoint{0, 0, initialPosition.z};
    const glm::vec3 planeNormal{0, 0, 1};
    // The plane is passed in world space and the hit converted back to the board's space; a piece
    // without a parent needs neither conversion.
    const std::optional<glm::vec3> hit =
        camera->screenPointOnPlane(gm::primaryPointer(*input).position,
                                   board ? board->transform().transformPoint(planePoint) : planePoint,
                                   board ? board->transform().transformDirection(planeNormal) : planeNormal);
    if (!hit) return std::nullopt;
    return board ? board->transform().inverseTransformPoint(*hit) : *hit;
}

void ObjectScript::OnMouseOver() {
    const gm::Input* input = gm::Input::current();
    if (!input || !gm::primaryPointer(*input).down || isRotating) return;
    const std::optional<glm::vec3> pointer = pointerOnBoard();
    if (!pointer) return;
    // Keeps the grab point under the finger: pressed at x 0.30 with the piece at 0.25, the offset
    // is 0.05, so a pointer at 0.50 puts the piece at 0.45.
    positionDiff = *pointer - transform().localPosition();
    positionDiff.z = 0;
    prevPosition = *pointer;
    isRotating = false;
    swipping = false;
    moving = true;
    isCurrentObject = true;
}

void ObjectScript::onUpdate() {
    advanceTurn();
    const gm::Input* input = gm::Input::current();
    if (!input) return;
    // Every piece sees the same release; isCurrentObject picks the one that was pressed.
    if (gm::primaryPointer(*input).up && !isRotating && isCurrentObject) {
        // Copied because the next line clears it.
        const bool drop = swipping;
        swipping = moving = isCurrentObject = false;
        if (drop)
            place();
        else
            startQuarterTurn();
        return;
    }
    if (!moving || !oneFingerDown(*input)) return;
    const std::optional<glm::vec3> pointer = pointerOnBoard();
    if (!pointer) return;
    if (!swipping) {
        // prevPosition is still the press point here, so slow movement adds up: three moves of
        // 0.04 in one direction make 0.12 and start a drag. Exactly the threshold is still a tap.
        if (glm::distance(*pointer, prevPosition) <= distanceForRotation) return;
        swipping = true;
    }
    changedPosition = *pointer - positionDiff;
    // Holds the piece at its starting depth, whatever z the projection gave.
    changedPosition.z = initialPosition.z;
    prevPosition = *pointer;
    transform().setLocalPosition(changedPosition);
}

void ObjectScript::onDisable() {
    // A screen closed mid-turn: the piece rests at the turn's end rather than half way.
    if (turn_ != Turn::Idle) transform().setLocalEulerAngles(targetRotation);
    // Also clears isRotating, which would otherwise block presses once the screen is shown again.
    comeToRest();
    swipping = moving = false;
}

bool ObjectScript::overlapsAnotherPiece() const {
    const std::vector<gm::Collider*> mine = object().getComponents<gm::Collider>();
    for (const gm::ObjectRef& ref : objectsArray) {
        const gm::SceneObject* other = ref.get();
        // Skips the piece itself by name, so objectsArray may list it, and pieces must have
        // different names to be tested against each other.
        if (!other || other->name() == object().name()) continue;
        for (const gm::Collider* theirs : other->getComponents<gm::Collider>())
            for (const gm::Collider* own : mine)
                if (own->bounds().intersects(theirs->bounds())) return true;
    }
    return false;
}

void ObjectScript::place() {
    if (overlapsAnotherPiece()) transform().setLocalPosition(initialPosition);
}

// Takes the first step at once. From 0 with direction -1 and step 10 the target is -90: nine steps
// reach it, and the following advanceTurn ends the turn.
void ObjectScript::startQuarterTurn() {
    isRotating = true;
    currentRotation = transform().localEulerAngles();
    targetRotation.z = currentRotation.z + static_cast<float>(rotationDirection) * kQuarterTurnDegrees;
    stepTurn();
}

void ObjectScript::stepTurn() {
    if (rotationStep <= 0) {
        endQuarterTurn();
        return;
    }
    currentRotation.z += static_cast<float>(rotationDirection * rotationStep);
    transform().setLocalEulerAngles(currentRotation);
    turn_ = Turn::Stepping;
}

// One frame after a step, or once the pause between quarter turns is over.
void ObjectScript::advanceTurn() {
    if (turn_ == Turn::Waiting) {
        if (host().clock().unscaledTime() >= retryAt_) startQuarterTurn();
        return;
    }
    if (turn_ != Turn::Stepping) return;
    // Both angles are cut toward zero to whole degrees, so small fractions in the angle read from
    // the transform do not decide the comparison: a target of -0.00002 becomes 0.
    currentRotation.z = std::trunc(currentRotation.z);
    targetRotation.z = std::trunc(targetRotation.z);
    // The direction decides which side of the target counts as not there yet.
    const bool shortOfTarget =
        rotationDirection < 0 ? currentRotation.z > targetRotation.z : currentRotation.z < targetRotation.z;
    if (shortOfTarget)
        stepTurn();
    else
        endQuarterTurn();
}

void ObjectScript::endQuarterTurn() {
    // Sets the exact target, since a step that does not divide 90 overshoots: with 40 the angle
    // runs -40, -80, -120 and is then put at -90.
    transform().setLocalEulerAngles(targetRotation);
    // Counts before testing: after the fourth turn 4 < 4 fails, so the piece rests without another
    // overlap check.
    if (++quarterTurns_ < kMaxQuarterTurns && overlapsAnotherPiece()) {
        turn_ = Turn::Waiting;
        retryAt_ = host().clock().unscaledTime() + kRetrySeconds;
        return;
    }
    comeToRest();
}

void ObjectScript::comeToRest() {
    turn_ = Turn::Idle;
    // A new tap gets the full number of tries again.
    quarterTurns_ = 0;
    isCurrentObject = false;
    isRotating = false;
}

// distanceForRotation and the turn's own state (turn_, quarterTurns_, retryAt_) are not
// registered.
GM_REGISTER(ObjectScript, "ObjectScript", gm::Component) {
    t.field<&ObjectScript::rotationDirection>("rotationDirection");
    t.field<&ObjectScript::rotationStep>("rotationStep");
    t.field<&ObjectScript::objectsArray>("objectsArray");
    t.field<&ObjectScript::currentRotation>("currentRotation");
    t.field<&ObjectScript::targetRotation>("targetRotation");
    t.field<&ObjectScript::positionDiff>("positionDiff");
    t.field<&ObjectScript::prevPosition>("prevPosition");
    t.field<&ObjectScript::changedPosition>("changedPosition");
    t.field<&ObjectScript::initialPosition>("initialPosition");
    t.field<&ObjectScript::isRotating>("isRotating");
    t.field<&ObjectScript::swipping>("swipping");
    t.field<&ObjectScript::moving>("moving");
    t.field<&ObjectScript::isCurrentObject>("isCurrentObject");
    t.method<&ObjectScript::OnMouseOver>("OnMouseOver");
}
