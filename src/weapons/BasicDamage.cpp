#include "weapons/BasicDamage.h"

#include <string>
#include <string_view>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "core/NumberText.h"
#include "core/Score.h"
#include "host/ai/NavMovementController.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/RigidBody.h"
#include "host/ui/Text.h"

GM_REGISTER(BasicDamage, "BasicDamage", UltraReal::WeaponSystem::UltraRealDamageBase) {
    t.field<&BasicDamage::animator>("animator");
    t.field<&BasicDamage::Navmesh>("Navmesh");
    t.field<&BasicDamage::isfireghoul>("isfireghoul");
    t.field<&BasicDamage::isslimeghoul>("isslimeghoul");
    t.field<&BasicDamage::isghoul>("isghoul");
    t.field<&BasicDamage::crawler>("crawler");
    t.field<&BasicDamage::instantkill>("instantkill");
    t.field<&BasicDamage::perkdropped>("perkdropped");
    t.field<&BasicDamage::ScoreInt>("ScoreInt");
    t.field<&BasicDamage::MoneyDrop>("MoneyDrop");
    t.field<&BasicDamage::HealthPack>("HealthPack");
    t.field<&BasicDamage::SlowTimePerkObject>("SlowTimePerkObject");
    t.field<&BasicDamage::BoomPerkObject>("BoomPerkObject");
    t.field<&BasicDamage::InstantKillPerkObject>("InstantKillPerkObject");
    t.field<&BasicDamage::DoublePointsPerkObject>("DoublePointsPerkObject");
    t.field<&BasicDamage::RandomValue>("RandomValue");
    t.field<&BasicDamage::targetshealth>("targetshealth");
    t.field<&BasicDamage::Ghoul>("Ghoul");
    t.field<&BasicDamage::_damagedSound>("_damagedSound");
    t.field<&BasicDamage::_attackSound>("_attackSound");
    t.field<&BasicDamage::_deathSound>("_deathSound");
    t.field<&BasicDamage::_audioSource>("_audioSource");
    t.field<&BasicDamage::AnimationPlaying>("AnimationPlaying");
    t.method<&BasicDamage::DamageFinished>("DamageFinished");
    t.method<&BasicDamage::attacksound>("attacksound");
}

namespace {

constexpr double kStaggerSeconds = 1;  // game seconds
constexpr double kCorpseSeconds = 20;  // game seconds a body lies before it is removed

// The zombie's battle behaviour and attacks belong to the AI and attack code. They are found by their
// registered names, and a zombie without them (or a build without them) simply skips these steps.
constexpr std::string_view kBattleBehavior = "BattleBehavior";
// Everything on a zombie that can hurt the player: all of them stop at death, so a body never strikes.
constexpr std::string_view kAttackers[] = {"AttackScript", "NewAttackScript", "AttackScriptLargeRadius",
                                           "DamagePlayer", "AttackController"};

void disable(gm::Component* component) {
    if (component) component->setEnabled(false);
}

void setStartMoving(const gm::SceneObject& zombie, bool moving) {
    gm::Component* battle = zombie.getComponent(kBattleBehavior);
    if (!battle) return;
    if (const gm::FieldInfo* field = battle->type().field("startmoving")) field->set(*battle, moving);
}

gm::Text* hudText() {
    gm::SceneObject* hud = GetReferences::TargetHealth.get();
    return hud ? hud->getComponent<gm::Text>() : nullptr;
}

}  // namespace

void BasicDamage::onStart() {
    perkdropped = false;
    animator = CachedAnimator();
    if (gm::Animator* a = animator.get()) a->setBool("death", false);
    Ghoul = &object();
    Navmesh = object().getComponent<gm::NavMeshAgent>();
    targetshealth = hudText();
    ScoreInt = GetReferences::Score;
    setHealthByKind();
    if (instantkill) setHealth(1);
    host().send(GetReferences::TheCanvas.get(), msg::CountOnSpawn);
}

void BasicDamage::onUpdate() {
    // Both power-ups act in frames of play only. With the clock stopped (paused, or the run over) a
    // blast would otherwise kill and credit every zombie again in every frame, for as long as the
    // stop lasts; the effect goes on once time does.
    if (host().clock().deltaTime() <= 0) return;
    if (GetReferences::isOn(GetReferences::InstantKill)) {
        instantkill = true;
        setHealth(1);
    } else if (instantkill && Health() == 1) {
        // Back to full health for the score as it is now; a zombie hurt before the power-up, or
        // healed past 1 since, is left as it is.
        setHealthByKind();
        instantkill = false;
    }
    if (GetReferences::isOn(GetReferences::Boom)) OnDeath();
}

