// The held gun: fire rate, magazine and reserves, the reload rules, the booth answers and
// purchases, upgrade and overdrive, the shared busy flag, the muzzle moves and the HUD counts.

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GetReferences.h"
#include "core/Messages.h"
#include "fixtures/HostFixture.h"
#include "host/anim/AnimationClip.h"
#include "host/anim/Animator.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/level/LevelLibrary.h"
#include "host/level/SceneManager.h"
#include "host/physics/CharacterController.h"
#include "host/ui/Text.h"
#include "weapons/BasicLauncher.h"
#include "weapons/OnEnableSetMuzzleToOrg.h"
#include "weapons/base/UltraRealAmmoBase.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using UltraReal::WeaponSystem::UltraRealAmmoBase;

// Stands in for an ammunition booth and for the sniper's magazine: writes down what it is told.
class MessageRecorder : public Component {
    GM_COMPONENT(MessageRecorder)
public:
    // What was heard, in order of arrival. It is not emptied by itself, so a test that looks twice
    // either clears it or expects the older entries as well.
    std::vector<std::string> heard;
    void SmallAmmo() { heard.push_back("SmallAmmo"); }
    void HeavyAmmo() { heard.push_back("HeavyAmmo"); }
    void AmmoIsFull() { heard.push_back("AmmoIsFull"); }
    void ReloadSniper() { heard.push_back("ReloadSniper"); }
};
// Messages find their handlers by name, so the strings registered here must equal the names the
// guns send.
GM_REGISTER(MessageRecorder, "Test.GunMessageRecorder", Component) {
    t.method<&MessageRecorder::SmallAmmo>("SmallAmmo");
    t.method<&MessageRecorder::HeavyAmmo>("HeavyAmmo");
    t.method<&MessageRecorder::AmmoIsFull>("AmmoIsFull");
    t.method<&MessageRecorder::ReloadSniper>("ReloadSniper");
}

using Slot = ObjectRef GetReferences::*;

// Sound without a device; Audio::played() still records every sound asked for.
AudioOptions silentAudio() {
    AudioOptions o;
    o.headless = true;
    return o;
}

// Where two objects are in the world, as one: positions are recomputed through the parents.
void expectSamePlace(const ObjectRef& a, const ObjectRef& b) {
    EXPECT_NEAR(glm::distance(a->transform().position(), b->transform().position()), 0, 1e-6)
        << a->name() << " and " << b->name();
}

// Guns hang below the controller and the controller below the player, so a broadcast to the player
// reaches them; booth questions and purchases arrive that way. The registry says which gun is
// held. BasicLauncher::reloading is static and thus shared by all guns: it is put to false at both
// ends of a test and again in each loop round that makes a new gun, since a gun destroyed while
// busy leaves it set.
class BasicLauncherTest : public HostFixture {
protected:
    // The library is used here to parse templates from strings, so the directory needs no content.
    BasicLauncherTest() : library_(fs::temp_directory_path()) {
        BasicLauncher::reloading = false;  // process-wide: an earlier test may have left it set
        registry_ = &makeWith<GetReferences>("Registry");
        player_ = &make("Player");
        body_ = &add<CharacterController>(*player_);
        controller_ = &make("PlayerController", player_);
        registry_->PlayerObject = player_;
        registry_->PlayerControllerObject = controller_;
        registry_->Fill();  // every other slot empty
        round_ = ammunition("Round");
        ammoText_ = &makeWith<Text>("AmmoText");
        heavyText_ = &makeWith<Text>("HeavyAmmoText");
    }
    ~BasicLauncherTest() override { BasicLauncher::reloading = false; }

