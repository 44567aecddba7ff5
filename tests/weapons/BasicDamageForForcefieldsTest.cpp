// The force field in front of the upgrade machine: unbreakable by small hits during the tutorial,
// worn down and shown in 3D text afterwards, gone at the end of the frame it breaks in.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/Messages.h"
#include "fixtures/HostFixture.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Text3D.h"
#include "weapons/BasicDamageForForcefields.h"

namespace gm::test {
namespace {

// Each test builds one host object with an audio source, the component under test and a child 3D
// text, then runs a frame so the component has started. Damage goes in as a message, and the
// outcome is read from the component's health, the text and the list of sounds the headless audio
// played. An ObjectRef taken before a breaking hit tells whether the object still exists, which
// the raw pointers kept by the fixture cannot do.
class BasicDamageForForcefieldsTest : public HostFixture {
protected:
    BasicDamageForForcefieldsTest() {
        AudioOptions options;
        options.headless = true;
        audio_ = std::make_unique<Audio>(host(), std::move(options));
        SceneObject& o = make("ForceField");
        source_ = &add<AudioSource>(o);
        source_->playOnAwake = false;
        field_ = &add<BasicDamageForForcefields>(o);
        field_->_health = 300;
        field_->tutorial = true;
        field_->forcefield = true;
        field_->_damagedSound = {"sound", "plasma_zap"};
        field_->_deathSound = {"sound", "explosion"};
        display_ = &makeWith<Text3D>("Health", &o);
        display_->text = "300";
        field_->health = &display_->object();
        // Health, flags, sounds and the text link are set before this frame, so the component
        // starts with them in place.
        frames(1);
    }
    // The audio was built on the base fixture's host, so it goes first, while that host still
    // stands.
    ~BasicDamageForForcefieldsTest() override { audio_.reset(); }

    void hit(float damage) { host().send(&field_->object(), msg::ApplyDamage, damage, Receiver::Optional); }
    int played(const std::string& clip) const {
        return static_cast<int>(std::count_if(audio_->played().begin(), audio_->played().end(),
                                              [&](const Audio::Played& p) { return p.clip == clip; }));
    }

    std::unique_ptr<Audio> audio_;
    AudioSource* source_;
    BasicDamageForForcefields* field_;
    Text3D* display_;
};

TEST_F(BasicDamageForForcefieldsTest, TakesItsOwnAudioSourceBeforeTheFirstFrame) {
    EXPECT_EQ(field_->_audioSource.get(), source_);
}

TEST_F(BasicDamageForForcefieldsTest, DuringTheTutorialSmallHitsAreUndone) {
    const ObjectRef field = &field_->object();
    hit(40);
    EXPECT_FLOAT_EQ(field_->Health(), 300);
    // One short of the whole health, so still undone: the health reads 300, and neither hit
    // reaches the text or the sound list.
    hit(299);
    EXPECT_FLOAT_EQ(field_->Health(), 300);
    EXPECT_EQ(display_->text, "300");
    EXPECT_EQ(played("plasma_zap"), 0);
    frames(1);
    EXPECT_TRUE(field);
}

TEST_F(BasicDamageForForcefieldsTest, OneHitOfItsWholeHealthBreaksItEvenDuringTheTutorial) {
    const ObjectRef field = &field_->object();
    hit(300);
    EXPECT_EQ(played("explosion"), 1);
    ASSERT_TRUE(field) << "it goes at the end of the frame";
    frames(1);
    EXPECT_FALSE(field);
}

TEST_F(BasicDamageForForcefieldsTest, AfterTheTutorialHitsWearItDown) {
    // With the tutorial rule off a hit stays: 300 - 40 = 260.
    ASSERT_TRUE(host().call(*field_, Name("CanDamage")));
    hit(40);
    EXPECT_FLOAT_EQ(field_->Health(), 260);
    EXPECT_EQ(display_->text, "260");
    hit(0.5f);
    EXPECT_EQ(display_->text, "259.5");
    EXPECT_EQ(played("plasma_zap"), 2);

    ASSERT_TRUE(host().call(*field_, Name("CantDamage")));
    // Health stood at 259.5 before this hit. Undoing it gives back the full 300, not the value
    // from before the hit.
    hit(10);
    EXPECT_FLOAT_EQ(field_->Health(), 300) << "the tutorial again";
}

TEST_F(BasicDamageForForcefieldsTest, OnlyTheForceFieldKeepsTheTutorialRule) {
    // The fixture leaves tutorial on, so this flag alone lifts the rule: 300 - 120 - 120 = 60, and
    // the last 60 breaks it.
    field_->forcefield = false;
    const ObjectRef field = &field_->object();
    hit(120);
    hit(120);
    EXPECT_EQ(display_->text, "60");
    hit(60);
    frames(1);
    EXPECT_FALSE(field);
}

}  // namespace
}  // namespace gm::test
