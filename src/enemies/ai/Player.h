#pragma once
// Marks the player for the zombies' AI: Player::Instance() is the one the chase runs after and the
// attack controller measures its reach to. It is also the host's pursuit target
// (gm::ai::Targets::player()). Filled on creation; the last one created wins. The slot is a weak
// handle that outlives level reloads and reads null once its player is destroyed.

#include "host/core/Register.h"

class Player : public gm::Component {
    GM_COMPONENT(Player)
public:
    static Player* Instance();

protected:
    void onCreate() override;
};
