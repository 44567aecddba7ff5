#pragma once
// The 3D side of a menu screen (a model to look at, puzzle pieces): Stage shows while Screen shows
// in the hierarchy and hides with it. Each time it appears it is put in front of the main camera,
// at `offset` in the camera's own frame (metres: x right, y up, z ahead) and turned the camera's
// way, so it stands where the player looks whatever spot the game was paused at; its children keep
// their places on it.
//
// The component sits on an object that stays shown (Stage is best a child of it); it looks at
// Screen once a frame.

#include <glm/vec3.hpp>

#include "host/core/Handle.h"
#include "host/core/Register.h"

class MenuStage : public gm::Component {
    GM_COMPONENT(MenuStage)
public:
    gm::ObjectRef Screen;  // the menu screen; Stage stays hidden while it is empty
    gm::ObjectRef Stage;
    glm::vec3 offset{0, 0, 1};

protected:
    void onUpdate() override;
};
