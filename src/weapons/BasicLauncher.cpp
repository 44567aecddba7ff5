/*
 * Runs one gun's magazine, reserves, shot timing and ammunition counter. Fire spends a round or
 * clicks, sets the time of the next permitted shot and, when the gun is not busy, goes on to try a
 * reload. Both reloads check that the magazine wants rounds, that their reserve has some and that
 * the player stands still, then share reloadFrom. The reloading flag is raised with a shot or
 * reload animation and lowered by the delayed ResetMotionPivotPos. Which reserve and which text
 * apply depends on whether a heavy gun is in hand.
 */
#include "weapons/BasicLauncher.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <string>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/core/Register.h"
#include "host/physics/CharacterController.h"
#include "host/ui/Text.h"
#include "weapons/base/UltraRealAmmoBase.h"

using UltraReal::WeaponSystem::UltraRealAmmoBase;

namespace {

// Also the time for which a shot holds off the automatic reload, because the call scheduled with
// it clears the reloading flag.
constexpr float kShotAnimationSeconds = 0.375f;
constexpr float kSpreadDegrees = 2;
constexpr std::int32_t kMostRoundsToBuyAt = 997;  // a purchase above this adds nothing
constexpr std::int32_t kFullReserve = 999;        // the booths offer rounds below this

// The magazine count at which an ordinary reload is not needed, by the gun in hand.
struct FullAt {
    // A reference to the registry slot, not a copy of its content, so the test sees whichever gun
    // the slot holds at the time of the call.
    const gm::ObjectRef& gun;
    std::int32_t rounds;
};
// These counts stand apart from each gun's _magazineSize and must agree with it. A reload fills to
// _magazineSize, so a gun whose size differs from its entry would still seem to want rounds when
// full.
const FullAt kOrdinaryFull[] = {
    {GetReferences::M9, 17},        {GetReferences::SR9, 17},     {GetReferences::Deagle, 9},
    {GetReferences::SMG, 15},       {GetReferences::Sniper, 5},   {GetReferences::M4, 30},
    {GetReferences::AK47, 30},      {GetReferences::FlareGun, 1}, {GetReferences::UMP, 32},
    {GetReferences::PlasmaGun, 20},
};
const FullAt kHeavyFull[] = {{GetReferences::RPG, 1}, {GetReferences::PizzaGun, 1}};

// True when a gun of the table is on and the count differs from its entry. The test is "not equal"
// rather than "less", so an overfilled magazine, say 25 in a 20-round gun, counts as wanting
// rounds too. With no gun of the table on, the answer is false and the reload is refused.
template <std::size_t N>
bool magazineWantsRounds(const FullAt (&table)[N], std::int32_t magazine) {
    return std::any_of(std::begin(table), std::end(table),
                       [&](const FullAt& f) { return GetReferences::isOn(f.gun) && magazine != f.rounds; });
}

bool heavyGunHeld() {
    return GetReferences::isOn(GetReferences::RPG) || GetReferences::isOn(GetReferences::PizzaGun);
}

void showText(const gm::Ref<gm::Text>& text, bool shown) {
    if (gm::Text* t = text.get()) t->object().setActive(shown);
}

// Puts `what` at the world position of `place`, when both exist.
void moveTo(const gm::ObjectRef& what, const gm::ObjectRef& place) {
    if (what && place) what->transform().setPosition(place->transform().position());
}

}  // namespace

float BasicLauncher::now() const {
    return static_cast<float>(host().clock().time());
}

// Writes the magazine first and the reserve second, so 17 loaded and 120 spare reads "17|120".
void BasicLauncher::showCount(const gm::Ref<gm::Text>& text, std::int32_t reserve) const {
    if (gm::Text* t = text.get()) t->setText(std::to_string(_ammoCount) + "|" + std::to_string(reserve));
}

void BasicLauncher::OnStart() {
    UltraRealLauncherBase::OnStart();
    // Lets the first pull fire at once. The first magazine on the next line is a gift: it is not
    // taken from the reserve.
    _nextShotTime = now();
    _ammoCount = _magazineSize;
    showCount(heavyammotext, HeavyExtraAmmo);
    showCount(ammotext, ExtraAmmo);
    // A gun without a source gets one of its own, so shots, clicks and reloads can be heard. It
    // must not play on awake, as sounds are sent to it one at a time.
    if (!_audioSource) {
        gm::AudioSource* source = object().addComponent<gm::AudioSource>();
        source->playOnAwake = false;
        _audioSource = source;
    }
    started_ = true;
    showCounts();
}

void BasicLauncher::OnEnabled() {
    UltraRealLauncherBase::OnEnabled();
    // Before its first frame the magazine is still empty: OnStart shows the counts then.
    if (started_) showCounts();
}

