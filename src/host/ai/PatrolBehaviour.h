#pragma once
// Walks the patrol network (Targets::patrolRoot(): its children are the waypoints): first to the
// waypoint nearest the actor, then on to the next by child index, from the last back to the first.
// A waypoint counts as reached within arriveDistance on the ground plane (heights are ignored, the
// actor walks the mesh), so arriveDistance must exceed the agent's stopping distance, and a waypoint
// the mesh cannot bring the actor that near holds the patrol there. While there is no network, or no
// waypoint nearer than 100000 m, it sets no target and looks again every frame. Gait: walking at
// walkSpeed.

#include "host/ai/Behaviour.h"

namespace gm::ai {

class PatrolBehaviour : public Behaviour {
    GM_COMPONENT(PatrolBehaviour)
public:
    float arriveDistance = 1.0f;  // metres, > 0

    // The waypoint walked to now; null before the first is chosen.
    SceneObject* currentWaypoint() const { return waypoint_.get(); }

protected:
    void onTransitionEnter() override;
    void onUpdate() override;

private:
    void goTo(SceneObject* waypoint);

    ObjectRef waypoint_;
};

}  // namespace gm::ai
