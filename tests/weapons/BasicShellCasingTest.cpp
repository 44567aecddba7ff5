// Shell casings: a casing with a sound rings once when it lands and goes; one without stays.

#include <memory>

#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "weapons/BasicShellCasing.h"
#include "weapons/ProjectileFixture.h"

namespace gm::test {
namespace {

class BasicShellCasingTest : public ProjectileFixture {
protected:
    BasicShellCasingTest() {
        AudioOptions options;
        options.headless = true;
        audio_ = std::make_unique<Audio>(host(), std::move(options));
    }
    // A casing dropped from 0.5 m above the floor.
    SceneObject& casing(glm::vec3 at, bool source, const char* sound) {
        SceneObject& o = make("Casing");
        o.transform().setPosition(at);
        add<BoxCollider>(o).size = {0.02f, 0.02f, 0.05f};
        add<RigidBody>(o).mass = 0.01f;
        if (source) add<AudioSource>(o).playOnAwake = false;
        add<BasicShellCasing>(o)._collisionSound = AssetRef{"sound", sound};
        return o;
    }
    int plays(const std::string& clip) const {
        int n = 0;
        for (const Audio::Played& p : audio_->played()) n += p.clip == clip;
        return n;
    }

    std::unique_ptr<Audio> audio_;
};

TEST_F(BasicShellCasingTest, RingsOnceAndGoesWhenItLandsWithASourceAndASound) {
    struct Case {
        const char* what;
        bool source;
        const char* sound;
        bool removed;
    };
    const Case cases[] = {
        {"source and sound", true, "shell_tink", true},
        {"no audio source", false, "shell_tink", false},
        {"no sound", true, "", false},
    };
    floor();
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio_->clearPlayed();
        const ObjectRef o(&casing({x += 2, 0.5f, 0}, c.source, c.sound));
        step(1);  // falls for about 0.3 s, then lies on the floor
        EXPECT_EQ(plays("shell_tink"), c.removed ? 1 : 0);
        EXPECT_EQ(!o, c.removed);
    }
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gm::test
