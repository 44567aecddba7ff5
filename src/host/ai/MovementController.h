#pragma once
// What walks an actor: behaviours say where to go and how fast; a concrete controller
// (NavMovementController.h) hands that to whatever moves the object.
//
// Settings made through the fields reach the mover at the controller's next frame; call push() to
// hand them over at once. A disabled controller keeps what it is told and moves nothing.

#include <glm/vec3.hpp>

#include "host/core/Register.h"

namespace gm::ai {

// The gait a behaviour asks for; animation reads it. It does not start or stop movement.
enum class MovementState { None = 0, Walking = 1, Running = 2, Stealth = 3 };
inline constexpr EnumName kMovementStateNames[] = {
    {"None", 0}, {"Walking", 1}, {"Running", 2}, {"Stealth", 3}};
constexpr std::span<const EnumName> enumNames(MovementState) {
    return kMovementStateNames;
}

class MovementController : public Component {
    GM_COMPONENT(MovementController)
public:
    MovementState movementState = MovementState::None;
    float movementSpeed = 3.5f;  // metres/s, >= 0
    float turningSpeed = 2.0f;   // radians/s, >= 0 (5 is about 290 degrees/s)
    bool canMove = true;         // false: the actor brakes and stands, keeping its target
    bool canTurn = true;         // false: the actor keeps facing as it is

    // World position the actor walks to. Empty until a behaviour or reset() sets it.
    bool hasTarget() const { return hasTarget_; }
    glm::vec3 targetPosition() const { return target_; }
    void setTargetPosition(glm::vec3 worldPosition);

    // Target := the actor's current position; moving and turning allowed again.
    virtual void reset();

    // Hands the current settings and target to the mover now (only while enabled on an active object).
    void push();

protected:
    void onUpdate() override;
    // Brings the mover in line with the settings and the target.
    virtual void drive() = 0;

private:
    glm::vec3 target_{0};
    bool hasTarget_ = false;
};

}  // namespace gm::ai
