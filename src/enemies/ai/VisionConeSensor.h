#pragma once
// Sees the player: triggered while a collider tagged targetTag is inside the sight sphere (the sphere
// on its object; its radius is the sight range), within half of fieldOfView of the zombie's forward
// direction, and the first thing a sight ray towards it meets. Cleared, silently, as soon as one of
// those fails or the target leaves the sphere.
//
// The sensor measures the sphere itself, every physics step, against the colliders of the objects
// carrying targetTag (whose layers meet the sensor's, as a trigger's would): a trigger volume in the
// physics world would be paired with every body and every other zombie's sphere it overlaps, which in
// a horde of hundreds costs more than all the rest of the physics. So the zombie templates keep the
// sphere switched off; switched on it changes nothing but that cost. A target collider is inside when
// its bounds reach into the sphere.
//
// The sensor sits on a child of the zombie: the cone is centred on the zombie's (the parent's)
// forward, and its apex is the sensor's own position, where the level puts the zombie's eyes. The
// sight ray runs from there towards the middle of the target collider (its bounds centre), as long as
// the sphere's radius, through every layer but the ray-ignoring one, past triggers. A ray starting
// inside the zombie's own capsule does not see that capsule (PhysicsWorld rays), so eyes inside the
// body are fine.
//
// Cost: per physics step, a distance test for each target collider; then, for the first one inside,
// the angle; and only inside the cone the ray.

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
    void onFixedUpdate() override;

private:
    // The first collider tagged targetTag inside the sight sphere, or nullptr.
    gm::Collider* targetInSphere() const;
    // Whether the target collider is seen from here now.
    bool sees(gm::Collider& target);
    float range() const;  // metres

    ZombieLife life_;
};
