/*
 * Lands and ends a zombie's strike on whichever parts the caller hands over. The kind flags pick
 * rows of one name table that land and stop both walk, so stop clears what an earlier land raised
 * as long as it gets the same flags. Between the two calls only the saved constraints and the
 * frozen flag are kept.
 */
#include "enemies/ZombieBlow.h"

#include <string>

#include "core/Messages.h"
#include "host/anim/Animator.h"
#include "host/core/Component.h"
#include "host/physics/RigidBody.h"
#include "player/Health.h"

namespace enemies {

namespace {

// Made once: the animator takes its parameter names as strings.
const std::string kParameters[3][3] = {
    {"attack", "attacka", "attackb"},
    {"attack1", "attack1a", "attack1b"},
    {"attack2", "attack2a", "attack2b"},
};

// The parameter rows of the kind flags set, in the order ordinary, fire, slime.
template <class F>
void forEachKind(ZombieKinds kinds, F&& visit) {
    if (kinds.isghoul) visit(kParameters[0]);
    if (kinds.isfireghoul) visit(kParameters[1]);
    if (kinds.isslimeghoul) visit(kParameters[2]);
}

}  // namespace

void ZombieBlow::land(gm::Component& attacker, ZombieKinds kinds, std::int32_t randomValue,
                      gm::Animator* animator, gm::RigidBody* body, Health* player) {
    // The range test guards the column index: a draw of 2 sets column 1, such as "attacka", while
    // 0 or 4 sets no parameter, yet the sound, damage and freeze still follow.
    if (animator && randomValue >= 1 && randomValue <= 3)
        forEachKind(kinds,
                    [&](const std::string(&row)[3]) { animator->setBool(row[randomValue - 1], true); });
    attacker.sendMessage(msg::attacksound);
    if (player) player->AddjustCurrentHealth(kDamage);
    if (body) {
        // Saved only on the first of a run of blows; a second save would store kFreezeAll, and
        // stop would then leave the body frozen.
        if (!frozen_) constraintsBefore_ = body->constraints;
        frozen_ = true;
        body->constraints = gm::kFreezeAll;
    }
}

void ZombieBlow::stop(ZombieKinds kinds, gm::Animator* animator, gm::RigidBody* body) {
    if (animator)
        forEachKind(kinds, [&](const std::string(&row)[3]) {
            for (const std::string& parameter : row) animator->setBool(parameter, false);
        });
    if (frozen_ && body) body->constraints = constraintsBefore_;
    frozen_ = false;
}

}  // namespace enemies
