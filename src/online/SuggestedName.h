#pragma once
// Offers a name in the name prompt's text field when it first opens empty: "Survivor" and four
// digits, drawn from the system's random source rather than the game's seeded one, so that two
// fresh installs rarely offer the same name. It is filled as the prompt's first frame starts, after
// the board client's start post, which must not send a name the player never confirmed.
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
    void onStart() override;
};
