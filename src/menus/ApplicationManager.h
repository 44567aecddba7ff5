#pragma once
// A quit button's target: ends the application.

#include "host/core/Register.h"

class ApplicationManager : public gm::Component {
    GM_COMPONENT(ApplicationManager)
public:
    void Quit();
};
