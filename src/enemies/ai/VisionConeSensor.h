#pragma once
// Sees the player: triggered while a collider tagged targetTag is inside the sight sphere (the sphere
// trigger on its object; its radius is the sight range), within half of fieldOfView of the zombie's
// forward direction, and the first thing a sight ray towards it meets. Cleared, silently, as soon as
// one of those fails or the target leaves the sphere.
//
// The sensor sits on a child of the zombie: the cone is centred on the zombie's (the parent's)
// forward, and its apex is the sensor's own position, where the level puts the zombie's eyes. The
// sight ray runs from there towards the middle of the target collider (its bounds centre), as long as
// the sphere's radius, through every layer but the ray-ignoring one, past triggers. A ray starting
// inside the zombie's own capsule does not see that capsule (PhysicsWorld rays), so eyes inside the
// body are fine.
//
// Cost: one look per physics step while the target is in the sphere, whatever number of its
// colliders are (the player brings its capsule and its trigger sphere): the angle first, the ray only
// inside the cone.

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>

#include "enemies/ai/Sensor.h"
#include "enemies/ai/ZombieLife.h"
#include "host/core/Handle.h"

namespace gm {
class SphereCollider;
}

// The last sight ray's result, kept past the physics step that cast it.
struct SightHit {
    bool hit = false;
    gm::Ref<gm::Collider> collider;
    glm::vec3 point{0};   // world, metres
    glm::vec3 normal{0};  // unit, facing the ray
    float distance = 0;   // metres from the apex
};

class VisionConeSensor : public Sensor {
    GM_COMPONENT(VisionConeSensor)
public:
    float fieldOfView = 110;  // degrees, full opening of the cone, 0..360
    std::string targetTag = "Player";
    gm::Ref<gm::SphereCollider> sphereCollider;  // the sight range; the own sphere when not set
    glm::vec3 dirToPlayer{0};                    // last unit direction from the apex to the target
    float angleToPlayer = 0;                     // degrees between dirToPlayer and the zombie's forward
    SightHit hitInfo;

protected:
    void onCreate() override;
    void onTriggerStay(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;

private:
    // Whether the target collider is seen from here now.
    bool sees(gm::Collider& target);
    float range() const;  // metres

    ZombieLife life_;
    std::uint64_t lookedAtStep_ = ~std::uint64_t{0};
};
