#pragma once
// Each time it is shown: hides every direct child of its object, then shows Enable. A panel of
// alternatives (one sign of several) starts from the one chosen, whatever was left showing before.

#include "host/core/Handle.h"
#include "host/core/Register.h"

class OnDisableDisableAllChildren : public gm::Component {
    GM_COMPONENT(OnDisableDisableAllChildren)
public:
    gm::ObjectRef Enable;  // shown after the children are hidden, also when it is one of them; may be empty

protected:
    void onEnable() override;
};
