#pragma once
// The player's body: an upright capsule that game code moves with move(), sliding along what it
// meets, stepping up small ledges and walking up slopes no steeper than slopeLimit. It is a collider
// itself (triggers see it as the other collider) and a moving side for trigger and collision events.
// It moves by swept tests of its capsule, so it never passes through geometry however far one move
// goes. Dynamic bodies stop it like walls; whoever wants them pushed does so from the hit message
// (the player gives them an impulse). Bodies moving into it are pushed back by the physics step.
// Collision begin events reach it only from rigid bodies; static geometry it touches is reported
// through the hit message alone.
//
// What it runs into: after each move, for every surface the move touched (other than triggers) the
// named message "OnControllerColliderHit" goes to its own object (receivers optional) with the
// collider hit as argument; during that call currentHit() holds the details. hits() keeps the
// list of the last move until the next one.
//
// Radius, height and centre are metres in the world (the object's scale does not apply); the capsule
// stays upright whatever the object's rotation.

#include <cstdint>
#include <vector>

#include "host/physics/Collider.h"

namespace gm {

enum CollisionFlags : std::uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1u << 0,
    kCollidedAbove = 1u << 1,
    kCollidedBelow = 1u << 2,
};

struct ControllerHit {
    ComponentRef collider;       // the Collider hit
    glm::vec3 point{0};          // world, metres
    glm::vec3 normal{0};         // unit surface normal, pointing towards the controller
    glm::vec3 moveDirection{0};  // unit direction of the move that met it
    float moveLength = 0;        // metres of that move
};

class CharacterController : public Collider {
    GM_COMPONENT(CharacterController)
public:
    float radius = 0.5f;      // metres (> 0)
    float height = 2.0f;      // metres, caps included (>= 2 radius)
    float stepOffset = 0.3f;  // highest ledge climbed without jumping, metres
    float slopeLimit = 45;    // steepest walkable slope, degrees (0..90)
    float skinWidth = 0.02f;  // gap kept to surfaces, metres

    // Moves by `displacement` metres (world frame) and returns CollisionFlags bits. Velocity is the
    // distance actually moved divided by the current frame or fixed-step time. A controller that is
    // disabled or on an inactive object does not move.
    std::uint32_t move(glm::vec3 displacement);
    bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
    std::uint32_t collisionFlags() const { return flags_; }
    glm::vec3 velocity() const { return velocity_; }

    const std::vector<ControllerHit>& hits() const { return hits_; }
    const ControllerHit* currentHit() const { return current_; }

    // Upright at the object's position plus centre.
    btTransform worldTransform() const override;

protected:
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const override;

private:
    friend class PhysicsWorld;
    std::uint32_t flags_ = 0;
    glm::vec3 velocity_{0};
    std::vector<ControllerHit> hits_;
    std::vector<ControllerHit> spareHits_;  // storage for telling receivers of hits_, kept for reuse
    const ControllerHit* current_ = nullptr;
};

}  // namespace gm