// Hides both texts, whichever the gun was using. Where two guns share a text, the old gun must be
// disabled before the new one is enabled, or it hides the count the new one has just shown.
void BasicLauncher::OnDisabled() {
    UltraRealLauncherBase::OnDisabled();
    showText(heavyammotext, false);
    showText(ammotext, false);
}

// Asks which object this launcher sits on, whereas heavyGunHeld asks which gun is on. The answer
// therefore stays right for a gun that is not in hand.
bool BasicLauncher::isHeavy() const {
    return &object() == GetReferences::RPG.get() || &object() == GetReferences::PizzaGun.get();
}

void BasicLauncher::showCounts() {
    const gm::Ref<gm::Text>& own = isHeavy() ? heavyammotext : ammotext;
    // The other text is hidden before the own one is shown, so the own text ends up visible even
    // if both fields name the same one.
    showText(isHeavy() ? ammotext : heavyammotext, false);
    showText(own, true);
    showCount(own, isHeavy() ? HeavyExtraAmmo : ExtraAmmo);
}

// Pins the pivot to its placeholder at every physics step, so whatever moved it in between does
// not add up. Without both objects the pivot is left alone.
void BasicLauncher::onFixedUpdate() {
    if (!MotionPivot || !PlaceHolder) return;
    MotionPivot->transform().setPosition(PlaceHolder->transform().position());
    MotionPivot->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
}

void BasicLauncher::Fire() {
    const float time = now();
    // Times are 32-bit, so "now + delay" may round up by a step; a pull one step short of the end
    // of the delay counts as on time, or a shot due at 5.10 could wait for the next frame.
    if (std::nextafter(time, std::numeric_limits<float>::infinity()) < _nextShotTime) return;
    // A pull without a round or without an ammunition asset only clicks. A missing muzzle is
    // different: nothing is spawned, yet the round is spent and the shot animation plays.
    if (_ammoCount >= 1 && _ammo) {
        if (gm::SceneObject* muzzle = _muzzleTransform.get()) {
            gm::Transform* ejector = _ejectorTransform ? &_ejectorTransform->transform() : nullptr;
            UltraRealAmmoBase::SpawnAmmo(host(), _ammo, &muzzle->transform(), ejector, _ejectorForce,
                                         _ejectorTorque, isSniper ? 0.0f : kSpreadDegrees,
                                         _audioSource.get());
            if (isSniper) host().log().info("Apply no spread");
        }
        --_ammoCount;
        if (gm::Animator* animator = _animator.get()) {
            // Marks the gun busy so that this same pull does not run on into a reload. With a shot
            // delay of 0.1 s, pulls at 0.1, 0.2 and 0.3 s after the last round only click; the
            // first pull after 0.375 s reloads.
            reloading = true;
            animator->play("Fire");
        }
        invoke(msg::ResetMotionPivotPos, kShotAnimationSeconds);
        invoke(msg::ResetRotation, kShotAnimationSeconds);
        UltraRealLauncherBase::Fire();
        if (heavyGunHeld()) {
            showCount(heavyammotext, HeavyExtraAmmo);
        } else {
            showCount(ammotext, ExtraAmmo);
        }
    } else {
        MissFire();
    }
    // Applies to clicks as well, which limits how fast an empty gun can click. It must come before
    // the reload attempt: reloadFrom writes its own, reload-long block to the same field, and
    // setting this afterwards would overwrite it.
    _nextShotTime = time + _shotDelay;
    // Unless a shot or a reload keeps the guns busy, every pull also tries a reload: this is how an
    // empty gun (or one without ammunition) reloads.
    if (!reloading) ReloadActive();
}

void BasicLauncher::MissFire() {
    if (_audioSource && !_missfireSound.name.empty()) _audioSource->playOneShot(_missfireSound);
}

// Goes by the gun in hand, not by this object, so the reserve used matches the text that Fire
// updates.
void BasicLauncher::ReloadActive() {
    if (heavyGunHeld()) {
        HeavyReload();
    } else {
        Reload();
    }
}

// Uses the length of the whole velocity, so movement in any direction from 1 unit per second up
// counts. Without a player or a character controller the player counts as standing still, and
// reloads are allowed.
bool BasicLauncher::playerMoving() {
    const gm::SceneObject* player = GetReferences::Player.get();
    const auto* body = player ? player->getComponent<gm::CharacterController>() : nullptr;
    return body && glm::length(body->velocity()) >= 1.0f;
}

