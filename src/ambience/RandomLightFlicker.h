#pragma once
// A power failure in the graveyard: three lamps stutter between their lit and unlit versions while
// the music slows, the lamps stay dark for a while, then come back with a buzz and the music returns
// to speed. It plays once when its object first runs (with the short blackout) and may strike again
// at random afterwards.
//
// The outage (all waits in game seconds, so it freezes while the game is paused):
//   0 s      the buzz plays once on `audio`
//   1.0 s    music 0.9, buzz stopped
//   1.3 s    lamps off, music 0.85; then every 0.3 s on / off / on / off / on, the music 0.75, 0.65,
//            0.55, 0.45, 0.55
//   3.1 s    lamps off, music 0.75; dark for 4 s (short) or 15 s
//   7.1 s    lamps on, music back to 1, the buzz again (19.1 s when long)
//   8.1 s    buzz stopped, the outage ends
// The short blackout is only for the first outage: if the flag is cleared during its 4 s, the dark
// lasts 15 s more.
//
// Strikes: every 30 s a draw of 1..9 into RandomValue; a 1 starts an outage unless one begun by a
// strike is still counted as running (`timerstarted`, held for 30 s from the strike).
//
// "Reduce flashing" (the player's comfort setting, read every frame): the lamps no longer snap on and
// off. Their lights dim and brighten at most 1/kCalmFadeSeconds of their strength per second and never
// more than kMaxLuminanceStep of it in one frame, so however long a frame is, the lamps alone cannot
// change the whole screen's mean brightness by more than that step. The stutter becomes a soft pulse.
// The glow of the lit version's lanterns (their emission) dims with the lights; the lit version stays
// shown until its lights are out, then the unlit version takes its place.

#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class AudioSource;
class Light;
class MeshRenderer;
}  // namespace gm

class RandomLightFlicker : public gm::Component {
    GM_COMPONENT(RandomLightFlicker)
public:
    // Seconds a calmed lamp takes to go from full strength to dark or back.
    static constexpr float kCalmFadeSeconds = 1.0f;
    static constexpr double kStrikeCheckSeconds = 30;
    static constexpr std::int32_t kStrikeOdds = 9;  // one in this many checks strikes

    std::int32_t RandomValue = 0;                   // the last strike draw, 1..9
    gm::ObjectRef Lighton1, Lighton2, Lighton3;     // the lamps' lit versions
    gm::ObjectRef Lightoff1, Lightoff2, Lightoff3;  // the same lamps unlit
    gm::Ref<gm::AudioSource> Music;                 // its pitch follows the outage; may be empty
    gm::Ref<gm::AudioSource> audio;                 // plays the buzz; may be empty
    gm::AssetRef flickersound;                      // the buzz
    bool timerstarted = false;                      // a strike's outage is counted as running
    bool makefirstflickershort = false;             // set before the first frame

    // 1 = lamps fully lit, 0 = dark; in between only while calmed lamps fade.
    float lampLevel() const { return level_; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    gm::Sequence Outage();
    gm::Sequence StrikeCheck();
    gm::Sequence StrikeTimer();

    void setPitch(float pitch);
    void buzz();
    void stopBuzz();
    void setLights(bool on);  // the outage's switch: at once, or the target of a calmed fade
    void showLevel();         // the lamps as level_ says

    struct LampLight {
        gm::Ref<gm::Light> light;
        float fullIntensity = 0;
    };
    struct LampGlow {
        gm::Ref<gm::MeshRenderer> renderer;
        glm::vec4 fullEmission{0};
    };
    // Every light and every glowing renderer of the lit versions, found before the first frame.
    std::vector<LampLight> lights_;
    std::vector<LampGlow> glows_;
    bool lightsOn_ = true;  // what the outage last asked for
    float level_ = 1;
};
