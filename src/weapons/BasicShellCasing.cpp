/*
 * Runs the base class's impact handling first, then plays the casing's sound and destroys its
 * object, provided an audio source and a sound name are both present.
 */
#include "weapons/BasicShellCasing.h"

#include "host/audio/AudioSource.h"
#include "host/core/Host.h"

GM_REGISTER(BasicShellCasing, "BasicShellCasing", UltraReal::WeaponSystem::UltraRealShellCasingBase) {
    t.field<&BasicShellCasing::_collisionSound>("_collisionSound");
}

void BasicShellCasing::OnImpact(const gm::Collision& collision) {
    UltraRealShellCasingBase::OnImpact(collision);
    gm::AudioSource* source = CachedAudioSource();
    if (!source || _collisionSound.name.empty()) return;
    source->playOneShot(_collisionSound);
    host().destroy(&object());
}
