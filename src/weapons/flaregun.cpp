/*
 * Runs the flare gun's cycle on top of BasicLauncher. Fire turns a held trigger into single pulls,
 * then calls Shoot or, with nothing loaded, MissFire; Reload moves one flare from the spare count
 * to the loaded one. A playing clip blocks both, and a shot or a reload sets the inherited
 * reloading flag and schedules ResetMotionPivotPos.
 */
#include "weapons/flaregun.h"

#include <algorithm>

#include "core/Messages.h"
#include "host/anim/Animation.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/level/Template.h"
#include "host/physics/RigidBody.h"

namespace {

const std::string kShoot = "Shoot";
const std::string kReload = "Reload";
const std::string kNoAmmo = "noAmmo";

// Seconds the guns count as busy after a shot, as for every other gun.
constexpr double kShotBusySeconds = 0.375;

}  // namespace

flaregun::flaregun() {
    // The flare gun's own starting counts: none loaded, three spare (level data may say otherwise).
    _ammoCount = 0;
    ExtraAmmo = 3;
    _magazineSize = 1;
}

void flaregun::OnStart() {
    // The launcher fills its magazine to size at start; the flare gun starts with what the level
    // data loaded instead.
    const std::int32_t loaded = _ammoCount;
    BasicLauncher::OnStart();
    _ammoCount = loaded;
    clips_ = object().getComponent<gm::Animation>();
    if (!clips_)
        host().log().error(
            "flaregun on '" + object().name() +
            "': no Animation on the object; it fires without its Shoot, Reload and noAmmo clips");
    showCounts();
}

bool flaregun::clipPlaying() const {
    const gm::Animation* clips = clips_.get();
    // A gun without an Animation counts as not playing, so it can still fire and reload.
    return clips && clips->isPlaying();
}

void flaregun::Fire() {
    const std::uint64_t frame = host().clock().frameCount();
    // A call in the same frame as the last one or in the next belongs to the same pull: after a
    // call in frame 100, one in 101 is held on and one in 102 is a new pull. Testing pulled_ first
    // keeps the initial lastPullFrame_ of 0 from passing for a real call in frames 0 and 1.
    const bool heldOn = pulled_ && (frame == lastPullFrame_ || frame == lastPullFrame_ + 1);
    pulled_ = true;
    // Recorded even when the call is then refused, so a trigger held through a clip does not fire
    // as the clip ends.
    lastPullFrame_ = frame;
    if (heldOn || clipPlaying()) return;
    if (_ammoCount <= 0) {
        if (gm::Animation* clips = clips_.get()) clips->play(kNoAmmo);
        MissFire();
        return;
    }
    Shoot();
}

void flaregun::Shoot() {
    _ammoCount = std::max(_ammoCount - 1, 0);
    if (gm::Animation* clips = clips_.get()) clips->crossFadeByName(kShoot);
    if (_audioSource && !flareShotSound.name.empty()) _audioSource->playOneShot(flareShotSound);
    reloading = true;
    invoke(msg::ResetMotionPivotPos, kShotBusySeconds);
    showCounts();

    const gm::SceneObject* barrel = _muzzleTransform.get();
    if (!barrel) return;
    const gm::Transform& end = barrel->transform();
    if (_ammo) {
        if (gm::SceneObject* flare = _ammo->instantiate(host(), end.position(), end.rotation())) {
            gm::RigidBody* body = flare->getComponent<gm::RigidBody>();
            // The launch force needs a body to act on, so a flare template without one gets it
            // here.
            if (!body) body = flare->addComponent<gm::RigidBody>();
            body->addForce(end.forward() * static_cast<float>(bulletSpeed));
        }
    }
    if (muzzleParticles) muzzleParticles->instantiate(host(), end.position(), end.rotation());
}

void flaregun::Reload() {
    if (clipPlaying() || ExtraAmmo < 1 || _ammoCount != 0) return;
    // As with every gun, a reload leaves the sights: the weapon controls show the hip view again.
    if (gm::Component* controls = object().getComponent("BasicInputExample"))
        host().call(*controls, msg::LookDownIronSigns);
    if (_audioSource && !_reloadSound.name.empty()) _audioSource->playOneShot(_reloadSound);
    // With 0 loaded and 3 spare this leaves 1 and 2; the next call is refused until that flare is
    // fired.
    --ExtraAmmo;
    ++_ammoCount;
    if (gm::Animation* clips = clips_.get()) clips->crossFadeByName(kReload);
    reloading = true;
    invoke(msg::ResetMotionPivotPos, _reloadDelay);
    showCounts();
}

GM_REGISTER(flaregun, "flaregun", BasicLauncher) {
    t.field<&flaregun::_ammo>("flareBullet");
    t.field<&flaregun::_muzzleTransform>("barrelEnd");
    t.field<&flaregun::muzzleParticles>("muzzleParticles");
    t.field<&flaregun::flareShotSound>("flareShotSound");
    t.field<&flaregun::_missfireSound>("noAmmoSound");
    t.field<&flaregun::_reloadSound>("reloadSound");
    t.field<&flaregun::bulletSpeed>("bulletSpeed");
    t.field<&flaregun::ExtraAmmo>("spareRounds");
    t.field<&flaregun::_ammoCount>("currentRound");
    // Calling Shoot by name skips the pull, clip and ammunition checks, which are in Fire.
    t.method<&flaregun::Shoot>("Shoot");
}
