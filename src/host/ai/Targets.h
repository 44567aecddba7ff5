#pragma once
// The well-known objects the layer's behaviours aim at, filled by the game (its player and its patrol
// network mark themselves on creation; the last one marked wins). Process-wide weak handles: they
// outlive level reloads and read as null once their object is destroyed.

namespace gm {
class SceneObject;
}

namespace gm::ai {

class Targets {
public:
    static void setPlayer(SceneObject* player);
    static SceneObject* player();
    // The patrol network: its direct children are the waypoints, in patrol order.
    static void setPatrolRoot(SceneObject* root);
    static SceneObject* patrolRoot();
};

}  // namespace gm::ai
