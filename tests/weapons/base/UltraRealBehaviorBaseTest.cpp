// The behaviour base of every weapon component: which hook each host event reaches, how a
// derived component's own handler replaces that forwarding, which events the host passes on to
// each weapon type at all, the cached component lookups, and the optional log lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Collision.h"
#include "host/physics/RigidBody.h"
#include "host/render/MeshRenderer.h"
#include "weapons/BasicAmmoRayCast.h"
#include "weapons/BasicAmmoRigidBody.h"
#include "weapons/BasicDamage.h"
#include "weapons/BasicDamageForForcefields.h"
#include "weapons/BasicLauncher.h"
#include "weapons/BasicShellCasing.h"
#include "weapons/HealthGunAmmo.h"
#include "weapons/MoveMuzzle.h"
#include "weapons/Shrink.h"
#include "weapons/base/UltraRealAmmoBase.h"
#include "weapons/base/UltraRealBehaviorBase.h"
#include "weapons/base/UltraRealDamageBase.h"
#include "weapons/base/UltraRealLauncherBase.h"
#include "weapons/base/UltraRealShellCasingBase.h"
#include "weapons/base/UltraRealWeaponSystemBase.h"

namespace gm::test {
namespace {

using UltraReal::Utilities::UltraRealBehaviorBase;

std::vector<std::string> calls;

// Writes down every hook it receives; each override calls the base hook first, as the game's do.
class HookRecorder : public UltraRealBehaviorBase {
    GM_COMPONENT(HookRecorder)
public:
    void OnAwake() override {
        UltraRealBehaviorBase::OnAwake();
        calls.push_back("OnAwake");
    }
    void OnStart() override {
        UltraRealBehaviorBase::OnStart();
        calls.push_back("OnStart");
    }
    void OnUpdate() override {
        UltraRealBehaviorBase::OnUpdate();
        calls.push_back("OnUpdate");
    }
    void OnFixedUpdate() override {
        UltraRealBehaviorBase::OnFixedUpdate();
        calls.push_back("OnFixedUpdate");
    }
    void OnLateUpdate() override {
        UltraRealBehaviorBase::OnLateUpdate();
        calls.push_back("OnLateUpdate");
    }
    void OnEnabled() override {
        UltraRealBehaviorBase::OnEnabled();
        calls.push_back("OnEnabled");
    }
    void OnDisabled() override {
        UltraRealBehaviorBase::OnDisabled();
        calls.push_back("OnDisabled");
    }
    void OnImpact(const Collision& collision) override {
        UltraRealBehaviorBase::OnImpact(collision);
        calls.push_back("OnImpact " + collision.object().name() + " " +
                        std::to_string(collision.contacts.size()));
    }
};
GM_REGISTER(HookRecorder, "Test.WeaponBase.HookRecorder", UltraReal::Utilities::UltraRealBehaviorBase) {}

// Each handles one host event with a routine of its own, as BasicDamage handles its first frame.
class OwnCreate : public HookRecorder {
    GM_COMPONENT(OwnCreate)
protected:
    void onCreate() override { calls.push_back("own onCreate"); }
};
GM_REGISTER(OwnCreate, "Test.WeaponBase.OwnCreate", HookRecorder) {}

class OwnStart : public HookRecorder {
    GM_COMPONENT(OwnStart)
protected:
    void onStart() override { calls.push_back("own onStart"); }
};
GM_REGISTER(OwnStart, "Test.WeaponBase.OwnStart", HookRecorder) {}

class OwnUpdate : public HookRecorder {
    GM_COMPONENT(OwnUpdate)
protected:
    void onUpdate() override { calls.push_back("own onUpdate"); }
};
GM_REGISTER(OwnUpdate, "Test.WeaponBase.OwnUpdate", HookRecorder) {}

class OwnFixedUpdate : public HookRecorder {
    GM_COMPONENT(OwnFixedUpdate)
protected:
    void onFixedUpdate() override { calls.push_back("own onFixedUpdate"); }
};
GM_REGISTER(OwnFixedUpdate, "Test.WeaponBase.OwnFixedUpdate", HookRecorder) {}

// Fills only the per-frame hook.
class FrameCounter : public UltraRealBehaviorBase {
    GM_COMPONENT(FrameCounter)
public:
    int updates = 0;
    void OnUpdate() override {
        UltraRealBehaviorBase::OnUpdate();
        ++updates;
    }
};
GM_REGISTER(FrameCounter, "Test.WeaponBase.FrameCounter", UltraReal::Utilities::UltraRealBehaviorBase) {}

class UltraRealBehaviorBaseTest : public HostFixture {
protected:
    UltraRealBehaviorBaseTest() { calls.clear(); }

public:  // the replacement table takes its address
    // Creation, two frames, a collision, a disable and an enable, a frame and the end: every host
    // event the base forwards, the frame ones more than once.
    template <class T>
    std::vector<std::string> runEveryEvent() {
        calls.clear();
        SceneObject& wall = make("Wall");
        BoxCollider& wallCollider = add<BoxCollider>(wall);
        SceneObject& o = make("Round");
        T& c = add<T>(o);
        frames(2);
        Collision hit;
        hit.collider = &wallCollider;
        hit.contacts = {{{0, 1, 0}, {0, 0, -1}}, {{0, 2, 0}, {0, 0, -1}}};
        host().deliverCollisionEnter(o, hit);
        c.setEnabled(false);
        c.setEnabled(true);
        frames(1);
        host().destroyImmediate(&o);
        host().destroyImmediate(&wall);
        std::vector<std::string> seen = std::move(calls);
        calls.clear();
        return seen;
    }
};

TEST_F(UltraRealBehaviorBaseTest, EachHostEventReachesItsHookAndLateUpdateNone) {
    // clang-format off
    const std::vector<std::string> expected = {
        "OnAwake", "OnEnabled",                           // added to an active object
        "OnStart", "OnFixedUpdate", "OnUpdate",           // first frame
        "OnFixedUpdate", "OnUpdate",                      // second frame
        "OnImpact Wall 2",                                // a collision begins
        "OnDisabled", "OnEnabled",                        //
        "OnFixedUpdate", "OnUpdate",                      // third frame: no second start
        "OnDisabled",                                     // destroyed
    };
    // clang-format on
    EXPECT_EQ(runEveryEvent<HookRecorder>(), expected);
}

// A derived component's own handler for an event replaces the forwarding for that event only.
TEST_F(UltraRealBehaviorBaseTest, AnOwnHandlerForAnEventReplacesItsHookAndOnlyThatOne) {
    struct Case {
        const char* hook;
        const char* own;
        std::vector<std::string> (UltraRealBehaviorBaseTest::*run)();
    };
    const Case cases[] = {
        {"OnAwake", "own onCreate", &UltraRealBehaviorBaseTest::runEveryEvent<OwnCreate>},
        {"OnStart", "own onStart", &UltraRealBehaviorBaseTest::runEveryEvent<OwnStart>},
        {"OnUpdate", "own onUpdate", &UltraRealBehaviorBaseTest::runEveryEvent<OwnUpdate>},
        {"OnFixedUpdate", "own onFixedUpdate", &UltraRealBehaviorBaseTest::runEveryEvent<OwnFixedUpdate>},
    };
    const std::vector<std::string> plain = runEveryEvent<HookRecorder>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        std::vector<std::string> expected;
        for (const std::string& call : plain) expected.push_back(call == c.hook ? c.own : call);
        EXPECT_EQ((this->*c.run)(), expected);
    }
}

// The host calls a weapon type for an event only when the type fills its hook or handles the event
// itself; the bases, and the casings and receivers without work per frame, are never called per
// frame. A type with per-frame work keeps its start, empty or not (it holds the first frame back).
TEST_F(UltraRealBehaviorBaseTest, TheHostCallsEachWeaponTypeOnlyForTheEventsItHasWorkFor) {
    using namespace UltraReal::WeaponSystem;
    struct Case {
        const TypeInfo& type;
        std::uint32_t hooks;
    };
    const Case cases[] = {
        {UltraRealBehaviorBase::staticType(), 0},
        {UltraRealAmmoBase::staticType(), 0},
        {UltraRealDamageBase::staticType(), 0},
        {UltraRealWeaponSystemBase::staticType(), 0},
        {UltraRealLauncherBase::staticType(), 0},
        {UltraRealShellCasingBase::staticType(), 0},
        {BasicShellCasing::staticType(), hookMask({Hook::CollisionEnter})},
        {HealthGunAmmo::staticType(), hookMask({Hook::Start, Hook::CollisionEnter})},  // its own onStart
        {Shrink::staticType(), hookMask({Hook::Start, Hook::CollisionEnter})},
        {BasicAmmoRigidBody::staticType(), hookMask({Hook::Start, Hook::CollisionEnter})},
        {BasicAmmoRayCast::staticType(), hookMask({Hook::Start, Hook::Update})},
        // its own onFixedUpdate; shown and put away, it shows and hides its HUD counts
        {BasicLauncher::staticType(),
         hookMask({Hook::Start, Hook::FixedUpdate, Hook::Enable, Hook::Disable})},
        {BasicDamageForForcefields::staticType(), hookMask({Hook::Start})},
        {BasicDamage::staticType(), hookMask({Hook::Start, Hook::Update})},  // its own onStart and onUpdate
        {MoveMuzzle::staticType(), hookMask({Hook::Start, Hook::Update})},
        {HookRecorder::staticType(), hookMask({Hook::Create, Hook::Start, Hook::Update, Hook::FixedUpdate,
                                               Hook::Enable, Hook::Disable, Hook::CollisionEnter})},
        {OwnUpdate::staticType(), HookRecorder::staticType().hooks()},
        {FrameCounter::staticType(), hookMask({Hook::Start, Hook::Update})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type.hooks(), c.hooks) << c.type.name();
}

TEST_F(UltraRealBehaviorBaseTest, AComponentThatFillsOnlyOnUpdateIsCalledEveryFrame) {
    FrameCounter& counter = makeWith<FrameCounter>("Scope");
    frames(3);
    EXPECT_EQ(counter.updates, 3);
    counter.setEnabled(false);
    frames(1);
    counter.setEnabled(true);
    frames(2);
    EXPECT_EQ(counter.updates, 5);
}

// Missing components leave the cache empty and are looked for again on the next read; a write
// replaces the cache, even with a component of another object, until that one is gone.
template <class T>
void expectCacheRules(Host& host, T* (UltraRealBehaviorBase::*read)(),
                      void (UltraRealBehaviorBase::*write)(T*)) {
    SceneObject& o = *host.createObject("Gun");
    UltraRealBehaviorBase& b = *o.addComponent<UltraRealBehaviorBase>();
    EXPECT_EQ((b.*read)(), nullptr);
    EXPECT_EQ((b.*read)(), nullptr);
    T& own = *o.addComponent<T>();
    EXPECT_EQ((b.*read)(), &own) << "looks again after a miss";

    T& elsewhere = *host.createObject("Elsewhere")->addComponent<T>();
    (b.*write)(&elsewhere);
    EXPECT_EQ((b.*read)(), &elsewhere) << "a write replaces the cache and is kept";
    host.destroyImmediate(&elsewhere.object());
    EXPECT_EQ((b.*read)(), &own) << "a cached component that is gone is looked up again";

    (b.*write)(nullptr);
    EXPECT_EQ((b.*read)(), &own);
    host.destroyImmediate(&own);
    EXPECT_EQ((b.*read)(), nullptr);
}

TEST_F(UltraRealBehaviorBaseTest, CachedLookupsRetryAfterAMissAndAWriteReplacesThem) {
    {
        SCOPED_TRACE("renderer");
        expectCacheRules<MeshRenderer>(host(), &UltraRealBehaviorBase::CachedRenderer,
                                       &UltraRealBehaviorBase::setCachedRenderer);
    }
    {
        SCOPED_TRACE("rigid body");
        expectCacheRules<RigidBody>(host(), &UltraRealBehaviorBase::CachedRigidbody,
                                    &UltraRealBehaviorBase::setCachedRigidbody);
    }
    {
        SCOPED_TRACE("animator");
        expectCacheRules<Animator>(host(), &UltraRealBehaviorBase::CachedAnimator,
                                   &UltraRealBehaviorBase::setCachedAnimator);
    }
    {
        SCOPED_TRACE("audio source");
        expectCacheRules<AudioSource>(host(), &UltraRealBehaviorBase::CachedAudioSource,
                                      &UltraRealBehaviorBase::setCachedAudioSource);
    }
    SceneObject& o = make("Gun");
    EXPECT_EQ(&add<UltraRealBehaviorBase>(o).CachedTransform(), &o.transform());
}

TEST_F(UltraRealBehaviorBaseTest, DebugLogWritesEachKindOfValueOnlyWhileShowDebugIsSet) {
    UltraRealBehaviorBase& b = makeWith<UltraRealBehaviorBase>("Gun");
    EXPECT_TRUE(b._showDebug) << "on unless the level data says otherwise";
    const auto writeAll = [&] {
        b.DebugLog("Reloading");
        b.DebugLog(glm::vec2(1.5f, -2.0f));
        b.DebugLog(0.1f);
        b.DebugLog(-3.0f);
        b.DebugLog(std::int32_t{42});
    };
    writeAll();
    EXPECT_EQ(infos(), (std::vector<std::string>{"Reloading", "(1.5, -2)", "0.1", "-3", "42"}));

    clearLog();
    b._showDebug = false;
    writeAll();
    EXPECT_TRUE(logLines().empty());
}

}  // namespace
}  // namespace gm::test