void BasicLauncher::Reload() {
    // All refusals come before the first effect, so a refused reload makes no sound, leaves the
    // sights as they are and blocks no shots.
    if (!magazineWantsRounds(kOrdinaryFull, _ammoCount) || ExtraAmmo < 1) return;
    if (playerMoving()) return;
    UltraRealLauncherBase::Reload();
    // Leave the sights first: the weapon controls show the hip view and move the muzzle back.
    if (gm::Component* controls = object().getComponent("BasicInputExample"))
        host().call(*controls, msg::LookDownIronSigns);
    if (GetReferences::isOn(GetReferences::Sniper))
        host().send(GetReferences::Sniper.get(), msg::ReloadSniper, gm::kNoArgument, gm::Receiver::Optional);
    reloadFrom(ExtraAmmo);
    showCount(ammotext, ExtraAmmo);
}

// Follows the same order as Reload but draws on the heavy reserve, and it neither leaves the
// sights nor sends the sniper's message.
void BasicLauncher::HeavyReload() {
    if (!magazineWantsRounds(kHeavyFull, _ammoCount) || HeavyExtraAmmo < 1) return;
    if (playerMoving()) return;
    UltraRealLauncherBase::Reload();
    reloadFrom(HeavyExtraAmmo);
    showCount(heavyammotext, HeavyExtraAmmo);
}

// The part every reload shares: sound, animation, shot block and the refill from `reserve`.
void BasicLauncher::reloadFrom(std::int32_t& reserve) {
    if (_audioSource && !_reloadSound.name.empty()) _audioSource->playOneShot(_reloadSound);
    // Without an animator the reloading flag stays as it was and no pivot reset is scheduled. The
    // shot block below holds in either case.
    if (gm::Animator* animator = _animator.get()) {
        reloading = true;
        animator->play("Reload");
        invoke(msg::ResetRotation, _reloadDelay);
        invoke(msg::ResetMotionPivotPos, _reloadDelay);
    }
    // The magazine is refilled right away, not at the end of the animation. This time is what
    // keeps the new rounds from being fired before the reload is over.
    _nextShotTime = now() + _reloadDelay;
    // A reserve smaller than a magazine all goes in, on top of what is left (10 + 15 in a 20-round
    // gun makes 25); otherwise the magazine is filled to size and its leftover rounds go back.
    if (reserve < _magazineSize) {
        _ammoCount += reserve;
        reserve = 0;
    }
    // Skipped after the branch above for any magazine size over 0, since the reserve is then 0.
    // The leftover rounds must be added back before the count is overwritten: 5 left, 50 spare and
    // size 20 give 50 - 20 + 5 = 35 spare and 20 loaded, still 55 in all.
    if (reserve >= _magazineSize) {
        reserve = reserve - _magazineSize + _ammoCount;
        _ammoCount = _magazineSize;
    }
    reserve = std::max(reserve, 0);
}

// Changes nothing on the gun: it only tells the booth, by one of two messages, whether the reserve
// has room.
void BasicLauncher::CheckAmmo() {
    host().send(GetReferences::SmallAmmoBooth.get(),
                ExtraAmmo < kFullReserve ? msg::SmallAmmo : msg::AmmoIsFull);
}

void BasicLauncher::CheckHeavyAmmo() {
    host().send(GetReferences::HeavyAmmoBooth.get(),
                HeavyExtraAmmo < kFullReserve ? msg::HeavyAmmo : msg::AmmoIsFull);
}

void BasicLauncher::BuyAmmo() {
    // The limit is tested before the purchase and does not cap the result: 997 becomes 1117, and
    // the next purchase is ignored. The rounds go to the reserve, so the magazine still needs a
    // reload.
    if (ExtraAmmo > kMostRoundsToBuyAt) return;
    ExtraAmmo += 120;
    showCount(ammotext, ExtraAmmo);
}

void BasicLauncher::BuyHeavyAmmo() {
    if (HeavyExtraAmmo > kMostRoundsToBuyAt) return;
    HeavyExtraAmmo += 10;
    showCount(heavyammotext, HeavyExtraAmmo);
}

void BasicLauncher::Upgrade() {
    // A second upgrade does nothing. Only the ammunition asset changes; the magazine and the
    // reserves stay as they are.
    if (Upgraded) return;
    Upgraded = true;
    _ammo = upgradeammo;
}

void BasicLauncher::Overdrive() {
    // At most ten shots per second. A block already running keeps its old end, and the new delay
    // counts from the next accepted pull.
    _shotDelay = 0.1f;
}

void BasicLauncher::aimFrom(const gm::ObjectRef& muzzle, const gm::ObjectRef& ejector) {
    // The sniper switches which transform is its muzzle; every other gun moves its muzzle there.
    if (GetReferences::isOn(GetReferences::Sniper)) {
        // Takes the reference as it is, even an empty one, after which shots would spawn nothing.
        // Both muzzle fields must therefore be set on the sniper, while for other guns moveTo
        // ignores an empty place. The sniper's ejector is not moved.
        _muzzleTransform = muzzle;
        return;
    }
    moveTo(_muzzleTransform, muzzle);
    moveTo(_ejectorTransform, ejector);
}