    // A template of one round; the projectile it makes is named after it.
    TemplateRef ammunition(const std::string& name) {
        std::string error;
        TemplateRef t = library_.parseTemplate(
            R"({"object": {"name": ")" + name +
                R"(", "components": [{"type": "UltraReal.WeaponSystem.UltraRealAmmoBase"}]}})",
            name + ".json", &error);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // After a parse error the caller therefore gets the empty template back.
        EXPECT_TRUE(t) << error;
        return t;
    }

    // A gun under the player's controller, with its muzzles, ejectors, motion pivot and (unless
    // told otherwise) an animator with the states "Fire" and "Reload". `slot` makes it a registry gun.
    BasicLauncher& makeGun(const std::string& name, Slot slot = nullptr, bool withAnimator = true) {
        SceneObject& gun = make(name, controller_);
        auto child = [&](const char* childName, glm::vec3 at) {
            SceneObject& c = make(childName, &gun);
            c.transform().setLocalPosition(at);
            return &c;
        };
        BasicLauncher& l = add<BasicLauncher>(gun);
        l._ammo = round_;
        // Muzzle and ejector start where their placeholders are, at the hip; Muzzle2 and Ejector2
        // mark the places used with the sights. The two sets lie apart, so a move and its return
        // can be told by position.
        l._muzzleTransform = child("Muzzle", {0.2f, -0.2f, 0.6f});
        l._ejectorTransform = child("Ejector", {0.22f, -0.15f, 0.4f});
        l.MuzzlePlaceholder = child("MuzzlePlaceholder", {0.2f, -0.2f, 0.6f});
        l.EjectorPlaceholder = child("EjectorPlaceholder", {0.22f, -0.15f, 0.4f});
        l.Muzzle2 = child("Muzzle2", {0, -0.08f, 0.6f});
        l.Ejector2 = child("Ejector2", {0.02f, -0.05f, 0.4f});
        l.MotionPivot = child("MotionPivot", {0.2f, -0.2f, 0.4f});
        l.PlaceHolder = child("PlaceHolder", {0.2f, -0.2f, 0.4f});
        l.ammotext = ammoText_;
        l.heavyammotext = heavyText_;
        l._missfireSound = {"sound", "empty_click"};
        l._reloadSound = {"sound", "reload"};
        // The animator matters beyond the pose: a shot from a gun without one does not raise the
        // busy flag.
        if (withAnimator) {
            l._animator = &add<Animator>(gun);
            for (const char* state : {"Fire", "Reload"}) {
                AnimationClip& clip = add<AnimationClip>(gun);
                clip.name = state;
                clip.length = 0.3f;
            }
        }
        // Without a slot the registry does not know the gun, so it counts as not held: it fires
        // but does not reload.
        if (slot) hold(gun, slot);
        return l;
    }

    void hold(SceneObject& gun, Slot slot) {
        // The slot is a pointer to a registry member, so this one line serves every kind of gun.
        // Fill runs again after the write, as it does after the assignments in the constructor.
        registry_->*slot = &gun;
        registry_->Fill();
    }

    // Rounds fired so far: live copies of an ammunition template.
    int projectiles() {
        int n = 0;
        for (SceneObject* o : host().objectsInSceneOrder())
            n += o->getComponent<UltraRealAmmoBase>() != nullptr;
        return n;
    }

    // The player's body moves at `speed` metres a second over the last frame.
    void playerRuns(float speed) {
        // A frame lasts 0.02 s, so a move of 0.02 * speed metres gives that speed: 0.0198 m for
        // 0.99 m a second. The move comes after the frame and no other frame follows, so it is
        // still the latest one when the test asks for a reload.
        frames(1);
        body_->move({0.02f * speed, 0, 0});
    }

    LevelLibrary library_;
    GetReferences* registry_ = nullptr;
    SceneObject* player_ = nullptr;
    CharacterController* body_ = nullptr;
    SceneObject* controller_ = nullptr;
    TemplateRef round_;
    // Both texts read "magazine|reserve": this one with ExtraAmmo, the heavy one with
    // HeavyExtraAmmo. The magazine count in front is the same for both.
    Text* ammoText_ = nullptr;
    Text* heavyText_ = nullptr;
};

