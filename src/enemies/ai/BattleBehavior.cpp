/*
 * Steers a zombie after the player while this behaviour is active. Entering it starts the
 * repeating CheckPosition, which hands the movement controller either the player's position or the
 * zombie's own, while onUpdate turns the zombie separately each frame. All three do nothing for a
 * dead zombie, and startmoving gates only the walking, not the turning.
 */
#include "enemies/ai/BattleBehavior.h"

#include <glm/geometric.hpp>

#include "enemies/ai/Player.h"
#include "host/ai/MovementController.h"
#include "host/core/SceneObject.h"

GM_REGISTER(BattleBehavior, "BattleBehavior", gm::ai::Behaviour) {
    t.field<&BattleBehavior::desiredAttackDistance>("desiredAttackDistance");
    t.field<&BattleBehavior::startmoving>("startmoving");
    t.method<&BattleBehavior::EnableBattleBehavior>("EnableBattleBehavior");
    t.method<&BattleBehavior::CheckPosition>("CheckPosition");
}

namespace {
const gm::Name kCheckPosition{"CheckPosition"};
}

void BattleBehavior::onStart() {
    startmoving = true;
}

void BattleBehavior::onTransitionEnter() {
    gm::ai::MovementController* mc = controller();
    if (!mc || life_.dead(object())) return;
    mc->movementState = gm::ai::MovementState::Walking;
    // Cancelled by the transition exit with the behaviour's other delayed calls.
    invokeRepeating(kCheckPosition, 0, kCheckSeconds);
}

void BattleBehavior::CheckPosition() {
    gm::ai::MovementController* mc = controller();
    if (!mc || life_.dead(object())) return;
    const glm::vec3 here = transform().position();
    const Player* player = Player::Instance();
    const bool chase =
        player && startmoving && glm::distance(here, player->transform().position()) > desiredAttackDistance;
    // With desiredAttackDistance 4, a player 4.5 away becomes the target position, while one
    // exactly 4 away makes the zombie stand.
    mc->setTargetPosition(chase ? player->transform().position() : here);
}

void BattleBehavior::onUpdate() {
    if (life_.dead(object())) {
        setEnabled(false);
        return;
    }
    const Player* player = Player::Instance();
    if (!player) return;
    glm::vec3 toPlayer = player->transform().position() - transform().position();
    // Height is dropped so the zombie turns level and does not tilt towards a higher or lower
    // player.
    toPlayer.y = 0;
    transform().setForward(toPlayer);  // a zero direction (the player right above) is ignored
}
