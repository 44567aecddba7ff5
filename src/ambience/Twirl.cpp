/*
 * Drives timed effects as independent sequences: StartTwirl launches the endless ScareRoll and
 * perhaps an opening effect, and the roll launches others without waiting for them, so effects may
 * overlap. The twirl works by writing the inherited angle, the stretch by writing the main
 * camera's field of view. The scare picture goes through showPicture, which either switches it at
 * once or sets a target that onUpdate fades towards. While faded_ has entries, a calmed showing is
 * in progress and those entries hold the opacities to give back.
 */
#include "ambience/Twirl.h"

#include <algorithm>
#include <array>

#include "ambience/Comfort.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/render/VortexEffect.h"
#include "host/ui/Image.h"

GM_REGISTER(Twirl, "Twirl", gm::TwirlEffect) {
    t.field<&Twirl::usingflaregun>("usingflaregun");
    t.field<&Twirl::audio>("audio");
    t.field<&Twirl::jumpscareimage>("jumpscareimage");
    t.field<&Twirl::laugh>("laugh");
    t.field<&Twirl::roar>("roar");
    t.method<&Twirl::StartTwirl>("StartTwirl");
    t.method<&Twirl::UsingFlareGun>("UsingFlareGun");
    t.method<&Twirl::JumpScare>("JumpScare");
    t.method<&Twirl::TwirlSequence>("TwirlSequence");
    t.method<&Twirl::VortexFlash>("VortexFlash");
    t.method<&Twirl::FieldOfViewStretch>("FieldOfViewStretch");
}

namespace {

// The twirl's angles and the stretch's fields of view, degrees, one a step.
constexpr std::array<float, 10> kTwirlAngles{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
constexpr std::array<float, 9> kStretchFields{70, 80, 90, 100, 110, 120, 130, 140, 150};

}  // namespace

bool Twirl::gentle() const {
    return game::comfort::noJumpScares(host().settings());
}

bool Twirl::calmed() const {
    return game::comfort::reduceFlashing(host().settings());
}

void Twirl::StartTwirl() {
    startSequence(ScareRoll());
    const std::int32_t opening = host().chance().range(1, 3);
    if (opening == 2) {
        startSequence(TwirlSequence());
    } else if (opening == 3 && !usingflaregun) {
        startSequence(FieldOfViewStretch());
    }
}

gm::Sequence Twirl::ScareRoll() {
    while (true) {
        // The wait comes before the draw, so the first scare comes no sooner than 60 s after
        // StartTwirl.
        co_await gm::wait(kRollSeconds);
        const std::int32_t roll = host().chance().range(1, 39);
        const bool laughs = roll >= 5 && roll <= 8;
        if (roll == 3) {
            startSequence(JumpScare());
        } else if (roll == 5 || roll == 6) {
            startSequence(TwirlSequence());
        } else if (roll == 7 || roll == 8) {
            startSequence(VortexFlash());
        }
        if (gm::AudioSource* source = audio.get(); source && laughs)
            source->playOneShot(laugh, gentle() ? kGentleLaughVolume : 1);
    }
}

gm::Sequence Twirl::JumpScare() {
    if (gentle()) co_return;
    if (gm::AudioSource* source = audio.get()) source->playOneShot(roar);
    // Read once and used for both calls, so the picture is hidden the same way it was shown even
    // if the setting changes during the wait.
    const bool fade = calmed();
    showPicture(true, fade);
    co_await gm::wait(kScareSeconds);
    showPicture(false, fade);
}

gm::Sequence Twirl::TwirlSequence() {
    const float scale = gentle() ? kGentleScale : 1;
    for (float step : kTwirlAngles) {
        // The gentle twirl peaks at 100 / 3, about 33 degrees, instead of 100.
        angle = step * scale;
        co_await gm::wait(kStepSeconds);
    }
    angle = 0;
}

gm::Sequence Twirl::VortexFlash() {
    gm::VortexEffect* vortex = object().getComponent<gm::VortexEffect>();
    if (!vortex) co_return;
    // Read only once, because an overlapping gentle flash may have scaled the angle already: 90
    // would be read back as 30 and shrink to 10.
    if (!vortexKnown_) {
        vortexAngle_ = vortex->angle;
        vortexKnown_ = true;
    }
    vortex->angle = gentle() ? vortexAngle_ * kGentleScale : vortexAngle_;
    vortex->setEnabled(true);
    co_await gm::wait(kVortexSeconds);
    // The vortex may have gone with a reload while this waited: look it up again.
    if (gm::VortexEffect* still = object().getComponent<gm::VortexEffect>()) {
        still->setEnabled(false);
        still->angle = vortexAngle_;
    }
}

gm::Sequence Twirl::FieldOfViewStretch() {
    // Gentle, the stretch opens a third as far from where it ends.
    const float scale = gentle() ? kGentleScale : 1;
    // Gentle, 70 becomes 60 + 10 / 3 = 63.3 and 150 becomes 90. The main camera is looked up on
    // every step, as it may change during the waits.
    for (float field : kStretchFields) {
        if (gm::Camera* camera = gm::Camera::main(host()))
            camera->fieldOfView = kStretchEndDegrees + (field - kStretchEndDegrees) * scale;
        co_await gm::wait(kStepSeconds);
    }
    if (gm::Camera* camera = gm::Camera::main(host())) camera->fieldOfView = kStretchEndDegrees;
}

void Twirl::showPicture(bool shown, bool fade) {
    gm::Image* picture = jumpscareimage.get();
    if (!picture) return;
    if (!fade) {
        // A calmed fade still under way is cut short, its images back to their own opacity.
        if (!faded_.empty()) setPictureOpacity(1);
        faded_.clear();
        opacity_ = target_ = shown ? 1.0f : 0.0f;
        picture->object().setActive(shown);
        return;
    }
    target_ = shown ? 1.0f : 0.0f;
    // Hiding only sets the target; onUpdate does the rest. A show during a running fade just turns
    // it round, since recording again would take an opacity of 0.8, faded by half, for 0.4.
    if (!shown || !faded_.empty()) return;
    // Starting from hidden: remember each image's own opacity, show the picture clear, fade it in.
    picture->object().setActive(true);
    for (gm::Image* image : picture->object().getComponentsInChildren<gm::Image>())
        faded_.push_back({image, image->colour.a});
    opacity_ = 0;
    setPictureOpacity(0);
}

void Twirl::setPictureOpacity(float opacity) {
    for (const Faded& f : faded_)
        if (gm::Image* image = f.image.get()) image->colour.a = f.alpha * opacity;
}

void Twirl::onUpdate() {
    if (faded_.empty() || opacity_ == target_) return;
    const auto most = static_cast<float>(host().clock().deltaTime() / kFadeSeconds);
    // At 60 frames a second the time share is about 0.067 and applies as it is; at 30 it would be
    // 0.133, so the cap of 0.08 holds and the fade takes longer than kFadeSeconds.
    const float step = std::min(kPictureStep, most);
    opacity_ = opacity_ < target_ ? std::min(target_, opacity_ + step) : std::max(target_, opacity_ - step);
    setPictureOpacity(opacity_);
    // The target is tested too: a frame with no game time leaves a starting fade-in at 0, and it
    // must not be taken for a finished fade-out.
    if (opacity_ > 0 || target_ > 0) return;
    // Faded out: hidden again, with its images' own opacities back for the next showing.
    setPictureOpacity(1);
    faded_.clear();
    if (gm::Image* picture = jumpscareimage.get()) picture->object().setActive(false);
}
