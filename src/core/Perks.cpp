#include "core/Perks.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/physics/CapsuleCollider.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Text.h"
#include "menus/MyPauseMenu.h"
#include "player/Health.h"

GM_REGISTER(Perks, "Perks", gm::Component) {
    t.field<&Perks::slowtimeobject>("slowtimeobject");
    t.field<&Perks::instantkillobject>("instantkillobject");
    t.field<&Perks::boomobject>("boomobject");
    t.field<&Perks::doublepointsobject>("doublepointsobject");
    t.field<&Perks::moneydropobject>("moneydropobject");
    t.field<&Perks::healthpackobject>("healthpackobject");
    t.field<&Perks::imaslowtime>("imaslowtime");
    t.field<&Perks::imaninstantkill>("imaninstantkill");
    t.field<&Perks::imaboom>("imaboom");
    t.field<&Perks::iamdoublepoints>("iamdoublepoints");
    t.field<&Perks::iammoneydrop>("iammoneydrop");
    t.field<&Perks::iamhealthpack>("iamhealthpack");
    t.field<&Perks::perks>("perks");
    t.field<&Perks::perksbig>("perksbig");
    t.field<&Perks::target>("target");
    t.method<&Perks::CheckForPlayerNearBy>("CheckForPlayerNearBy");
    t.method<&Perks::ClearPerks>("ClearPerks");
    t.method<&Perks::StartTime>("StartTime");
    t.method<&Perks::StopInstantKill>("StopInstantKill");
    t.method<&Perks::StopBoom>("StopBoom");
    t.method<&Perks::StopDoublePoints>("StopDoublePoints");
}

namespace {

// Game seconds. The big caption shows for the first second of every kind.
constexpr double kBigCaptionSeconds = 1;
constexpr double kSlowTimeRest = 9;       // slow time: 10 s in all (20 s of real time at half speed)
constexpr double kInstantKillRest = 9;    // instant kill: 10 s
constexpr double kBoomPulse = 0.05;       // long enough for every zombie's per-frame check to see it
constexpr double kDoublePointsRest = 10;  // double points: 11 s
// The end calls come a second after their sequence would have ended (for the blast, 0.95 s).
constexpr double kSlowTimeEndCall = 11;
constexpr double kInstantKillEndCall = 11;
constexpr double kBoomEndCall = 2;
constexpr double kDoublePointsEndCall = 12;

gm::Text* textOn(const gm::ObjectRef& slot) {
    gm::SceneObject* o = slot.get();
    return o ? o->getComponent<gm::Text>() : nullptr;
}

void setText(const gm::Ref<gm::Text>& caption, const char* text) {
    if (gm::Text* t = caption.get()) t->setText(text);
}

}  // namespace

void Perks::onStart() {
    perks = textOn(GetReferences::Perks);
    perksbig = textOn(GetReferences::BigPerks);
    target = GetReferences::Player;
}

void Perks::onUpdate() {
    // Once collected the object only runs out its sequence.
    if (!waiting()) return;
    // About the power-up's own upright axis, which a drop keeps from the zombie it fell from.
    if (gm::SceneObject* v = visual()) {
        gm::Transform& t = v->transform();
        const float degrees = kSpinDegreesPerSecond * static_cast<float>(host().clock().deltaTime());
        t.setLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * t.localRotation());
    }
    CheckForPlayerNearBy();
}

bool Perks::waiting() const {
    return imaslowtime || imaninstantkill || imaboom || iamdoublepoints || iammoneydrop || iamhealthpack;
}

gm::SceneObject* Perks::visual() const {
    if (imaslowtime) return slowtimeobject.get();
    if (imaninstantkill) return instantkillobject.get();
    if (imaboom) return boomobject.get();
    if (iamdoublepoints) return doublepointsobject.get();
    if (iammoneydrop) return moneydropobject.get();
    if (iamhealthpack) return healthpackobject.get();
    return nullptr;
}

void Perks::CheckForPlayerNearBy() {
    if (!target) target = GetReferences::Player;
    const gm::SceneObject* player = target.get();
    if (!player) return;
    if (glm::distance(player->transform().position(), transform().position()) >= kReach) return;
    if (imaslowtime) {
        beginTimed(SlowTime(), msg::StartTime, kSlowTimeEndCall);
        host().send(GetReferences::TheCanvas.get(), msg::SlowTimeActive);
    }
    if (imaninstantkill)
        beginTimed(Lasting(&GetReferences::InstantKill, instantkillobject, "Instant Kill", kInstantKillRest,
                           "instant kill on", "instant kill off"),
                   msg::StopInstantKill, kInstantKillEndCall);
    if (imaboom) beginTimed(Boom(), msg::StopBoom, kBoomEndCall);
    if (iamdoublepoints)
        beginTimed(Lasting(&GetReferences::DoublePoints, doublepointsobject, "Double Points",
                           kDoublePointsRest, "double on", "double off"),
                   msg::StopDoublePoints, kDoublePointsEndCall);
    if (iammoneydrop) {
        host().send(GetReferences::Score.get(), msg::MoneyDrop);
        startSequence(Collected(moneydropobject, "+100 Coins"));
    }
    if (iamhealthpack) {
        if (Health* health = Health::of(GetReferences::Player.get()))
            health->AddjustCurrentHealth(kHealthPackHealth);
        startSequence(Collected(healthpackobject, "+20 Health"));
    }
    imaslowtime = imaninstantkill = imaboom = iamdoublepoints = iammoneydrop = iamhealthpack = false;
}

