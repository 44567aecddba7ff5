/*
 * Turns the physics hooks into names and values that tests can compare once a step or a controller
 * move is done.
 */
#include "PhysicsFixture.h"

#include <algorithm>

namespace gm::test {

GM_REGISTER(PhysicsRecorder, "Test.PhysicsRecorder", Component) {
    // This hook is no override of a base method, so it is registered by name.
    t.method<&PhysicsRecorder::OnControllerColliderHit>("OnControllerColliderHit");
}

int PhysicsRecorder::count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

void PhysicsRecorder::onCollisionEnter(const Collision& c) {
    events.push_back("begin " + c.object().name());
    contacts = c.contacts;
    relativeVelocity = c.relativeVelocity;
}

void PhysicsRecorder::OnControllerColliderHit(Ref<Collider> other) {
    auto* cc = object().getComponent<CharacterController>();
    // The call passes just the collider, so the normal is read from the controller's current hit.
    // With no controller or no hit it is zero, and a null collider is noted as "?".
    controllerHits.push_back({other ? other->object().name() : "?",
                              cc && cc->currentHit() ? cc->currentHit()->normal : glm::vec3(0)});
}

}  // namespace gm::test
