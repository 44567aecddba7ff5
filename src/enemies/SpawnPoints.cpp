/*
 * Holds what the spawners share: the checked interval, the copying of a template, the screen test,
 * the move to a candidate and one list of enabled spawners. Spawners enter the list when enabled
 * and leave it when disabled, and StuckZombieRecovery searches it for a place to put a zombie. The
 * list holds plain pointers and owns nothing, so a spawner must leave it before it is destroyed.
 */
#include "enemies/SpawnPoints.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/NumberText.h"
#include "host/core/Host.h"
#include "host/level/Template.h"
#include "host/render/Camera.h"

namespace game {

namespace {
std::vector<gm::Component*>& spawners() {
    static std::vector<gm::Component*> list;
    return list;
}
}  // namespace

double spawnInterval(const gm::Component& spawner, float asked, bool& reported) {
    constexpr float kShortest = 0.02f;
    // 0.5 is used as it is; 0.01, NaN and infinity all give 0.02.
    if (std::isfinite(asked) && asked >= kShortest) return asked;
    if (!reported)
        spawner.host().log().error(spawner.type().name() + " on \"" + spawner.object().path() +
                                   "\": timeBetweenSpawns " + shortestDecimal(asked) +
                                   " is below 0.02 s; using 0.02");
    reported = true;
    return kShortest;
}

void spawnCopy(const gm::Component& spawner, const gm::TemplateRef& zombie, bool& reported) {
    if (!zombie) {
        if (!reported)
            spawner.host().log().error(spawner.type().name() + " on \"" + spawner.object().path() +
                                       "\" has no SpawnThis template");
        reported = true;
        return;
    }
    const gm::Transform& at = spawner.transform();
    zombie->instantiate(spawner.host(), at.position(), at.rotation());
}

bool onScreen(const gm::Host& host, glm::vec3 world) {
    const gm::Camera* camera = gm::Camera::main(host);
    if (!camera) return false;
    const glm::vec3 v = camera->worldToViewportPoint(world);
    // The z test is needed because a point behind the camera can still project to x and y between
    // 0 and 1.
    return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0;
}

void moveToCandidate(const gm::ObjectRef& moved, std::int32_t drawn, const gm::ObjectRef& first,
                     const gm::ObjectRef& second, const gm::ObjectRef& third, const gm::ObjectRef& fourth) {
    const gm::ObjectRef* candidates[] = {&first, &second, &third, &fourth};
    // Must come before the array is indexed: 4 reads candidates[3], the last entry.
    if (drawn < 1 || drawn > 4) return;
    gm::SceneObject* target = moved.get();
    const gm::SceneObject* to = candidates[drawn - 1]->get();
    if (target && to) target->transform().setPosition(to->transform().position());
}

void SpawnPoints::add(gm::Component& spawner) {
    std::vector<gm::Component*>& list = spawners();
    if (std::find(list.begin(), list.end(), &spawner) == list.end()) list.push_back(&spawner);
}

void SpawnPoints::remove(gm::Component& spawner) {
    std::erase(spawners(), &spawner);
}

// The span looks into the live vector, so finish with it before a spawner is added or removed.
std::span<gm::Component* const> SpawnPoints::all() {
    return spawners();
}

}  // namespace game
