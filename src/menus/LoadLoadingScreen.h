#pragma once
// A screen that goes straight on into the level: once before its first frame it loads "BigScene" in
// single mode. Inside "BigScene" itself that would reload the level without end, so there it refuses
// with an error line.

#include "host/core/Register.h"

class LoadLoadingScreen : public gm::Component {
    GM_COMPONENT(LoadLoadingScreen)
protected:
    void onStart() override;
};
