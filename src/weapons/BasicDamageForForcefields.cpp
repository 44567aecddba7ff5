/*
 * Lets an object be shot down: a hit updates the health shown in its 3D text and plays a sound,
 * and death plays another sound and destroys the object. OnStart finds the audio source that both
 * sounds use. Each override runs its base version first.
 */
#include "weapons/BasicDamageForForcefields.h"

#include "core/NumberText.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/ui/Text3D.h"

GM_REGISTER(BasicDamageForForcefields, "BasicDamageForForcefields",
            UltraReal::WeaponSystem::UltraRealDamageBase) {
    t.field<&BasicDamageForForcefields::health>("health");
    t.field<&BasicDamageForForcefields::tutorial>("tutorial");
    t.field<&BasicDamageForForcefields::forcefield>("forcefield");
    t.field<&BasicDamageForForcefields::_damagedSound>("_damagedSound");
    t.field<&BasicDamageForForcefields::_deathSound>("_deathSound");
    t.field<&BasicDamageForForcefields::_audioSource>("_audioSource");
    t.method<&BasicDamageForForcefields::CantDamage>("CantDamage");
    t.method<&BasicDamageForForcefields::CanDamage>("CanDamage");
}

void BasicDamageForForcefields::OnStart() {
    UltraRealDamageBase::OnStart();
    _audioSource = CachedAudioSource();
}

void BasicDamageForForcefields::OnDamaged(float damage) {
    UltraRealDamageBase::OnDamaged(damage);
    // Returning here skips the text and the hit sound below. A hit that leaves 260 goes back to
    // 300 without the display being rewritten.
    if (tutorial && forcefield) {
        setHealth(kTutorialHealth);
        return;
    }
    if (gm::SceneObject* display = health.get())
        if (auto* text = display->getComponent<gm::Text3D>()) text->setText(game::shortestDecimal(Health()));
    playOnce(_damagedSound);
}

void BasicDamageForForcefields::OnDeath() {
    UltraRealDamageBase::OnDeath();
    playOnce(_deathSound);
    host().destroy(&object());
}

void BasicDamageForForcefields::playOnce(const gm::AssetRef& sound) {
    // A missing source or an unnamed sound makes this do nothing, so both are optional.
    gm::AudioSource* source = _audioSource.get();
    if (source && !sound.name.empty()) source->playOneShot(sound);
}
