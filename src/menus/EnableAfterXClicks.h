#pragma once
// A hidden switch: the sixth tap on its button, and every tap after it, hides Disable and shows Enable.

#include <cstdint>

#include "host/core/Register.h"

class EnableAfterXClicks : public gm::Component {
    GM_COMPONENT(EnableAfterXClicks)
public:
    static constexpr std::int32_t kClicksNeeded = 6;

    gm::ObjectRef Disable;
    gm::ObjectRef Enable;
    std::int32_t Clicks = 0;  // taps counted so far

    void Click();
};
