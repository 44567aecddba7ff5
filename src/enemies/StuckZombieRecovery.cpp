/*
 * Checks a zombie once a second and moves it to a spawn point out of sight when it is off the mesh
 * or chases without progress. onStart corrects the settings and looks up the agent and the chase
 * field, and onEnable schedules CheckStuck. The chase count lives in nearest_ and stuckFor_ from
 * one check to the next; recover chooses among the listed spawners, moves the zombie and restarts
 * the count.
 */
#include "enemies/StuckZombieRecovery.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "core/NumberText.h"
#include "enemies/SpawnPoints.h"
#include "host/core/Host.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"

GM_REGISTER(StuckZombieRecovery, "StuckZombieRecovery", gm::Component) {
    t.field<&StuckZombieRecovery::stuckSeconds>("stuckSeconds");
    t.field<&StuckZombieRecovery::engagedDistance>("engagedDistance");
    t.field<&StuckZombieRecovery::offMeshDistance>("offMeshDistance");
    t.field<&StuckZombieRecovery::chaseBehaviour>("chaseBehaviour");
    t.field<&StuckZombieRecovery::recoveries>("recoveries");
    t.method<&StuckZombieRecovery::CheckStuck>("CheckStuck");
}

namespace {

const gm::Name kCheckStuck{"CheckStuck"};
constexpr double kCheckSeconds = 1;  // game seconds between two checks of one zombie
constexpr int kCheckPhases = 50;     // zombies start their checks at one of 50 moments of the second
constexpr float kProgress = 0.5f;    // metres nearer that count as coming closer
// A spawn point this far above or beside the mesh (metres) still puts a zombie onto it.
constexpr float kSpawnPointOnMesh = 2;

// The live mesh of this host, when built.
const gm::NavMesh* builtMesh(const gm::Host& host) {
    const gm::NavMesh* mesh = gm::NavMesh::current();
    // The current mesh may belong to another host, whose positions mean nothing here.
    return mesh && &mesh->host() == &host && mesh->isBuilt() ? mesh : nullptr;
}

}  // namespace

// A setting from the level data as used: `value` when finite and at least `least`, else `fallback`
// with one error line.
float StuckZombieRecovery::setting(const char* name, float value, float least, float fallback) const {
    // NaN and infinity take the fallback too, so later comparisons work with finite numbers.
    if (std::isfinite(value) && value >= least) return value;
    host().log().error("StuckZombieRecovery on \"" + object().path() + "\": " + name + " " +
                       game::shortestDecimal(value) + " is below " + game::shortestDecimal(least) +
                       "; using " + game::shortestDecimal(fallback));
    return fallback;
}

void StuckZombieRecovery::onStart() {
    // The least value is one check interval, because the stuck time grows in steps of that size.
    stuckSeconds = setting("stuckSeconds", stuckSeconds, static_cast<float>(kCheckSeconds), 15);
    engagedDistance = setting("engagedDistance", engagedDistance, 0, 5);
    offMeshDistance = setting("offMeshDistance", offMeshDistance, 0.1f, 1);
    agent_ = object().getComponent<gm::NavMeshAgent>();
    const gm::TypeInfo* type = gm::TypeInfo::find(chaseBehaviour);
    chase_ = type ? object().getComponent(*type) : nullptr;
    const gm::FieldInfo* field = chase_ ? chase_->type().field("startmoving") : nullptr;
    // An unknown type name, a missing component or a field that is not a bool leaves this null;
    // chasing() then answers false and only the mesh test can move the zombie.
    startMoving_ = field && field->kind == gm::ValueKind::Bool ? field : nullptr;
    restartCount();
}

void StuckZombieRecovery::onEnable() {
    // Spread by the component's handle rather than by a draw: drawing would shift every later draw
    // of the run's seeded chance.
    const double phase = static_cast<double>(handleId().index % kCheckPhases) / kCheckPhases * kCheckSeconds;
    // Handle index 73 gives 73 % 50 = 23, so the first check comes after 0.46 s and the others a
    // second apart.
    invokeRepeating(kCheckStuck, phase, kCheckSeconds);
}

