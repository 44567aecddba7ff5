/*
 * Keeps a player's health behind a layer of armour and switches the HUD, game-over object and
 * armour booth panels to match. Blows and heals go through AddjustCurrentHealth, which onUpdate
 * also calls with 0, so the clamps and the death test cover values changed elsewhere too. Zero
 * health leads to die, which stops the game clock; Revive resumes in place, while ActivateTryAgain
 * stores a flag and loads the level scene. Trigger contacts drive the booth panels and the hurt
 * image.
 */
#include "player/Health.h"

#include <string>

#include "core/Messages.h"
#include "core/Prices.h"
#include "core/Saturating.h"
#include "core/Score.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/level/SceneManager.h"
#include "host/net/Device.h"
#include "host/physics/Collider.h"
#include "host/ui/Canvas.h"
#include "host/ui/Text.h"
#include "menus/MyPauseMenu.h"

namespace {

void showCursor() {
    if (gm::Input* input = gm::Input::current()) input->setCursorVisible(true);
}

// The HUD canvas and its pause menu, each skipped when missing.
void switchHud(const gm::ObjectRef& canvasObject, bool alive) {
    gm::SceneObject* o = canvasObject.get();
    if (!o) return;
    if (gm::Canvas* canvas = o->getComponent<gm::Canvas>()) canvas->setEnabled(alive);
    if (MyPauseMenu* menu = o->getComponent<MyPauseMenu>()) {
        menu->gamestarted = alive;
        menu->gameover = !alive;
    }
}

}  // namespace

// The search goes up the parents, so a hit on a child object still finds the Health above it; a
// null object gives null.
Health* Health::of(const gm::SceneObject* object) {
    return object ? object->getComponentInParent<Health>(/*includeInactive=*/true) : nullptr;
}

void Health::onStart() {
    ZombieSound = true;
    showCursor();
}

void Health::onUpdate() {
    AddjustCurrentHealth(0);
    if (gm::Text* t = Life.get()) t->setText(std::to_string(curHealth));
    if (gm::Text* t = Armor.get()) t->setText(std::to_string(armor));
}

void Health::AddjustCurrentHealth(std::int32_t adj) {
    bool armourHolds = false;
    if (armor >= 1) {
        armorbroke = 0;
        // With armour up, a blow must reach kSmallestArmourBlow to count; weaker blows and heals
        // change neither armour nor health, though the clamps below still run.
        if (adj > -kSmallestArmourBlow) {
            armourHolds = true;  // heals, refreshes and weaker blows leave everything as it is
        } else {
            beingattacked = true;
            armor = game::saturatingAdd(armor, adj);
            armourHolds = armor >= 1;
        }
    }
    if (!armourHolds) {
        // Armour is 0 or below: it was already, or this blow broke it (and took the blow whole).
        if (armorbroke <= 2) ++armorbroke;
        armor = 0;
        // Damage starts one call after armour goes. Example: at armour 5 a counted blow of 20
        // leaves -15, so armour becomes 0 and armorbroke 1, and health is untouched. The next
        // call, often the 0 from onUpdate, raises armorbroke to 2, and from that call on blows and
        // heals reach health until armour is back at 1 or more.
        if (armorbroke >= 2) {
            if (adj < 0) {
                beingattacked = true;
                curHealth = game::saturatingAdd(curHealth, adj);
                if (curHealth <= kLowHealth) {  // before clamping, so a killing blow also warns
                    if (VibrateWhenLowHealth) gm::vibrate();
                    if (gm::AudioSource* breathing = BreathingScaredAudio.get())
                        breathing->playOneShot(BreathingScared);
                }
            } else if (adj > 0) {
                curHealth = game::saturatingAdd(curHealth, adj);
            }
        }
    }
    if (curHealth < 0) curHealth = 0;
    if (curHealth > maxHealth) curHealth = maxHealth;
    if (maxHealth <= 0) maxHealth = 1;  // after the clamp: a bound of 0 kills before it is raised
    // Runs on every call that ends at 0 health, not just the killing blow, so what die does must
    // bear repeating.
    if (curHealth == 0) die();
}

void Health::die() {
    host().clock().setTimeScale(0);
    // A killing blow passes the low-health test first, so this source may just have been given its
    // clip. Revive enables it again.
    if (gm::AudioSource* breathing = BreathingScaredAudio.get()) breathing->setEnabled(false);
    switchHud(TheCanvas, /*alive=*/false);
    setActive(Sound, false);
    setActive(GameOver, true);
    showCursor();
}

void Health::Revive() {
    if (gm::AudioSource* breathing = BreathingScaredAudio.get()) breathing->setEnabled(true);
    host().clock().setTimeScale(1);
    // Health must leave 0 here, or the next refresh from onUpdate would call die again. The call
    // that led to die left maxHealth at 1 or more.
    curHealth = maxHealth;
    armor = kFullArmour;
    switchHud(TheCanvas, /*alive=*/true);
    setActive(Sound, true);
    setActive(GameOver, false);
}

