#pragma once
// The gun model floating over the mystery box: one second of game time after the level starts it
// shows one of its twelve models, drawn with equal chance, and keeps it for the rest of the level.
// It is only a display: the box's own draw is made at each purchase and need not match it.

#include <cstdint>

#include "host/core/Register.h"

class RandomDisplayGun : public gm::Component {
    GM_COMPONENT(RandomDisplayGun)
public:
    static constexpr double kRevealDelay = 1;  // game seconds after the first frame

    std::int32_t MyInt = 0;  // the number drawn, 1..12 (0 before the draw)
    // The twelve models, inactive at start.
    gm::ObjectRef Gun1;
    gm::ObjectRef Gun2;
    gm::ObjectRef Gun3;
    gm::ObjectRef Gun4;
    gm::ObjectRef Gun5;
    gm::ObjectRef Gun6;
    gm::ObjectRef Gun7;
    gm::ObjectRef Gun8;
    gm::ObjectRef Gun9;
    gm::ObjectRef Gun10;
    gm::ObjectRef Gun11;
    gm::ObjectRef Gun12;

protected:
    void onStart() override { startSequence(Reveal()); }

private:
    gm::Sequence Reveal();
};