TEST_F(BasicLauncherTest, ANewGunHasAFullMagazineAndShowsItsCounts) {
    BasicLauncher& gun = makeGun("M9", &GetReferences::M9Object);
    frames(1);
    EXPECT_EQ(gun._ammoCount, 20);
    EXPECT_EQ(gun.ExtraAmmo, 60);
    EXPECT_EQ(gun.HeavyExtraAmmo, 10);
    EXPECT_EQ(ammoText_->text, "20|60");
    EXPECT_EQ(heavyText_->text, "20|10");
    // The shot timer starts at the time of the first frame, so a new gun may fire at once.
    EXPECT_NEAR(gun._nextShotTime, 0.02, 1e-6);
    ASSERT_TRUE(gun._audioSource) << "a gun without a sound source gets one";
    EXPECT_EQ(gun._audioSource->object().name(), "M9");
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(BasicLauncherTest, FiresAtMostOncePerShotDelay) {
    BasicLauncher& gun = makeGun("Pistol");  // no registry slot: no gun is held, so it never reloads
    step(5.0);
    struct Pull {
        double at;
        bool fires;
    };
    // The shot at 5.00 sets the timer to 5.10, so the pulls at 5.00, 5.05 and 5.0999 are refused,
    // while the one at exactly 5.10 fires: the limit itself is allowed. That shot sets 5.20, which
    // refuses 5.15 and lets 5.20 through.
    const Pull pulls[] = {{5.00, true}, {5.00, false}, {5.05, false}, {5.0999, false},
                          {5.10, true}, {5.15, false}, {5.20, true},  {5.50, true}};
    int fired = 0;
    for (const Pull& p : pulls) {
        // The table holds absolute times and step takes a length, hence the difference; for the
        // second pull at 5.00 it is 0.
        step(p.at - clock().time());
        const float timerBefore = gun._nextShotTime;
        gun.Fire();
        fired += p.fires;
        EXPECT_EQ(gun._ammoCount, 20 - fired) << "pull at " << p.at;
        EXPECT_EQ(projectiles(), fired) << "pull at " << p.at;
        if (p.fires) {
            // The next shot counts from the pull that fired, not from the time it was due: the
            // pull at 5.50 sets 5.60, although the gun had been ready since 5.30.
            EXPECT_FLOAT_EQ(gun._nextShotTime, static_cast<float>(p.at) + 0.1f) << "pull at " << p.at;
        } else {
            EXPECT_EQ(gun._nextShotTime, timerBefore) << "a refused pull leaves the timer alone, at " << p.at;
        }
    }
}

TEST_F(BasicLauncherTest, ProjectilesLeaveTheMuzzleWithinTheSpreadAndSnipersHaveNone) {
    BasicLauncher& rifle = makeGun("Rifle");
    frames(1);
    host().chance().force({2.0});  // the widest turn allowed
    rifle.Fire();
    std::vector<SceneObject*> shots;
    for (SceneObject* o : host().objectsInSceneOrder())
        if (o->getComponent<UltraRealAmmoBase>()) shots.push_back(o);
    // Asserted, because the lines below read shots[0].
    ASSERT_EQ(shots.size(), 1u);
    const Transform& muzzle = rifle._muzzleTransform->transform();
    EXPECT_NEAR(glm::distance(shots[0]->transform().position(), muzzle.position()), 0, 1e-5);
    // The forced value of 2 comes back as the angle between the round and the muzzle, while the
    // round still starts exactly at the muzzle.
    EXPECT_NEAR(angleBetween(shots[0]->transform().rotation(), muzzle.rotation()), 2, 1e-3);
    EXPECT_THAT(infos(), IsEmpty());

    BasicLauncher& sniper = makeGun("Sniper");
    // This flag alone takes the spread away: the gun sits in no registry slot, and the rifle above
    // was made the same way without it.
    sniper.isSniper = true;
    frames(1);
    host().chance().force({5.0});  // would turn a spread shot; the sniper asks for a range of 0
    sniper.Fire();
    // Longer than the shot delay of 0.1 s, or the second pull would be refused.
    step(0.2);
    sniper.Fire();
    int sniperShots = 0;
    for (SceneObject* o : host().objectsInSceneOrder()) {
        // The rifle's round is still in the scene and turned by 2, so it is left out of the
        // sniper's count.
        if (!o->getComponent<UltraRealAmmoBase>() || o == shots[0]) continue;
        ++sniperShots;
        EXPECT_NEAR(angleBetween(o->transform().rotation(), sniper._muzzleTransform->transform().rotation()),
                    0, 1e-4);
    }
    EXPECT_EQ(sniperShots, 2);
    EXPECT_THAT(infos(), ElementsAre("Apply no spread", "Apply no spread"));
}

TEST_F(BasicLauncherTest, ReloadRefillsByTheRulesOfTheHeldGun) {
    struct Case {
        const char* what;
        Slot held;
        std::int32_t size, magazine, reserve;
        std::int32_t magazineAfter, reserveAfter;
        bool heavy;
    };
    // A reserve smaller than the magazine size goes in whole, even past that size: 10 + 15 = 25 in
    // a magazine of 20. Otherwise magazine and reserve are added up, the magazine gets its size
    // and the rest goes back: 16 + 60 = 76 gives 20 and 56, and 25 + 60 = 85 gives 20 and 65. The
    // count at which a gun refuses belongs to the kind of gun: an M9 with 17 rounds is full even
    // if 20 would fit.
    const Case cases[] = {
        {"small reserve all goes in", &GetReferences::M9Object, 20, 10, 15, 25, 0, false},
        {"M9 at 17 counts as full", &GetReferences::M9Object, 20, 17, 60, 17, 60, false},
        {"M9 of 17 rounds", &GetReferences::M9Object, 17, 16, 60, 17, 59, false},
        {"M9 of 20 rounds", &GetReferences::M9Object, 20, 16, 60, 20, 56, false},
        {"leftover rounds go back", &GetReferences::M9Object, 20, 25, 60, 20, 65, false},
        {"empty reserve", &GetReferences::M9Object, 20, 5, 0, 5, 0, false},
        {"Deagle full at 9", &GetReferences::DeagleObject, 9, 9, 60, 9, 60, false},
        {"Deagle", &GetReferences::DeagleObject, 9, 3, 4, 7, 0, false},
        {"Sniper full at 5", &GetReferences::SniperObject, 5, 5, 60, 5, 60, false},
        {"UMP", &GetReferences::UMPObject, 32, 0, 60, 32, 28, false},
        {"flare gun", &GetReferences::FlareGunObject, 1, 0, 60, 1, 59, false},
        {"rocket launcher", &GetReferences::RPGObject, 1, 0, 10, 1, 9, true},
        {"rocket launcher full at 1", &GetReferences::RPGObject, 1, 1, 10, 1, 10, true},
        {"pizza gun, empty heavy reserve", &GetReferences::PizzaGunObject, 1, 0, 0, 0, 0, true},
        {"pizza gun", &GetReferences::PizzaGunObject, 4, 2, 3, 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BasicLauncher::reloading = false;
        BasicLauncher& gun = makeGun("Gun", c.held);
        frames(1);
        // Written after the first frame, in which the gun fills its magazine and would overwrite
        // the count.
        gun._magazineSize = c.size;
        gun._ammoCount = c.magazine;
        // A reference, so the checks below read the gun's value after the reload, whichever
        // reserve the round is about.
        std::int32_t& reserve = c.heavy ? gun.HeavyExtraAmmo : gun.ExtraAmmo;
        const std::int32_t untouched = c.heavy ? gun.ExtraAmmo : gun.HeavyExtraAmmo;
        reserve = c.reserve;
        // Blanked so that a text still empty afterwards shows that no count was written to it.
        ammoText_->text = heavyText_->text = "";

        host().send(&gun.object(), msg::ReloadActive);

        EXPECT_EQ(gun._ammoCount, c.magazineAfter);
        EXPECT_EQ(reserve, c.reserveAfter);
        EXPECT_EQ(c.heavy ? gun.ExtraAmmo : gun.HeavyExtraAmmo, untouched) << "the other reserve stays";
        // Taken from the table instead of a column of its own: in each accepted case the counts
        // change. A refused reload must leave the flag down and both texts blank.
        const bool reloaded = c.magazineAfter != c.magazine || c.reserveAfter != c.reserve;
        EXPECT_EQ(BasicLauncher::reloading, reloaded);
        const std::string shown = std::to_string(c.magazineAfter) + "|" + std::to_string(c.reserveAfter);
        EXPECT_EQ((c.heavy ? heavyText_ : ammoText_)->text, reloaded ? shown : "");
        EXPECT_EQ((c.heavy ? ammoText_ : heavyText_)->text, "");
        // The pending end of the reload goes with the gun, so the flag would stay set; the top of
        // the loop lowers it.
        host().destroyImmediate(&gun.object());
    }
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(BasicLauncherTest, AReloadTakesItsDelayAndEndsTheBusyState) {
    Audio audio(host(), silentAudio());
    BasicLauncher& gun = makeGun("M9", &GetReferences::M9Object);
    gun._reloadDelay = 1.5f;
    frames(1);
    gun._ammoCount = 3;
    gun.ReloadActive();
    const float reloadedAt = static_cast<float>(clock().time());
    EXPECT_EQ(gun._animator->currentState(), "Reload");
    EXPECT_TRUE(BasicLauncher::reloading);
    // The reload pushes the shot timer out by _reloadDelay, and it is this timer that refuses the
    // pull below although the magazine is full again.
    EXPECT_FLOAT_EQ(gun._nextShotTime, reloadedAt + 1.5f);
    // Asserted, because back() on an empty list is undefined.
    ASSERT_FALSE(audio.played().empty());
    EXPECT_EQ(audio.played().back().clip, "reload");

    gun.Fire();  // blocked until the reload is over
    EXPECT_EQ(gun._ammoCount, 20);
    // The two steps end at 1.48 s and 1.52 s, one on each side of the delay of 1.5 s.
    step(1.48);
    EXPECT_TRUE(BasicLauncher::reloading);
    step(0.04);
    EXPECT_FALSE(BasicLauncher::reloading);
    gun.Fire();
    EXPECT_EQ(gun._ammoCount, 19);
}

TEST_F(BasicLauncherTest, NoReloadWhileThePlayerMoves) {
    struct Case {
        float speed;
        Slot held;
        bool reloads;
    };
    // The limit is 1 metre a second and counts as moving: 1.0 is refused and 0.99 accepted, for an
    // ordinary gun and for a heavy one alike.
    const Case cases[] = {{1.0f, &GetReferences::M9Object, false},  {0.99f, &GetReferences::M9Object, true},
                          {3.0f, &GetReferences::M9Object, false},  {0, &GetReferences::M9Object, true},
                          {1.0f, &GetReferences::RPGObject, false}, {0.99f, &GetReferences::RPGObject, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "speed " << c.speed << (c.held == &GetReferences::RPGObject ? " RPG" : ""));
        BasicLauncher::reloading = false;
        BasicLauncher& gun = makeGun("Gun", c.held);
        // With room for one round both kinds of gun go from 0 to 1, so one expected value serves
        // the whole table.
        gun._magazineSize = 1;
        playerRuns(c.speed);
        // Emptied after playerRuns, whose frame starts the gun and fills the magazine.
        gun._ammoCount = 0;
        gun.ReloadActive();
        EXPECT_EQ(gun._ammoCount, c.reloads ? 1 : 0);
        EXPECT_EQ(BasicLauncher::reloading, c.reloads);
        host().destroyImmediate(&gun.object());
    }
}

TEST_F(BasicLauncherTest, AnEmptyGunMissFiresAndTriesToReload) {
    Audio audio(host(), silentAudio());
    BasicLauncher& gun = makeGun("M9", &GetReferences::M9Object);
    frames(1);
    gun._ammoCount = 0;
    // With the reserve empty too, the reload that the pull tries has nothing to put in, so no
    // reload sound follows the click and the busy flag stays down.
    gun.ExtraAmmo = 0;
    audio.clearPlayed();
    gun.Fire();
    ASSERT_EQ(audio.played().size(), 1u) << "the miss-fire click and nothing else";
    EXPECT_EQ(audio.played()[0].clip, "empty_click");
    EXPECT_EQ(projectiles(), 0);
    EXPECT_FALSE(BasicLauncher::reloading);
    EXPECT_FLOAT_EQ(gun._nextShotTime, static_cast<float>(clock().time()) + 0.1f) << "the shot timer runs";

    // With rounds in reserve the same pull reloads; a gun without ammunition is as empty.
    gun.ExtraAmmo = 30;
    // Five rounds are counted, but there is no template to make a round from, which is treated
    // like an empty magazine. The reload adds up 5 + 30 = 35, puts 20 in and leaves 15.
    gun._ammo = nullptr;
    gun._ammoCount = 5;
    // The miss-fire started the shot timer, so the next pull has to wait out its 0.1 s.
    step(0.1);
    gun.Fire();
    EXPECT_EQ(gun._ammoCount, 20);
    EXPECT_EQ(gun.ExtraAmmo, 15);
    EXPECT_EQ(projectiles(), 0);
}

TEST_F(BasicLauncherTest, TheBusyFlagHoldsBackTheReloadAfterAShot) {
    struct Case {
        const char* what;
        bool withAnimator;
        std::int32_t magazineAfter, reserveAfter;
        bool busy;
    };
    // An M9 of 20 rounds fires once: with an animator the shot makes the guns busy and no reload
    // follows; without one nothing is busy, so the pull reloads at once.
    const Case cases[] = {{"animated", true, 19, 60, true}, {"no animator", false, 20, 59, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BasicLauncher::reloading = false;
        BasicLauncher& gun = makeGun("M9", &GetReferences::M9Object, c.withAnimator);
        frames(1);
        gun.Fire();
        EXPECT_EQ(gun._ammoCount, c.magazineAfter);
        EXPECT_EQ(gun.ExtraAmmo, c.reserveAfter);
        EXPECT_EQ(BasicLauncher::reloading, c.busy);
        if (c.withAnimator) {
            EXPECT_EQ(gun._animator->currentState(), "Fire");
        }
        host().destroyImmediate(&gun.object());
    }

    // The flag clears 0.375 s after the last shot; the next empty pull then reloads.
    BasicLauncher& gun = makeGun("M9", &GetReferences::M9Object);
    frames(1);
    // One round, so that the next shot empties the magazine and a later pull must miss-fire.
    gun._ammoCount = 1;
    gun.Fire();
    EXPECT_EQ(gun._ammoCount, 0);
    step(0.36);
    EXPECT_TRUE(BasicLauncher::reloading);
    // This pull does not prolong the busy time: the flag is down at 0.38 s, still counted from the
    // shot.
    gun.Fire();  // miss-fire while busy: no reload
    EXPECT_EQ(gun._ammoCount, 0);
    step(0.02);
    EXPECT_FALSE(BasicLauncher::reloading);
    // The miss-fire at 0.36 s did start the shot timer, which runs out at 0.46 s. The pull now
    // comes at 0.48 s, finds nothing busy and reloads: 0 + 60 gives 20 and 40.
    step(0.1);
    gun.Fire();
    EXPECT_EQ(gun._ammoCount, 20);
    EXPECT_EQ(gun.ExtraAmmo, 40);
}

TEST_F(BasicLauncherTest, TheBusyFlagOutlivesALevelReload) {
    // The process id in the name keeps test runs that go on side by side out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("gravemoor-launcher-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "index.json") << R"({"scenes": ["Range"]})";
    std::ofstream(dir / "scenes" / "Range.json") << R"({"objects": [{"name": "Gun", "components": [
        {"type": "Animator"}, {"type": "AnimationClip", "fields": {"name": "Fire", "length": 0.3}},
        {"type": "BasicLauncher"}]}]})";
    // The gun of the level just loaded, armed with a round and its animator.
    auto loadedGun = [&] {
        // Looked up again at each call, because loading a level replaces the gun and a pointer
        // kept from before would dangle. The level file sets no ammunition, animator or muzzle, so
        // they are filled in here; the gun serves as its own muzzle.
        SceneObject* gun = host().find("Gun");
        auto* launcher = gun->getComponent<BasicLauncher>();
        launcher->_ammo = round_;
        launcher->_animator = gun->getComponent<Animator>();
        launcher->_muzzleTransform = gun;
        return launcher;
    };
    {
        // The inner block ends the library and the scene manager before the directory they work on
        // is removed.
        LevelLibrary library(dir);
        std::string error;
        ASSERT_TRUE(library.loadSceneList(&error)) << error;
        SceneManager scenes(host(), library);
        ASSERT_TRUE(scenes.loadSceneNow("Range", LoadMode::Single, &error)) << error;
        frames(1);
        loadedGun()->Fire();
        ASSERT_TRUE(BasicLauncher::reloading);

        ASSERT_TRUE(scenes.loadScene("Range"));  // the end of that shot dies with the old gun
        // One second is far longer than the 0.375 s after which a shot lowers the flag, so an end
        // of shot that outlived the old gun would show here.
        step(1.0);
        EXPECT_TRUE(BasicLauncher::reloading) << "the flag belongs to the run, not the level";

        // The raised flag does not stop Fire; it holds back the reload that would follow. The
        // round from the old level is gone, so the count is 1.
        loadedGun()->Fire();
        EXPECT_EQ(projectiles(), 1);
        step(0.4);
        EXPECT_FALSE(BasicLauncher::reloading) << "the next shot clears it";
    }
    fs::remove_all(dir);
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(BasicLauncherTest, BoothsAreAnsweredAndPurchasesStopAt997) {
    MessageRecorder& small = makeWith<MessageRecorder>("SmallAmmoBooth");
    MessageRecorder& heavy = makeWith<MessageRecorder>("HeavyAmmoBooth");
    registry_->SmallAmmoBoothObject = &small.object();
    registry_->HeavyAmmoBoothObject = &heavy.object();
    BasicLauncher& gun = makeGun("M9", &GetReferences::M9Object);
    frames(1);
    // The same reserve in both kinds: the booths' answers, then the reserve after one purchase.
    struct Case {
        std::int32_t reserve;
        const char* smallAnswer;
        const char* heavyAnswer;
        std::int32_t afterBuyAmmo, afterBuyHeavyAmmo;
    };
    // A purchase adds 120 ordinary or 10 heavy rounds, so 997 becomes 1117 and 1007. The two
    // limits differ by one: purchases stop at 998, while the booth hears AmmoIsFull from 999 on.
    // At 998 the booth thus still gets its usual answer and the reserve does not change.
    const Case cases[] = {{60, "SmallAmmo", "HeavyAmmo", 180, 70},
                          {997, "SmallAmmo", "HeavyAmmo", 1117, 1007},
                          {998, "SmallAmmo", "HeavyAmmo", 998, 998},
                          {999, "AmmoIsFull", "AmmoIsFull", 999, 999},
                          {1117, "AmmoIsFull", "AmmoIsFull", 1117, 1117}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reserve);
        // The booth's question and the score keeper's purchase arrive as broadcasts to the player.
        small.heard.clear();
        heavy.heard.clear();
        gun.ExtraAmmo = gun.HeavyExtraAmmo = c.reserve;
        ammoText_->text = heavyText_->text = "";
        host().broadcast(player_, msg::CheckAmmo, kNoArgument, Receiver::Optional);
        host().broadcast(player_, msg::CheckHeavyAmmo, kNoArgument, Receiver::Optional);
        EXPECT_THAT(small.heard, ElementsAre(c.smallAnswer));
        EXPECT_THAT(heavy.heard, ElementsAre(c.heavyAnswer));

        host().broadcast(player_, msg::BuyAmmo);
        host().broadcast(player_, msg::BuyHeavyAmmo);
        EXPECT_EQ(gun.ExtraAmmo, c.afterBuyAmmo);
        EXPECT_EQ(gun.HeavyExtraAmmo, c.afterBuyHeavyAmmo);
        // One flag serves both kinds, because their purchases stop at the same reserve. A refused
        // purchase must not write a count.
        const bool bought = c.afterBuyAmmo != c.reserve;
        EXPECT_EQ(ammoText_->text, bought ? "20|" + std::to_string(c.afterBuyAmmo) : "");
        EXPECT_EQ(heavyText_->text, bought ? "20|" + std::to_string(c.afterBuyHeavyAmmo) : "");
    }
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(BasicLauncherTest, OnlyTheHeldGunAnswersAndAMissingBoothIsReported) {
    MessageRecorder& small = makeWith<MessageRecorder>("SmallAmmoBooth");
    registry_->SmallAmmoBoothObject = &small.object();
    BasicLauncher& held = makeGun("M9", &GetReferences::M9Object);
    BasicLauncher& stored = makeGun("M4", &GetReferences::M4Object);
    stored.object().setActive(false);
    // At 999 the stored gun would answer AmmoIsFull, so an answer from it would show as a second,
    // different entry in the list.
    stored.ExtraAmmo = 999;
    frames(1);
    host().broadcast(player_, msg::CheckAmmo, kNoArgument, Receiver::Optional);
    EXPECT_THAT(small.heard, ElementsAre("SmallAmmo"));
    host().broadcast(player_, msg::BuyAmmo);
    EXPECT_EQ(held.ExtraAmmo, 180);
    EXPECT_EQ(stored.ExtraAmmo, 999);

    EXPECT_THAT(errors(), IsEmpty());
    small.object().setActive(false);  // an inactive booth hears nothing; the answer needs a receiver
    // Asked directly, without the broadcast and its optional receiver: what is reported is the
    // gun's own answer, which finds nobody to take it.
    held.CheckAmmo();
    EXPECT_THAT(small.heard, ElementsAre("SmallAmmo"));
    // Asserted, because the next line reads the first entry.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors()[0], ::testing::HasSubstr("SmallAmmo"));
}

