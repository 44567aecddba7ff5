#pragma once
// Clears the air of rockets: once before its first frame, every object then tagged "rocket" is
// destroyed (shown objects only; a rocket kept hidden, as a template part, stays).

#include <vector>

#include "host/core/Handle.h"
#include "host/core/Register.h"

class DisableWithTagOnEnable : public gm::Component {
    GM_COMPONENT(DisableWithTagOnEnable)
public:
    std::vector<gm::ObjectRef> rockets;  // the rockets it found (they read empty once destroyed)

protected:
    void onStart() override;
};
