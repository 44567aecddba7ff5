#pragma once
// Marks static level geometry made of colliders for the navigation mesh (NavMesh.h): the static
// colliders of its object, and with includeChildren those of its descendants, join the mesh when it
// builds, as the triangles physics collides with, in world space. Static means solid (not a trigger),
// enabled on an active object, not moving with a RigidBody (kinematic or not) and not a character
// controller: what moves has no place in a mesh built once per level.
//
// A descendant with a NavMeshStatic of its own follows that one instead (a walkable level root with
// its walls marked as obstacles); the nearest one decides, even when it does not include children.
//
// The mesh reads the colliders when it builds: the first lateFrame after a NavMeshStatic is enabled or
// disabled, which is the frame a level finishes loading. Colliders that move, appear or go after that
// change the mesh only at its next build (NavMesh::markDirty).

#include "host/core/Register.h"

namespace gm {

class NavMeshStatic : public Component {
    GM_COMPONENT(NavMeshStatic)
public:
    // True: surfaces flat enough to walk on are walkable (floors, ramps, platforms). False: obstacles
    // only, nothing on them walkable (walls, crates, pillars).
    bool walkable = true;
    bool includeChildren = true;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace gm