TEST_F(BasicLauncherTest, UpgradeSwitchesTheAmmunitionOnceAndOverdriveSpeedsUp) {
    BasicLauncher& gun = makeGun("Gun");
    gun.upgradeammo = ammunition("UpgradedRound");
    gun._shotDelay = 0.5f;
    frames(1);

    host().send(&gun.object(), "Upgrade");
    EXPECT_TRUE(gun.Upgraded);
    EXPECT_EQ(gun._ammo, gun.upgradeammo);
    // Another template is offered, so a second switch would show in the name; Upgraded is already
    // true and _ammo stays as it is.
    gun.upgradeammo = ammunition("Other");
    host().send(&gun.object(), "Upgrade");
    EXPECT_EQ(gun._ammo->name(), "UpgradedRound") << "a second upgrade changes nothing";

    gun.Fire();
    // A projectile carries the name of its template, which is what makes it findable here.
    EXPECT_TRUE(host().find("UpgradedRound")) << "the shot is a copy of the upgraded ammunition";
    EXPECT_EQ(projectiles(), 1);

    host().send(&gun.object(), "Overdrive");
    EXPECT_FLOAT_EQ(gun._shotDelay, 0.1f);
    // The shot above set the timer 0.5 s ahead, and the overdrive does not shorten that wait. The
    // pull after it sets the new 0.1 s, so 0.12 s later the third one fires: 20 - 3 = 17.
    step(0.5);  // the timer of the last shot still ran at the old delay
    gun.Fire();
    step(0.12);
    gun.Fire();
    EXPECT_EQ(gun._ammoCount, 17);
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(BasicLauncherTest, EachShotWritesTheCountOfItsKindOfGun) {
    struct Case {
        Slot held;
        const char* ammoText;
        const char* heavyText;
    };
    // The heavy guns count down in the heavy text, the others in the ordinary one; the text not
    // concerned keeps its count from the gun's start. The guns have an animator, so the shot makes
    // them busy and no reload brings the count back to 20.
    const Case cases[] = {{&GetReferences::M9Object, "19|60", "20|10"},
                          {&GetReferences::SMGObject, "19|60", "20|10"},
                          {&GetReferences::RPGObject, "20|60", "19|10"},
                          {&GetReferences::PizzaGunObject, "20|60", "19|10"}};
    for (const Case& c : cases) {
        BasicLauncher::reloading = false;
        BasicLauncher& gun = makeGun("Gun", c.held);
        frames(1);
        gun.Fire();
        EXPECT_EQ(ammoText_->text, c.ammoText);
        EXPECT_EQ(heavyText_->text, c.heavyText);
        host().destroyImmediate(&gun.object());
    }
}

TEST_F(BasicLauncherTest, TheSniperReloadTellsItsMagazine) {
    // Here the registry slot makes the gun a sniper; isSniper, which governs the spread, is not
    // set.
    BasicLauncher& sniper = makeGun("Sniper", &GetReferences::SniperObject);
    // The recorder sits on the gun's own object, where the message to the sniper slot arrives.
    MessageRecorder& magazine = add<MessageRecorder>(sniper.object());
    sniper._magazineSize = 5;
    frames(1);
    sniper._ammoCount = 2;
    host().send(&sniper.object(), msg::ReloadActive);
    EXPECT_EQ(sniper._ammoCount, 5);
    EXPECT_THAT(magazine.heard, ElementsAre("ReloadSniper"));

    // Other guns send nothing to the sniper slot.
    BasicLauncher::reloading = false;
    sniper.object().setActive(false);
    BasicLauncher& pistol = makeGun("M9", &GetReferences::M9Object);
    frames(1);
    pistol._ammoCount = 2;
    pistol.ReloadActive();
    EXPECT_EQ(pistol._ammoCount, 20);
    EXPECT_THAT(magazine.heard, ElementsAre("ReloadSniper"));
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(BasicLauncherTest, AimingMovesTheMuzzleAndTheSniperSwitchesIt) {
    BasicLauncher& gun = makeGun("M9", &GetReferences::M9Object);
    // Taken before aiming, so the checks follow the same two objects even if the gun's references
    // were changed. For an ordinary gun the objects move and the references stay.
    const ObjectRef muzzle = gun._muzzleTransform;
    const ObjectRef ejector = gun._ejectorTransform;
    frames(1);
    host().send(&gun.object(), msg::MoveMuzzle);
    expectSamePlace(muzzle, gun.Muzzle2);
    expectSamePlace(ejector, gun.Ejector2);
    host().send(&gun.object(), msg::MoveMuzzleBackToOrg);
    expectSamePlace(muzzle, gun.MuzzlePlaceholder);
    expectSamePlace(ejector, gun.EjectorPlaceholder);

    BasicLauncher& sniper = makeGun("Sniper", &GetReferences::SniperObject);
    gun.object().setActive(false);
    // The original muzzle object is kept by pointer, since the sniper changes the reference and
    // leaves the object where it is: _muzzleTransform names another object after the next message.
    SceneObject* hipMuzzle = sniper._muzzleTransform.get();
    const glm::vec3 hip = hipMuzzle->transform().position();
    frames(1);
    host().send(&sniper.object(), msg::MoveMuzzle);
    EXPECT_EQ(sniper._muzzleTransform.get(), sniper.Muzzle2.get());
    EXPECT_EQ(hipMuzzle->transform().position(), hip) << "nothing moves";
    host().send(&sniper.object(), msg::MoveMuzzleBackToOrg);
    // On the way back the reference names the placeholder and not the original muzzle; makeGun
    // puts both at the same place.
    EXPECT_EQ(sniper._muzzleTransform.get(), sniper.MuzzlePlaceholder.get());
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(BasicLauncherTest, AGunShownAgainFiresFromTheHip) {
    BasicLauncher& gun = makeGun("M9", &GetReferences::M9Object);
    add<OnEnableSetMuzzleToOrg>(gun.object());
    frames(1);
    // The gun is put away while its muzzle is at the sights. Showing it again must bring the
    // muzzle back without a MoveMuzzleBackToOrg from the test.
    gun.MoveMuzzle();
    gun.object().setActive(false);
    gun.object().setActive(true);
    expectSamePlace(gun._muzzleTransform, gun.MuzzlePlaceholder);
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(BasicLauncherTest, TheMotionPivotReturnsToItsRestPose) {
    BasicLauncher& gun = makeGun("Gun");
    frames(1);
    Transform& pivot = gun.MotionPivot->transform();
    const Transform& rest = gun.PlaceHolder->transform();
    const glm::quat tilted(glm::radians(glm::vec3(0, 0, 30)));

    // Every physics step puts it back at the rest position, unturned.
    pivot.setLocalPosition({1, 2, 3});
    pivot.setLocalRotation(tilted);
    frames(1);
    EXPECT_NEAR(glm::distance(pivot.position(), rest.position()), 0, 1e-6);
    EXPECT_NEAR(angleBetween(pivot.localRotation(), glm::quat(1, 0, 0, 0)), 0, 1e-4);

    // start takes the pivot's pose as the new rest pose; ResetMotionPivotPos goes back to it.
    pivot.setLocalPosition({0.1f, -0.3f, 0.5f});
    pivot.setLocalRotation(tilted);
    // The roles turn round: the placeholder takes over position and rotation from the pivot, and
    // what was out of place a moment ago is now the rest pose.
    host().call(gun, "start");
    EXPECT_NEAR(glm::distance(rest.position(), pivot.position()), 0, 1e-6);
    EXPECT_NEAR(angleBetween(rest.rotation(), pivot.rotation()), 0, 1e-3);
    // No frame runs from here on, so it is the call and not a physics step that puts the pivot
    // back.
    pivot.setLocalPosition({0, 0, 0});
    // Raised by hand to show that ResetMotionPivotPos also ends the busy state.
    BasicLauncher::reloading = true;
    host().call(gun, "ResetMotionPivotPos");
    EXPECT_NEAR(glm::distance(pivot.position(), rest.position()), 0, 1e-6);
    EXPECT_FALSE(BasicLauncher::reloading);
    // Works on the pivot's own rotation: it ends up unturned relative to its parent, although the
    // rest pose taken over above is tilted.
    host().call(gun, "ResetRotation");
    EXPECT_NEAR(angleBetween(pivot.localRotation(), glm::quat(1, 0, 0, 0)), 0, 1e-4);
    EXPECT_THAT(errors(), IsEmpty());
}

}  // namespace
}  // namespace gm::test
