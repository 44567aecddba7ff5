#pragma once
// The SDL events a touch screen gives the game, made by hand the way SDL 2 makes them (SDL_SendTouch,
// SDL_SendTouchMotion): the first finger down also plays the mouse (which = SDL_TOUCH_MOUSEID), a
// motion to the finger and a left-button press queued just before the finger's own event, then a
// motion before each of that finger's moves and a release before its lift. Other fingers send only
// finger events. Positions are screen pixels from the bottom-left, as the input system reports them.

#include <SDL.h>

#include <cmath>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <vector>

#include "host/input/Input.h"
#include "host/ui/UiSystem.h"

namespace gm::test {

class SdlTouchScreen {
public:
    static constexpr SDL_TouchID kTouchDevice = 3;

    SdlTouchScreen(int widthPixels, int heightPixels) : size_(widthPixels, heightPixels) {}

    std::vector<SDL_Event> down(SDL_FingerID finger, glm::vec2 at) {
        std::vector<SDL_Event> events;
        if (!mouseFinger_) {
            mouseFinger_ = finger;
            events.push_back(mouseMotion(at));
            events.push_back(mouseButton(SDL_MOUSEBUTTONDOWN));
        }
        fingers_[finger] = at;
        events.push_back(fingerEvent(SDL_FINGERDOWN, finger, at, glm::vec2(0)));
        return events;
    }

    std::vector<SDL_Event> move(SDL_FingerID finger, glm::vec2 to) {
        std::vector<SDL_Event> events;
        if (mouseFinger_ == finger) events.push_back(mouseMotion(to));
        glm::vec2& at = fingers_[finger];
        events.push_back(fingerEvent(SDL_FINGERMOTION, finger, to, to - at));
        at = to;
        return events;
    }

    std::vector<SDL_Event> up(SDL_FingerID finger) {
        std::vector<SDL_Event> events;
        if (mouseFinger_ == finger) {
            events.push_back(mouseButton(SDL_MOUSEBUTTONUP));
            mouseFinger_.reset();
        }
        events.push_back(fingerEvent(SDL_FINGERUP, finger, fingers_[finger], glm::vec2(0)));
        fingers_.erase(finger);
        return events;
    }

private:
    // SDL's window pixels: from the top-left, whole pixels.
    glm::ivec2 sdlPixels(glm::vec2 at) const {
        return {static_cast<int>(std::lround(at.x)), size_.y - static_cast<int>(std::lround(at.y))};
    }
    SDL_Event mouseMotion(glm::vec2 to) {
        const glm::ivec2 p = sdlPixels(to);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = SDL_TOUCH_MOUSEID;
        e.motion.state = pressed_ ? SDL_BUTTON_LMASK : 0;
        e.motion.x = p.x;
        e.motion.y = p.y;
        e.motion.xrel = p.x - mouse_.x;  // SDL's mouse jumps from wherever it was
        e.motion.yrel = p.y - mouse_.y;
        mouse_ = p;
        return e;
    }
    SDL_Event mouseButton(SDL_EventType type) {
        pressed_ = type == SDL_MOUSEBUTTONDOWN;
        SDL_Event e{};
        e.type = type;
        e.button.which = SDL_TOUCH_MOUSEID;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = pressed_ ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = mouse_.x;
        e.button.y = mouse_.y;
        return e;
    }
    SDL_Event fingerEvent(SDL_EventType type, SDL_FingerID finger, glm::vec2 at, glm::vec2 delta) const {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = kTouchDevice;
        e.tfinger.fingerId = finger;
        // 0..1 of the window from its top-left corner.
        e.tfinger.x = at.x / static_cast<float>(size_.x);
        e.tfinger.y = 1.0f - at.y / static_cast<float>(size_.y);
        e.tfinger.dx = delta.x / static_cast<float>(size_.x);
        e.tfinger.dy = -delta.y / static_cast<float>(size_.y);
        e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
        return e;
    }

    glm::ivec2 size_;
    glm::ivec2 mouse_{0, 0};  // where SDL's mouse is, SDL pixels
    bool pressed_ = false;
    std::optional<SDL_FingerID> mouseFinger_;    // the finger SDL lets play the mouse
    std::map<SDL_FingerID, glm::vec2> fingers_;  // where each finger down is
};

// Hands SDL events to the input system, as the game window's listener does.
inline void deliver(const std::vector<SDL_Event>& events, UiSystem&, Input& input) {
    for (const SDL_Event& e : events) input.handle(e);
}

}  // namespace gm::test
