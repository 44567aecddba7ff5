#pragma once
// What a collision begin hook receives, and what a ray or sphere cast finds.

#include <glm/vec3.hpp>
#include <vector>

namespace gm {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
    glm::vec3 point{0};   // world position, metres
    glm::vec3 normal{0};  // unit surface normal of the other collider, pointing towards the receiver
};

// Valid for the duration of the hook only: keep a handle (Ref) to anything needed later.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidBody = nullptr;  // the other side's body; nullptr for static geometry
    std::vector<ContactPoint> contacts;
    // The receiver's linear velocity minus the other side's, in m/s, as they met (before the step
    // resolved the contact): a bullet hitting a wall reads its own speed.
    glm::vec3 relativeVelocity{0};
    SceneObject& object() const;  // the other collider's object
};

struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;
    glm::vec3 point{0};   // world, metres
    glm::vec3 normal{0};  // unit surface normal at the hit, facing the ray
    float distance = 0;   // metres from the origin (for a sphere cast: how far the sphere travelled)
    SceneObject& object() const;
};

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};  // any non-zero length
};

}  // namespace gm