// A timed pick-up ends what the other power-ups show and runs its own effect at normal speed.
void Perks::beginTimed(gm::Sequence sequence, gm::Name endCall, double endDelay) {
    ClearPerks();
    setGameSpeed(1);
    stopAllSequences();
    startSequence(std::move(sequence));
    invoke(endCall, endDelay);
}

void Perks::ClearPerks() {
    gm::setActive(GetReferences::Boom, false);
    gm::setActive(GetReferences::InstantKill, false);
    gm::setActive(GetReferences::DoublePoints, false);
    captions("", "");
}

// A stopped clock belongs to the pause menu and to the player's death: only a resume (which restores
// slow time from the menu's flag) or a revive starts it again. So is a clock about to stop, in the
// moment between the pause and the menu's StopTime.
void Perks::setGameSpeed(float scale) {
    gm::Clock& clock = host().clock();
    if (clock.timeScale() == 0) return;
    if (const MyPauseMenu* menu = MyPauseMenu::current(); menu && (menu->isPaused || menu->gameover)) return;
    clock.setTimeScale(scale);
}

void Perks::captions(const char* small, const char* big) {
    setText(perks, small);
    setText(perksbig, big);
}

void Perks::clearCaptionsShowing(const char* effect) {
    for (const gm::Ref<gm::Text>* caption : {&perks, &perksbig})
        if (gm::Text* t = caption->get(); t && t->text.find(effect) != std::string::npos) t->setText("");
}

void Perks::disablePickUp() {
    if (auto* collider = object().getComponent<gm::CapsuleCollider>()) collider->setEnabled(false);
    if (auto* renderer = object().getComponent<gm::MeshRenderer>()) renderer->setEnabled(false);
}

void Perks::endTimed(const gm::ObjectRef& indicator, const char* effect, const char* offLine) {
    clearCaptionsShowing(effect);
    gm::setActive(indicator, false);
    host().destroy(&object());
    host().log().info(offLine);
}

void Perks::StartTime() {
    endTimed(GetReferences::SlowTime, "Slow Time", "slowtime off");
    setGameSpeed(1);
    host().send(GetReferences::TheCanvas.get(), msg::SlowTimeNotActive);
}

void Perks::StopInstantKill() {
    endTimed(GetReferences::InstantKill, "Instant", "instant kill off");
}

void Perks::StopBoom() {
    endTimed(GetReferences::Boom, "Boom", "boom off");
}

void Perks::StopDoublePoints() {
    endTimed(GetReferences::DoublePoints, "Double", "double off");
}

gm::Sequence Perks::SlowTime() {
    setGameSpeed(kSlowTimeScale);
    host().send(GetReferences::TheCanvas.get(), msg::SlowTimeActive);
    gm::setActive(GetReferences::SlowTime, true);
    gm::setActive(slowtimeobject, false);
    captions("Slow Time", "Slow Time");
    disablePickUp();
    co_await gm::wait(kBigCaptionSeconds);
    setText(perksbig, "");
    host().log().info("slow time on");
    co_await gm::wait(kSlowTimeRest);
    setGameSpeed(1);
    setText(perks, "");
    gm::setActive(GetReferences::SlowTime, false);
    host().send(GetReferences::TheCanvas.get(), msg::SlowTimeNotActive);
    host().destroy(&object());
    host().log().info("slowtime off");
}

gm::Sequence Perks::Boom() {
    gm::setActive(boomobject, false);
    gm::setActive(GetReferences::Boom, true);
    captions("Boom", "     Boom");
    disablePickUp();
    host().log().info("boom on");
    co_await gm::wait(kBoomPulse);
    gm::setActive(GetReferences::Boom, false);
    co_await gm::wait(kBigCaptionSeconds);
    captions("", "");
    host().destroy(&object());
    host().log().info("boom off");
}

// Instant kill and double points: indicator and captions on, the big caption off after the first
// second, and after the rest of the effect everything off and the object gone.
gm::Sequence Perks::Lasting(gm::ObjectRef* indicator, gm::ObjectRef kindVisual, const char* caption,
                            double restSeconds, const char* onLine, const char* offLine) {
    gm::setActive(kindVisual, false);
    gm::setActive(*indicator, true);
    captions(caption, caption);
    disablePickUp();
    co_await gm::wait(kBigCaptionSeconds);
    setText(perksbig, "");
    host().log().info(onLine);
    co_await gm::wait(restSeconds);
    setText(perks, "");
    gm::setActive(*indicator, false);
    host().destroy(&object());
    host().log().info(offLine);
}

// Money and health: the object stays, its visual hidden and its collider off; the disc it lies on
// still shows where it was.
gm::Sequence Perks::Collected(gm::ObjectRef collectedVisual, const char* bigCaption) {
    if (auto* collider = object().getComponent<gm::CapsuleCollider>()) collider->setEnabled(false);
    gm::setActive(collectedVisual, false);
    setText(perksbig, bigCaption);
    co_await gm::wait(kBigCaptionSeconds);
    setText(perksbig, "");
}
