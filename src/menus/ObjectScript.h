#pragma once
// A draggable piece of a menu puzzle: a finger drags it across the board, a tap turns it a quarter
// turn about its z axis. A piece dropped or turned onto another piece of objectsArray (their
// colliders' world bounds touch or intersect) goes back: a drop returns it to where it stood at the
// start, a turn keeps turning a quarter at a time, 0.2 s apart, until it fits.
//
// The board: positions and angles are in the piece's parent's space (world space for a piece at
// the root), so a board that moves with the camera keeps its pieces' places. The pointer's place on
// the board is where the main camera's ray through the pointer meets the board's plane z =
// initialPosition.z (Camera::screenPointOnPlane): for a board square to a camera in front of it this
// is the pointer's spot on the pieces' plane.
//
// The press: the host's pointer-over hook ("OnMouseOver", host/ui/PointerOver.h) while the primary
// pointer goes down on the piece. A press that moves more than distanceForRotation (0.1 board units)
// before release is a drag, otherwise a tap. Dragging follows one finger only: with two fingers or a
// mouse the piece stays put and the release counts as a tap.
//
// Menus run while the game is paused, so the 0.2 s between quarter turns is unscaled time.
//
// Where a piece could once get stuck, it now comes to rest:
//   - a piece that overlaps in every orientation stops after four quarter turns (back where it
//     began), instead of turning for ever;
//   - a rotationStep of 0 or less snaps to the quarter turn's end at once, instead of never getting
//     there;
//   - a turn blocks a new press until the piece comes to rest (isRotating is set for it), so a tap
//     during a turn cannot start a second one that fights the first.

#include <cstdint>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "host/core/Handle.h"
#include "host/core/Register.h"

class ObjectScript : public gm::Component {
    GM_COMPONENT(ObjectScript)
public:
    static constexpr float kQuarterTurnDegrees = 90;
    static constexpr double kRetrySeconds = 0.2;  // between quarter turns while the piece still overlaps
    static constexpr int kMaxQuarterTurns = 4;    // a full turn: no orientation fits

    std::int32_t rotationDirection = -1;  // sign of a quarter turn about z
    std::int32_t rotationStep = 10;       // degrees per frame during a quarter turn
    std::vector<gm::ObjectRef> objectsArray;
    glm::vec3 currentRotation{0};  // Euler angles, degrees
    glm::vec3 targetRotation{0};   // only z is computed; x and y keep their level-data values
    glm::vec3 positionDiff{0};
    glm::vec3 prevPosition{0};
    glm::vec3 changedPosition{0};
    glm::vec3 initialPosition{0};
    bool isRotating = false;
    bool swipping = false;
    bool moving = false;
    bool isCurrentObject = false;

    float dragThreshold() const { return distanceForRotation; }
    // Whether the piece's colliders touch those of another piece of objectsArray.
    bool overlapsAnotherPiece() const;

    // The host's pointer-over hook.
    void OnMouseOver();

protected:
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    enum class Turn : std::uint8_t { Idle, Stepping, Waiting };

    std::optional<glm::vec3> pointerOnBoard() const;
    void place();
    void startQuarterTurn();
    void stepTurn();
    void advanceTurn();
    void endQuarterTurn();
    void comeToRest();

    float distanceForRotation = 0.1f;
    Turn turn_ = Turn::Idle;
    int quarterTurns_ = 0;  // of the turns since the tap
    double retryAt_ = 0;    // unscaled seconds
};
