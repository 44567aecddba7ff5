/*
 * On creation stores itself in a static slot read by Instance() and hands its object to the host.
 */
#include "enemies/ai/Player.h"

#include "host/ai/Targets.h"

GM_REGISTER(Player, "Player", gm::Component) {}

namespace {
gm::Ref<Player>& instance() {
    static gm::Ref<Player> slot;
    return slot;
}
}  // namespace

Player* Player::Instance() {
    return instance().get();
}

void Player::onCreate() {
    instance() = this;
    gm::ai::Targets::setPlayer(&object());
}
