#pragma once
// The player's health and armour, on the player object. Every gain and loss of health goes through
// AddjustCurrentHealth (zombie blows, fire, health packs, the health power-up, healing shots), which
// decides how much armour absorbs. It shows both numbers on the HUD, warns at low health with a
// vibration and scared breathing, shows the hurt overlay while a zombie touches the player, drives
// the armour booth's three panels, and ends the run at zero health: game time stops and the game-over
// screen shows. Revive puts the player back into the same run; ActivateTryAgain restarts the level.
//
// Armour. While armour is above 0, heals and blows weaker than 10 are ignored and a blow of 10 or
// more comes off the armour alone; the blow that breaks the armour is absorbed whole. armorbroke
// counts the adjustments made with armour at 0 (up to 3): the breaking blow makes it 1, the next
// adjustment (normally the next frame's refresh) 2, and from 2 on blows and heals reach health.
//
// Death. Whenever an adjustment leaves health at 0 the death steps run; the per-frame refresh is an
// adjustment, so they repeat every frame while the player is dead, each one harmless to repeat.
//
// Who finds it: the registry's Player and the object named "Player" carry it; the camera object
// "PlayerController" is a child of the player, so callers that start there use Health::of.

#include <cstdint>

#include "host/core/Register.h"

namespace gm {
class AudioSource;
class Text;
}  // namespace gm

class Health : public gm::Component {
    GM_COMPONENT(Health)
public:
    static constexpr std::int32_t kSmallestArmourBlow = 10;  // weaker losses are ignored while armour lasts
    static constexpr std::int32_t kLowHealth = 20;   // inclusive: breathing (and vibration) at or below
    static constexpr std::int32_t kFullArmour = 30;  // set by buying and reviving; full at or above
    static constexpr std::int32_t kHardModeHealth = 50;
    static constexpr double kPanelRecheckDelay = 0.2;   // game seconds after buying armour
    static constexpr double kHurtImageHideDelay = 3.0;  // game seconds after a zombie leaves

    std::int32_t maxHealth = 50;  // upper bound of health; at least 1 after an adjustment
    std::int32_t curHealth = 50;  // 0..maxHealth after an adjustment
    std::int32_t armor = 10;      // 0 or more after an adjustment
    gm::Ref<gm::Text> Life;       // HUD text showing curHealth
    gm::Ref<gm::Text> Armor;      // HUD text showing armor
    std::int32_t armorbroke = 0;  // adjustments made while armour was 0, 0..3
    bool VibrateWhenLowHealth = false;
    gm::Ref<gm::AudioSource> BreathingScaredAudio;  // off while dead
    gm::AssetRef BreathingScared;                   // played once per low-health hit
    gm::ObjectRef Sound;                            // the level's sound object; hidden while dead
    gm::ObjectRef HurtImage;                        // overlay over the view while a zombie touches the player
    gm::ObjectRef CoinsInt;  // carries the score keeper, whose coins decide the booth panels
    gm::ObjectRef NotEnoughCoinsForArmor;
    gm::ObjectRef BuyArmor;  // the booth panel holding the buy control
    gm::ObjectRef ArmorIsFull;
    gm::ObjectRef GameOver;      // the game-over screen
    gm::ObjectRef TheCanvas;     // the HUD canvas, carrying MyPauseMenu
    bool beingattacked = false;  // a blow landed; cleared when a zombie leaves the trigger volume
    bool ZombieSound = false;    // zombies' own voices may play; switched on before the first frame

    // The Health on `object` or its nearest ancestor: the player's one Health from the player object
    // and from any object beneath it (the "PlayerController" camera object). nullptr when none.
    static Health* of(const gm::SceneObject* object);

    // adj < 0 is a blow, > 0 a heal, 0 a refresh.
    void AddjustCurrentHealth(std::int32_t adj);
    // Armour to 30 (no coins taken: the buy control also calls the score keeper's ArmorCost), the
    // panels re-evaluated 0.2 s later. The panels ask for game::price::kArmour (core/Prices.h).
    void BuyArmour();
    void CheckWhichButtonToDisplay();
    void hardmode();
    void ToggleVibrate() { VibrateWhenLowHealth = !VibrateWhenLowHealth; }
    void ZombieSoundOff() { ZombieSound = false; }
    void ZombieSoundOn() { ZombieSound = true; }
    void Revive();
    // Time back to 1, "TryAgain" = 1 stored and saved, and the level loaded afresh.
    void ActivateTryAgain();
    void DisableHurtImage();
    // Not called by the game: turns negative armour into a blow and primes positive armour to break
    // at the next adjustment.
    void React();

protected:
    void onStart() override;
    void onUpdate() override;
    void onTriggerStay(gm::Collider& other) override;
    void onTriggerExit(gm::Collider& other) override;

private:
    void die();
};
