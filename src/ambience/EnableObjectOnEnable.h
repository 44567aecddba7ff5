#pragma once
// A one-shot switch: once before its first frame, hides DisableObject and shows EnableObject. Level
// data keeps the switch hidden until an event shows it; later showings do nothing more.

#include "host/core/Handle.h"
#include "host/core/Register.h"

class EnableObjectOnEnable : public gm::Component {
    GM_COMPONENT(EnableObjectOnEnable)
public:
    gm::ObjectRef DisableObject;  // may be empty
    gm::ObjectRef EnableObject;   // may be empty

protected:
    void onStart() override;
};
