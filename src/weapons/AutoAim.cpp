/*
 * Works out hit afresh each frame from a camera ray, and logs in every frame a match lasts, not
 * only the first.
 */
#include "weapons/AutoAim.h"

#include <optional>

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Camera.h"

void AutoAim::onUpdate() {
    const gm::Input* input = gm::Input::current();
    const gm::Camera* camera = gm::Camera::main(host());
    gm::PhysicsWorld* world = gm::PhysicsWorld::current();
    // If any of the three is missing, hit keeps the result of the last cast.
    if (!input || !camera || !world) return;
    // As far as the world's queries reach: the ray has no length of its own.
    const std::optional<gm::RaycastHit> struck =
        world->raycast(camera->screenPointToRay(input->pointerPosition()));
    // A miss clears hit, hence the null test before the tag is read.
    hit = struck ? &struck->object() : nullptr;
    if (hit && hit->compareTag(tag::Ghoul)) host().log().info(kHitLine);
}

GM_REGISTER(AutoAim, "AutoAim", gm::Component) {
    t.field<&AutoAim::hit>("hit");
}
