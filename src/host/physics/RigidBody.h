#pragma once
// A body that physics moves (dynamic) or that game code moves and physics respects (kinematic).
// Its solid colliders are those on its own object, and it moves its object with them. A body of one
// collider (the usual case) has its centre of mass at that collider's centre; a body of several at its
// object's origin.
//
// Fields may be changed at any time; physics picks the change up at its next step. Forces and
// impulses given before the body's first step (e.g. right after adding it at run time) are kept
// and applied then.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Register.h"
#include "host/core/Transform.h"

class btRigidBody;

namespace gm {

enum class ForceMode : std::int32_t {
    Force,           // newtons, over the next fixed step
    Acceleration,    // m/s², over the next fixed step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

// Bits of RigidBody::constraints. Axes are world axes.
enum RigidBodyConstraint : std::int32_t {
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class RigidBody : public Component {
    GM_COMPONENT(RigidBody)
public:
    float mass = 1;             // kg (> 0)
    float drag = 0;             // linear damping, 0..1 of speed lost per second
    float angularDrag = 0.05f;  // angular damping, 0..1 per second
    bool useGravity = true;
    bool isKinematic = false;      // moved only by game code (transform or movePosition)
    std::int32_t constraints = 0;  // RigidBodyConstraint bits

    // m/s and rad/s, world frame.
    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 metresPerSecond);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 radiansPerSecond);

    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force,
                  Transform::Space space = Transform::Space::World);
    void addRelativeForce(glm::vec3 force, ForceMode mode = ForceMode::Force) {
        addForce(force, mode, Transform::Space::Self);
    }
    // Torque in N·m (Force), N·m·s (Impulse), rad/s² (Acceleration) or rad/s (VelocityChange).
    void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force,
                   Transform::Space space = Transform::Space::World);
    // A force at a world point, which also turns the body.
    void addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode = ForceMode::Force);

    // Moves the body there at the next fixed step: a kinematic body sweeps there (pushing dynamic
    // ones, with the velocity that takes), a dynamic one is placed there.
    void movePosition(glm::vec3 worldPosition);
    void moveRotation(glm::quat worldRotation);

    bool isSleeping() const;
    void wakeUp();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    struct Push {
        bool torque = false;
        bool atPoint = false;
        glm::vec3 amount{0};  // world frame
        glm::vec3 point{0};
        ForceMode mode = ForceMode::Force;
    };
    void push(const Push& p);
    void apply(const Push& p);  // body_ exists

    btRigidBody* body_ = nullptr;  // owned by the world while the body is in it
    // Kept while no Bullet body exists (before the first step, or while rebuilding).
    glm::vec3 velocity_{0};
    glm::vec3 angularVelocity_{0};
    std::vector<Push> pending_;
    bool hasMoveTarget_ = false;
    glm::vec3 movePosition_{0};
    bool hasMoveRotation_ = false;
    glm::quat moveRotation_{1, 0, 0, 0};
    // What the Bullet body was built from, to notice field changes.
    float builtMass_ = 0, builtDrag_ = 0, builtAngularDrag_ = 0;
    bool builtGravity_ = true, builtKinematic_ = false;
    std::int32_t builtConstraints_ = 0;
    bool registered_ = false;
};

}  // namespace gm