void StuckZombieRecovery::onDisable() {
    // Without this, enabling again would add a second repeating check.
    cancelInvoke(kCheckStuck);
}

void StuckZombieRecovery::CheckStuck() {
    if (object().compareTag(tag::DeadGhoul)) return;
    if (offMesh()) {
        recover(true);
    } else if (stuckChasing()) {
        recover(false);
    }
}

bool StuckZombieRecovery::offMesh() const {
    const gm::NavMesh* mesh = builtMesh(host());
    if (!mesh) return false;
    const gm::NavMeshAgent* agent = agent_.get();
    // An agent that is switched off is not asked; then only the distance to the mesh decides.
    if (agent && agent->isActiveAndEnabled() && !agent->isOnNavMesh()) return true;
    return !mesh->nearestPoint(transform().position(), offMeshDistance);
}

bool StuckZombieRecovery::chasing() const {
    const gm::Component* chase = chase_.get();
    if (!chase || !startMoving_ || !chase->isActiveAndEnabled()) return false;
    const gm::Value moving = startMoving_->get(*chase);
    const bool* set = moving.as<bool>();
    return set && *set;
}

bool StuckZombieRecovery::stuckChasing() {
    const gm::SceneObject* player = GetReferences::Player.get();
    if (!player || !chasing()) {
        restartCount();
        return false;
    }
    const float distance = glm::distance(transform().position(), player->transform().position());
    // With nearest_ at 12, a distance of 11.6 is no progress and 11.4 is. Small gains leave
    // nearest_ alone, so they add up: 11.8, 11.6, 11.4 clears the count at the third check. Within
    // engagedDistance nearest_ follows the distance even when it grows.
    if (nearest_ < 0 || distance <= engagedDistance || distance < nearest_ - kProgress) {
        nearest_ = distance;
        stuckFor_ = 0;
        return false;
    }
    stuckFor_ += kCheckSeconds;
    // With 15 s, the fifteenth check without progress answers true. The count stays as it is, so
    // when recover finds no place the next check can ask again.
    return stuckFor_ >= stuckSeconds;
}

void StuckZombieRecovery::restartCount() {
    // No distance is negative, so -1 marks that none is recorded; the next check while chasing
    // stores one.
    nearest_ = -1;
    stuckFor_ = 0;
}

void StuckZombieRecovery::recover(bool wasOffMesh) {
    const gm::NavMesh* mesh = builtMesh(host());
    const glm::vec3 from = transform().position();
    const gm::Component* best = nullptr;
    float bestSquared = std::numeric_limits<float>::infinity();
    for (const gm::Component* spawner : game::SpawnPoints::all()) {
        // The list covers the spawners of every host, so those of other hosts are passed over.
        if (&spawner->host() != &host()) continue;
        const glm::vec3 at = spawner->transform().position();
        const glm::vec3 offset = at - from;
        const float squared = glm::dot(offset, offset);
        // Squared distances sort like distances and need no root: spawners 10 m and 6 m away
        // compare as 100 and 36. Testing distance first spares farther spawners the screen and
        // mesh tests.
        if (squared >= bestSquared || game::onScreen(host(), at)) continue;
        // With no mesh built, distance and screen alone decide.
        if (mesh && !mesh->nearestPoint(at, kSpawnPointOnMesh)) continue;
        best = spawner;
        bestSquared = squared;
    }
    if (!best) return;  // every spawn point in sight: a later check tries again

    const glm::vec3 to = best->transform().position();
    gm::NavMeshAgent* agent = agent_.get();
    // The position is set directly only when there is no active agent or its warp fails.
    if (!agent || !agent->isActiveAndEnabled() || !agent->warp(to)) transform().setPosition(to);
    // The old nearest_ would otherwise count against the zombie on its longer way back to the
    // player.
    restartCount();
    ++recoveries;
    const std::string why = wasOffMesh ? std::string("was off the navigation mesh")
                                       : "came no closer for " + game::shortestDecimal(stuckSeconds) + " s";
    host().log().info("Zombie \"" + object().path() + "\" " + why + ": moved to spawn point \"" +
                      best->object().path() + "\"");
}
