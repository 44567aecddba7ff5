#pragma once
// The player and zombies for the attack tests: a player object "Player" (tag "Player") carrying
// Health, with its camera object "PlayerController" beneath it and a capsule for trigger events; the
// registry's Player slot pointing at it; zombies at the origin facing +z with the parts an attacker
// uses (animator, body with the templates' rotation freeze, voice, damage receiver); silent audio.

#include <algorithm>
#include <memory>
#include <string>

#include "core/GetReferences.h"
#include "fixtures/HostFixture.h"
#include "host/anim/Animator.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/RigidBody.h"
#include "player/Health.h"
#include "weapons/BasicDamage.h"

namespace gm::test {

enum ZombieKind : unsigned { kNoKind = 0, kGhoul = 1, kFire = 2, kSlime = 4 };

class AttackFixture : public HostFixture {
protected:
    AttackFixture() {
        AudioOptions options;
        options.headless = true;
        audio_ = std::make_unique<Audio>(host(), std::move(options));
        player = &make("Player");
        player->setTag("Player");
        health = &add<Health>(*player);
        playerCollider = &add<CapsuleCollider>(*player);
        playerController = &make("PlayerController", player);
        GetReferences::Player = player;
        GetReferences::TheCanvas = &make("Canvas");
    }
    ~AttackFixture() override {
        GetReferences::Player = {};
        GetReferences::TheCanvas = {};
        audio_.reset();
    }

    // Health and armour as a test wants them; armour 0 with the break already counted, so blows
    // reach health at once.
    void playerHas(std::int32_t current, std::int32_t armour) {
        health->curHealth = current;
        health->armor = armour;
        health->armorbroke = armour > 0 ? 0 : 2;
    }
    void playerAt(glm::vec3 position) { player->transform().setPosition(position); }

    // A live zombie of that kind at the origin facing +z, its first frame not run yet.
    SceneObject& zombie(unsigned kind = kGhoul, const std::string& name = "Zombie") {
        SceneObject& o = make(name);
        o.setTag("Ghoul");
        animator = &add<Animator>(o);
        body = &add<RigidBody>(o);
        body->isKinematic = true;
        body->constraints = kFreezeRotation;  // as the zombie templates have it
        voice = &add<AudioSource>(o);
        voice->playOnAwake = false;
        damage = &add<BasicDamage>(o);
        damage->isghoul = (kind & kGhoul) != 0;
        damage->isfireghoul = (kind & kFire) != 0;
        damage->isslimeghoul = (kind & kSlime) != 0;
        damage->_health = 10;  // a zombie without a kind flag keeps this
        damage->_audioSource = voice;
        damage->_attackSound = {"sound", "zombie_attack"};
        return o;
    }
    // The same kind flags on an attacker.
    template <class A>
    A& attacker(SceneObject& o, unsigned kind = kGhoul) {
        A& a = add<A>(o);
        a.isghoul = (kind & kGhoul) != 0;
        a.isfireghoul = (kind & kFire) != 0;
        a.isslimeghoul = (kind & kSlime) != 0;
        return a;
    }

    int attackSounds() const {
        return static_cast<int>(
            std::count_if(audio_->played().begin(), audio_->played().end(),
                          [](const Audio::Played& p) { return p.clip == "zombie_attack"; }));
    }
    int infosSaying(const std::string& text) const {
        return static_cast<int>(countLogged(LogLevel::Info, text));
    }

    SceneObject* player = nullptr;
    SceneObject* playerController = nullptr;
    Health* health = nullptr;
    CapsuleCollider* playerCollider = nullptr;
    // The parts of the last zombie made.
    Animator* animator = nullptr;
    RigidBody* body = nullptr;
    AudioSource* voice = nullptr;
    BasicDamage* damage = nullptr;

private:
    std::unique_ptr<Audio> audio_;
};

}  // namespace gm::test