void BasicLauncher::MoveMuzzle() {
    aimFrom(Muzzle2, Ejector2);
}

void BasicLauncher::MoveMuzzleBackToOrg() {
    aimFrom(MuzzlePlaceholder, EjectorPlaceholder);
}

// Has no sniper case: it moves whichever transform is the muzzle at that moment, and it leaves the
// ejector where it is.
void BasicLauncher::SetMuzzleToOrgOnEnable() {
    moveTo(_muzzleTransform, MuzzlePlaceholder);
}

void BasicLauncher::ResetRotation() {
    if (MotionPivot) MotionPivot->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
}

void BasicLauncher::ResetMotionPivotPos() {
    if (MotionPivot && PlaceHolder)
        MotionPivot->transform().setPositionAndRotation(PlaceHolder->transform().position(),
                                                        PlaceHolder->transform().rotation());
    // Outside the condition on purpose of the flag: a gun without a pivot or placeholder must also
    // become free to reload again.
    reloading = false;
}

// Copies in the opposite direction to ResetMotionPivotPos: the pivot's present pose is stored in
// the placeholder and becomes the pose later resets return to. Calling it while the pivot is
// displaced would store the displaced pose.
void BasicLauncher::start() {
    if (MotionPivot && PlaceHolder)
        PlaceHolder->transform().setPositionAndRotation(MotionPivot->transform().position(),
                                                        MotionPivot->transform().rotation());
}

GM_REGISTER(BasicLauncher, "BasicLauncher", UltraReal::WeaponSystem::UltraRealLauncherBase) {
    t.field<&BasicLauncher::ammotext>("ammotext");
    t.field<&BasicLauncher::heavyammotext>("heavyammotext");
    t.field<&BasicLauncher::upgradeammo>("upgradeammo");
    t.field<&BasicLauncher::MotionPivot>("MotionPivot");
    t.field<&BasicLauncher::PlaceHolder>("PlaceHolder");
    t.field<&BasicLauncher::Muzzle2>("Muzzle2");
    t.field<&BasicLauncher::MuzzlePlaceholder>("MuzzlePlaceholder");
    t.field<&BasicLauncher::Ejector2>("Ejector2");
    t.field<&BasicLauncher::EjectorPlaceholder>("EjectorPlaceholder");
    t.field<&BasicLauncher::HeavyExtraAmmo>("HeavyExtraAmmo");
    t.field<&BasicLauncher::Upgraded>("Upgraded");
    t.field<&BasicLauncher::isSniper>("isSniper");
    t.field<&BasicLauncher::_nextShotTime>("_nextShotTime");
    t.field<&BasicLauncher::_ammoCount>("_ammoCount");
    t.field<&BasicLauncher::_shotDelay>("_shotDelay");
    t.field<&BasicLauncher::_reloadDelay>("_reloadDelay");
    t.field<&BasicLauncher::_magazineSize>("_magazineSize");
    t.field<&BasicLauncher::_ejectorTransform>("_ejectorTransform");
    t.field<&BasicLauncher::_muzzleTransform>("_muzzleTransform");
    t.field<&BasicLauncher::_reloadSound>("_reloadSound");
    t.field<&BasicLauncher::_missfireSound>("_missfireSound");
    t.field<&BasicLauncher::_ejectorForce>("_ejectorForce");
    t.field<&BasicLauncher::_ejectorTorque>("_ejectorTorque");
    t.field<&BasicLauncher::_audioSource>("_audioSource");
    t.field<&BasicLauncher::_animator>("_animator");
    t.method<&BasicLauncher::ReloadActive>("ReloadActive");
    t.method<&BasicLauncher::HeavyReload>("HeavyReload");
    t.method<&BasicLauncher::CheckAmmo>("CheckAmmo");
    t.method<&BasicLauncher::CheckHeavyAmmo>("CheckHeavyAmmo");
    t.method<&BasicLauncher::BuyAmmo>("BuyAmmo");
    t.method<&BasicLauncher::BuyHeavyAmmo>("BuyHeavyAmmo");
    t.method<&BasicLauncher::Upgrade>("Upgrade");
    t.method<&BasicLauncher::Overdrive>("Overdrive");
    t.method<&BasicLauncher::MoveMuzzle>("MoveMuzzle");
    t.method<&BasicLauncher::MoveMuzzleBackToOrg>("MoveMuzzleBackToOrg");
    t.method<&BasicLauncher::SetMuzzleToOrgOnEnable>("SetMuzzleToOrgOnEnable");
    t.method<&BasicLauncher::ResetRotation>("ResetRotation");
    t.method<&BasicLauncher::ResetMotionPivotPos>("ResetMotionPivotPos");
    t.method<&BasicLauncher::start>("start");
}
