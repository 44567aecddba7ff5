/*
 * Runs its tests from cheap to dear on each physics step: zombie alive, target collider within the
 * sphere, angle within the cone, then a single ray. The outcome goes into the inherited triggered
 * flag. The direction, angle and hit fields are written along the way, so after an early failure
 * they still hold values from an earlier step.
 */
#include "enemies/ai/VisionConeSensor.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "host/core/SceneObject.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/SphereCollider.h"

GM_REGISTER(VisionConeSensor, "VisionConeSensor", Sensor) {
    t.field<&VisionConeSensor::fieldOfView>("fieldOfView");
    t.field<&VisionConeSensor::targetTag>("targetTag");
    t.field<&VisionConeSensor::sphereCollider>("sphereCollider");
}

void VisionConeSensor::onCreate() {
    if (!sphereCollider) sphereCollider = object().getComponent<gm::SphereCollider>();
}

float VisionConeSensor::range() const {
    const gm::SphereCollider* sphere = sphereCollider.get();
    if (!sphere) return 0;
    const glm::vec3 scale = glm::abs(sphere->transform().lossyScale());
    // A sphere cannot stretch unevenly, so the largest axis decides: radius 10 at scale (1, 2, -3)
    // reaches 30.
    return sphere->radius * std::max({scale.x, scale.y, scale.z});
}

void VisionConeSensor::onFixedUpdate() {
    if (life_.dead(object())) return;
    gm::Collider* target = targetInSphere();
    if (target && sees(*target)) {
        IsTriggered(true);
    } else {
        triggered = false;
    }
}

gm::Collider* VisionConeSensor::targetInSphere() const {
    const gm::PhysicsWorld* world = gm::PhysicsWorld::current();
    if (!world) return nullptr;
    const glm::vec3 centre = transform().position();
    const float r = range();
    gm::Collider* found = nullptr;
    for (const gm::SceneObject* o : host().taggedObjects(targetTag)) {
        if (found) break;
        if (!o->activeInHierarchy() || !world->layersCollide(object().layer(), o->layer())) continue;
        o->forEachComponent<gm::Collider>([&](gm::Collider& c) {
            if (found || !c.enabled()) return;
            const gm::Bounds b = c.bounds();
            // Clamping the centre into the box gives the box's point nearest to it, or the centre
            // itself when it lies inside, hence distance 0.
            const glm::vec3 nearest = glm::clamp(centre, b.min, b.max);
            if (glm::dot(nearest - centre, nearest - centre) <= r * r) found = &c;
        });
    }
    return found;
}

bool VisionConeSensor::sees(gm::Collider& target) {
    const glm::vec3 apex = transform().position();
    const glm::vec3 to = target.bounds().centre() - apex;
    const float length = glm::length(to);
    if (!(length > 1e-6f)) return false;  // the target at the very eyes: no direction to look in
    dirToPlayer = to / length;
    const gm::SceneObject* zombie = object().parent();
    const glm::vec3 forward = (zombie ? zombie->transform() : transform()).forward();
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give
    // NaN.
    angleToPlayer = glm::degrees(std::acos(std::clamp(glm::dot(dirToPlayer, forward), -1.0f, 1.0f)));
    // An opening of 110 allows less than 55 degrees to either side; exactly 55 is outside.
    if (!(angleToPlayer < fieldOfView * 0.5f)) return false;

    gm::PhysicsWorld* world = gm::PhysicsWorld::current();
    const auto hit = world ? world->raycast(apex, dirToPlayer, range()) : std::nullopt;
    hitInfo = hit ? SightHit{true, hit->collider, hit->point, hit->normal, hit->distance} : SightHit{};
    // The tag is compared, not the collider, so another collider of a tagged object also counts,
    // while a wall hit first does not.
    return hit && hit->object().compareTag(targetTag);
}
