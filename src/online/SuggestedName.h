#pragma once
// Offers a name in the name prompt's text field when it opens empty: "Survivor" and three digits.
// A player with a gamepad, who has no keys to type with, confirms it as it stands; one at a keyboard
// types over it (the field opens with its text selected). The name goes through the field's own
// change event, so the board client cleans and holds it as a typed one.

#include <string_view>

#include "host/core/Register.h"

class SuggestedName : public gm::Component {
    GM_COMPONENT(SuggestedName)
public:
    static constexpr std::string_view kStem = "Survivor";

protected:
    void onEnable() override;
};
