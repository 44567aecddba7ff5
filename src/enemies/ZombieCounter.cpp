#include "enemies/ZombieCounter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

void ZombieCounter::CountOnSpawn() {
    ++count;
    show();
}

void ZombieCounter::CountOnDeath() {
    count = std::max(count - 1, 0);
    show();
}

void ZombieCounter::onStart() {
    show();
}

void ZombieCounter::show() {
    if (gm::Text* text = CountText.get()) text->setText("ZOMBIES " + std::to_string(count));
    if (count != 1) {
        lone_ = 0;
        last_ = {};
    }
}

void ZombieCounter::onUpdate() {
    if (count == 1) lone_ += host().clock().deltaTime();
    const bool pointing = count == 1 && lone_ > kLoneSeconds;
    if (pointing && !last_) last_ = host().findWithTag(tag::Ghoul);
    if (gm::SceneObject* pointer = Pointer.get()) {
        const bool show = pointing && last_;
        if (pointer->activeSelf() != show) pointer->setActive(show);
        if (show) placePointer();
    }
}

// Over the zombie while it is in front of the camera and on screen; else on the screen's edge (less
// the margin) along the direction from the middle towards it, flipped when it is behind the camera.
void ZombieCounter::placePointer() {
    gm::SceneObject* pointer = Pointer.get();
    const gm::Camera* camera = gm::Camera::main(host());
    auto* rect = pointer ? pointer->getComponent<gm::RectTransform>() : nullptr;
    const gm::Canvas* canvas = pointer ? gm::Canvas::of(*pointer) : nullptr;
    if (!camera || !rect || !canvas || !last_) return;
    const glm::vec3 v = camera->worldToViewportPoint(last_->transform().position() + glm::vec3(0, 2.2f, 0));
    glm::vec2 fromMiddle(v.x - 0.5f, v.y - 0.5f);
    if (v.z < 0) fromMiddle = -fromMiddle;
    const gm::UiRect screen = gm::Canvas::screenRect();
    const float scale = canvas->scaleFactor();
    const glm::vec2 half = screen.size() / (2 * scale) - glm::vec2(kEdgeMargin);  // reference pixels
    glm::vec2 at = fromMiddle * screen.size() / scale;
    const bool inView = v.z > 0 && std::abs(at.x) <= half.x && std::abs(at.y) <= half.y;
    if (!inView) {
        // Out to the edge: the larger of the two overshoots decides how far along the line it goes.
        const float reach =
            std::max(std::abs(at.x) / std::max(half.x, 1.0f), std::abs(at.y) / std::max(half.y, 1.0f));
        if (reach > 0) at /= reach;
        if (!std::isfinite(at.x) || !std::isfinite(at.y)) at = glm::vec2(0, half.y);
    }
    rect->offset = at;
}

GM_REGISTER(ZombieCounter, "ZombieCounter", gm::Component) {
    t.field<&ZombieCounter::count>("count");
    t.field<&ZombieCounter::CountText>("CountText");
    t.field<&ZombieCounter::Pointer>("Pointer");
    t.method<&ZombieCounter::CountOnSpawn>("CountOnSpawn");
    t.method<&ZombieCounter::CountOnDeath>("CountOnDeath");
}
