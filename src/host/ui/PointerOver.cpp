/*
 * Reduces touches and mouse to one pointer, then casts a camera ray through it to message the
 * scene object underneath. The cheaper reasons to send nothing are checked before the raycast. No
 * state about the last object hit is kept, so the message repeats each frame the pointer rests
 * there.
 */
#include "host/ui/PointerOver.h"

#include "host/core/Clock.h"
#include "host/core/Host.h"
#include "host/core/SceneObject.h"
#include "host/input/Input.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Camera.h"
#include "host/ui/UiSystem.h"

namespace gm {

PrimaryPointer primaryPointer(const Input& input) {
    PrimaryPointer p;
    if (!input.touches().empty()) {
        const Touch& t = input.touches().front();
        p.position = t.position;
        p.touch = true;
        p.down = t.phase == TouchPhase::Began;
        p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        // A beginning touch is therefore both down and held, and an ending one is only up.
        p.held = !p.up;
        return p;
    }
    p.position = input.pointerPosition();
    p.down = input.getMouseButtonDown(MouseButton::Left);
    p.held = input.getMouseButton(MouseButton::Left);
    p.up = input.getMouseButtonUp(MouseButton::Left);
    return p;
}

void sendPointerOver(Host& host, const Input& input, const UiSystem& ui) {
    const PrimaryPointer pointer = primaryPointer(input);
    // The lock silences only the mouse; a finger still goes through.
    if (!pointer.touch && input.cursorLock() == CursorLock::Locked) return;
    PhysicsWorld* world = PhysicsWorld::current();
    const Camera* camera = Camera::main(host);
    if (!world || !camera || ui.objectAt(pointer.position)) return;
    // Pieces on a paused menu move with no physics step to bring their colliders along (none run at
    // time scale 0); in play the steps do it.
    if (host.clock().timeScale() == 0) world->sync();
    const std::optional<RaycastHit> hit =
        world->raycast(camera->screenPointToRay(pointer.position), camera->usableFar(),
                       PhysicsWorld::kDefaultRaycastLayers, QueryTriggers::Collide);
    if (!hit || !hit->collider) return;
    // Static, so the name is built on the first send and reused in later frames.
    static const Name message(kPointerOverMessage);
    host.send(&hit->object(), message, kNoArgument, Receiver::Optional);
}

}  // namespace gm
