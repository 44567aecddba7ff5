#pragma once
// A button that loads a scene by its place in the scene list, set as the call's argument in the
// level data: { "component": "StartButton", "method": "LoadScene", "argument": 1 }.

#include <cstdint>

#include "host/core/Register.h"

class StartButton : public gm::Component {
    GM_COMPONENT(StartButton)
public:
    void LoadScene(std::int32_t Level);  // single mode; an index outside the list writes an error line
};
