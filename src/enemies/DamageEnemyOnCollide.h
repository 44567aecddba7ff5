#pragma once
// A physical shot's add-on that hurts a live zombie (a collider tagged "Ghoul") entering its trigger
// volume: Damage comes off the zombie's health through its health setter, so a result of 0 or below
// runs the death reaction and no hurt reaction runs. A hit that will kill (health strictly below
// Damage) first pins the zombie (every axis frozen, gravity off) and stops pushing the shot.

#include "host/core/Register.h"

class DamageEnemyOnCollide : public gm::Component {
    GM_COMPONENT(DamageEnemyOnCollide)
public:
    float Damage = 0;    // level data: health points per entry (>= 0; less counts as 0)
    bool Tesla = false;  // level data: marks the tesla shot; the damage is the same

protected:
    void onTriggerEnter(gm::Collider& other) override;
};
