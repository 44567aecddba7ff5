#pragma once
// Marks the patrol network: its object's direct children are the waypoints, in patrol order, which
// the host's patrol behaviour walks (gm::ai::Targets::patrolRoot()). Filled on creation; the last one
// created wins. The slot is a weak handle that outlives level reloads and reads null once its object
// is destroyed.

#include "host/core/Register.h"

class PatrolRoot : public gm::Component {
    GM_COMPONENT(PatrolRoot)
public:
    static PatrolRoot* Instance();

protected:
    void onCreate() override;
};
