#pragma once
// Text standing in the world (a zombie's health, flare and score pop-ups), drawn over the scene at
// its object's position as the main camera sees it, centred there, facing the screen. Nothing is
// drawn behind the camera.
//
// Level data ("UI.Text3D"): "text", "characterSize" (world metres per line of text, > 0, default
// 0.25), "colour" (default white), "enabled".

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "host/core/Register.h"
#include "host/core/SlotList.h"

namespace gm {

class Camera;

class Text3D : public Component {
    GM_COMPONENT(Text3D)
public:
    std::string text;
    float characterSize = 0.25f;
    glm::vec4 colour{1};

    void setText(std::string value) { text = std::move(value); }
    // Where `camera` shows it: the screen point (pixels, bottom-left origin) and the line height in
    // pixels. False when it is behind the camera or too small to see.
    bool placeOnScreen(const Camera& camera, glm::vec2* point, float* lineHeight) const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    template <class T>
    friend void slotlist::remove(std::vector<T*>& list, std::int32_t& slot);  // keeps registrySlot_
    std::int32_t registrySlot_ = -1;
};

}  // namespace gm
