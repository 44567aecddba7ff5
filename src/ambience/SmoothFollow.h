#pragma once
// Keeps its object turned towards a target, every frame (a head, a lamp or a camera that watches).

#include "host/core/Handle.h"
#include "host/core/Register.h"

class SmoothFollow : public gm::Component {
    GM_COMPONENT(SmoothFollow)
public:
    gm::ObjectRef target;  // nothing turns while it is empty

protected:
    void onUpdate() override;
};