void BasicDamage::setHealthByKind() {
    const gm::SceneObject* keeper = ScoreInt.get();
    const HighScore::Score* score = keeper ? keeper->getComponent<HighScore::Score>() : nullptr;
    const std::int32_t bonus = (score ? score->score : 0) / 400;
    if (isfireghoul) setHealth(static_cast<float>(10 + bonus));
    if (isghoul) setHealth(static_cast<float>(5 + bonus));
    if (isslimeghoul) setHealth(static_cast<float>(15 + bonus));
}

void BasicDamage::OnDamaged(float damage) {
    UltraRealDamageBase::OnDamaged(damage);
    const float health = Health();
    if (damage > 1 && !AnimationPlaying && health < 20 && health != 0) {
        AnimationPlaying = true;
        setStartMoving(object(), false);
        invoke(msg::DamageFinished, kStaggerSeconds);
        if (gm::Animator* a = animator.get()) a->play("damage");
    }
    targetshealth = hudText();
    if (gm::Text* text = targetshealth.get()) text->setText(game::shortestDecimal(health));
    if (health > 2) playOnce(_damagedSound);
}

void BasicDamage::DamageFinished() {
    setStartMoving(object(), true);
    AnimationPlaying = false;
}

void BasicDamage::attacksound() {
    if (Health() > 2) playOnce(_attackSound);
}

void BasicDamage::OnDeath() {
    UltraRealDamageBase::OnDeath();
    gm::SceneObject& body = object();
    if (crawler) {
        for (gm::SceneObject* child : body.children()) {
            if (child->name() != "Darkness") continue;
            child->setActive(true);
            child->setParent(nullptr, true);
        }
        host().destroy(&body);
    } else {
        if (gm::Animator* a = animator.get()) {
            // The parameter for animation sets whose rules react to it, the state itself otherwise;
            // a body hit again (or caught by the blast every frame) does not start falling anew.
            a->setBool("death", true);
            if (a->currentState() != "death") a->play("death");
        }
        host().destroy(&body, kCorpseSeconds);
    }
    shutDown();
    playOnce(_deathSound);
    rollForDrop();
    creditKill();
    body.setTag(std::string(tag::DeadGhoul));
    host().send(GetReferences::TheCanvas.get(), msg::CountOnDeath);
}

void BasicDamage::shutDown() {
    gm::SceneObject& body = object();
    disable(body.getComponent(kBattleBehavior));
    disable(Navmesh.get());
    disable(body.getComponent<gm::ai::NavMovementController>());
    gm::RigidBody* rigidBody = CachedRigidbody();
    if (rigidBody) rigidBody->isKinematic = true;
    disable(body.getComponent<gm::CapsuleCollider>());
    if (rigidBody) {
        rigidBody->constraints |= gm::kFreezeRotation;
        rigidBody->useGravity = false;
    }
    for (gm::Component* component : body.components())
        for (std::string_view attacker : kAttackers)
            if (component->type().name() == attacker) disable(component);
}

// Each power-up drops with a chance of 1 in 60; money and the health pack with 1 in 4 each while
// the chainsaw is held, 1 in 10 each otherwise.
void BasicDamage::rollForDrop() {
    gm::Chance& chance = host().chance();
    RandomValue = chance.range(40, 99);
    const std::int32_t b =
        GetReferences::isOn(GetReferences::ChainSaw) ? chance.range(1, 2) : chance.range(1, 5);
    host().log().info(std::to_string(b));
    if (perkdropped) return;
    switch (RandomValue) {
        case 96:
            activateDrop(SlowTimePerkObject);
            break;
        case 97:
            activateDrop(BoomPerkObject);
            break;
        case 98:
            activateDrop(InstantKillPerkObject);
            break;
        case 99:
            activateDrop(DoublePointsPerkObject);
            break;
        default:
            if (RandomValue > 69) break;
            if (b == 2) activateDrop(MoneyDrop);
            if (b == 1) activateDrop(HealthPack);
    }
}

void BasicDamage::activateDrop(const gm::ObjectRef& ref) {
    gm::SceneObject* drop = ref.get();
    if (!drop) return;
    // A pickup carried inside the zombie would go with the body; it stays where it fell instead.
    if (drop->isChildOf(object())) drop->setParent(nullptr, true);
    drop->setActive(true);
    perkdropped = true;
}

void BasicDamage::creditKill() {
    gm::SceneObject* keeper = ScoreInt.get();
    auto credit = [&](gm::Name plain, gm::Name doubled) {
        if (gm::Animator* a = animator.get()) a->applyRootMotion = true;
        host().send(keeper, GetReferences::isOn(GetReferences::DoublePoints) ? doubled : plain);
    };
    if (isslimeghoul) credit(msg::React2, msg::DoublePoints2);
    if (isfireghoul) credit(msg::React1, msg::DoublePoints1);
    if (!isslimeghoul && !isfireghoul) credit(msg::React, msg::DoublePoints);
}

void BasicDamage::playOnce(const gm::AssetRef& sound) {
    gm::AudioSource* source = _audioSource.get();
    if (source && !sound.name.empty()) source->playOneShot(sound);
}