void Health::ActivateTryAgain() {
    host().clock().setTimeScale(1);
    // Saved at once: the flag must reach the next level load even if the game ends before it.
    host().settings().setInt(MyPauseMenu::kTryAgainKey, 1);
    host().settings().save();
    if (gm::SceneManager* scenes = gm::SceneManager::current())
        scenes->loadScene(MyPauseMenu::kLevelScene, gm::LoadMode::Single);
}

void Health::BuyArmour() {
    armor = kFullArmour;
    // If no blow has landed by then, the delayed check finds armour full and swaps the buy panel
    // for ArmorIsFull.
    invoke(msg::CheckWhichButtonToDisplay, kPanelRecheckDelay);
}

// Three tests in order, each later one overriding what an earlier one showed. Without a score keeper
// the coin tests are skipped.
void Health::CheckWhichButtonToDisplay() {
    const gm::SceneObject* keeperObject = CoinsInt.get();
    if (const HighScore::Score* keeper =
            keeperObject ? keeperObject->getComponent<HighScore::Score>() : nullptr) {
        if (armor < kFullArmour && keeper->coins >= game::price::kArmour) {
            setActive(BuyArmor, true);
            setActive(ArmorIsFull, false);
            setActive(NotEnoughCoinsForArmor, false);
        }
        if (keeper->coins < game::price::kArmour) {
            setActive(ArmorIsFull, false);
            setActive(BuyArmor, false);
            setActive(NotEnoughCoinsForArmor, true);
        }
    }
    // Comes last so that full armour wins over a lack of coins: with too few coins the test above
    // shows NotEnoughCoinsForArmor, and this one hides it again. It needs no score keeper.
    if (armor >= kFullArmour) {
        setActive(NotEnoughCoinsForArmor, false);
        setActive(BuyArmor, false);
        setActive(ArmorIsFull, true);
    }
}

void Health::hardmode() {
    maxHealth = kHardModeHealth;
    curHealth = kHardModeHealth;
}

void Health::DisableHurtImage() {
    setActive(HurtImage, false);
}

void Health::React() {
    if (armor < 0) {
        armor = 0;
        AddjustCurrentHealth(-10);
    }
    if (armor > 0) armor = -10;
}

void Health::onTriggerStay(gm::Collider& other) {
    const gm::SceneObject& o = other.object();
    if (o.compareTag(tag::ArmourBooth)) CheckWhichButtonToDisplay();
    if (o.compareTag(tag::Ghoul) && beingattacked) setActive(HurtImage, true);
}

void Health::onTriggerExit(gm::Collider& other) {
    const gm::SceneObject& o = other.object();
    if (o.compareTag(tag::ArmourBooth)) {
        setActive(NotEnoughCoinsForArmor, false);
        setActive(BuyArmor, false);
        setActive(ArmorIsFull, false);
    }
    if (o.compareTag(tag::Ghoul)) {
        beingattacked = false;
        // The image goes after a delay, but the flag is cleared at once, so onTriggerStay does not
        // show it again until another blow sets the flag.
        invoke(msg::DisableHurtImage, kHurtImageHideDelay);
    }
}

// The strings are the names by which fields and methods are looked up, so odd spellings such as
// AddjustCurrentHealth must match their users.
GM_REGISTER(Health, "Health", gm::Component) {
    t.field<&Health::maxHealth>("maxHealth");
    t.field<&Health::curHealth>("curHealth");
    t.field<&Health::armor>("armor");
    t.field<&Health::Life>("Life");
    t.field<&Health::Armor>("Armor");
    t.field<&Health::armorbroke>("armorbroke");
    t.field<&Health::VibrateWhenLowHealth>("VibrateWhenLowHealth");
    t.field<&Health::BreathingScaredAudio>("BreathingScaredAudio");
    t.field<&Health::BreathingScared>("BreathingScared");
    t.field<&Health::Sound>("Sound");
    t.field<&Health::HurtImage>("HurtImage");
    t.field<&Health::CoinsInt>("CoinsInt");
    t.field<&Health::NotEnoughCoinsForArmor>("NotEnoughCoinsForArmor");
    t.field<&Health::BuyArmor>("BuyArmor");
    t.field<&Health::ArmorIsFull>("ArmorIsFull");
    t.field<&Health::GameOver>("GameOver");
    t.field<&Health::TheCanvas>("TheCanvas");
    t.field<&Health::beingattacked>("beingattacked");
    t.field<&Health::ZombieSound>("ZombieSound");
    t.method<&Health::AddjustCurrentHealth>("AddjustCurrentHealth");
    t.method<&Health::BuyArmour>("BuyArmour");
    t.method<&Health::CheckWhichButtonToDisplay>("CheckWhichButtonToDisplay");
    t.method<&Health::hardmode>("hardmode");
    t.method<&Health::ToggleVibrate>("ToggleVibrate");
    t.method<&Health::ZombieSoundOff>("ZombieSoundOff");
    t.method<&Health::ZombieSoundOn>("ZombieSoundOn");
    t.method<&Health::Revive>("Revive");
    t.method<&Health::ActivateTryAgain>("ActivateTryAgain");
    t.method<&Health::DisableHurtImage>("DisableHurtImage");
    t.method<&Health::React>("React");
}
