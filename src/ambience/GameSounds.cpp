// The game's sounds: what each one is made of, registered with the host's synthesizer by name, the
// name level data plays it by. Changing a recipe changes its sound for every player: the clips are
// pinned sample by sample in tests/ambience/GameSoundsTest.cpp.

#include <cmath>
#include <functional>
#include <vector>

#include "host/audio/SoundSynth.h"

namespace {

using gm::synth::BandPass;
using gm::synth::Builder;
using gm::synth::cycleSine;
using gm::synth::env;
using gm::synth::LowPass;
using gm::synth::noteHz;
using gm::synth::Osc;

double sq(double x) {
    return x * x;
}

// Weapons.

// A shot: a crack of bright noise, a body of filtered noise and a falling low thump.
void shot(Builder& b, double seconds, double decay, double cutoff, double thumpHz, double thump,
          double tail) {
    LowPass lp, tailLp;
    Osc body;
    b.render(seconds, [&](double t) {
        const double n = b.noise.white();
        const double crack = n * std::exp(-t * 120);
        const double bodyNoise = lp(n, cutoff * (0.3 + std::exp(-t * 10))) * env(t, 0.002, decay);
        const double boom =
            body.sine(thumpHz * (0.6 + 0.4 * std::exp(-t * 25))) * thump * env(t, 0.003, decay * 0.7);
        const double echo = tailLp(n, 900) * tail * env(t, 0.08, 3.5);
        return 0.5 * crack + bodyNoise + boom + echo;
    });
}

void rocketLaunch(Builder& b) {
    BandPass whoosh;
    LowPass rumbleLp;
    b.render(1.2, [&](double t) {
        const double n = b.noise.white();
        const double sweep = whoosh(n, 300 + 2500 * t, 2.5) * env(t, 0.15, 2.0);
        const double rumble = rumbleLp(n, 120) * 3 * env(t, 0.01, 3.0);
        return sweep + rumble + n * std::exp(-t * 80) * 0.4;
    });
}

void plasmaZap(Builder& b) {
    Osc tone, wobble;
    b.render(0.4, [&](double t) {
        const double hz = 200 + 1600 * std::exp(-t * 9) + 40 * wobble.sine(35);
        return (0.6 * tone.square(hz) + 0.4 * cycleSine(tone.phase * 3)) * env(t, 0.004, 7);
    });
}

void pizzaThunk(Builder& b) {
    Osc drum;
    LowPass lp;
    b.render(0.35, [&](double t) {
        const double pop = lp(b.noise.white(), 600) * 2.5 * std::exp(-t * 40);
        return drum.sine(60 + 90 * std::exp(-t * 30)) * env(t, 0.002, 12) + pop;
    });
}

// A metal click: a burst of noise ringing at `ring` Hz.
double click(Builder& b, BandPass& f, double t, double ring) {
    return f(b.noise.white() * std::exp(-t * 300), ring, 18) * 4;
}

void reload(Builder& b) {  // the magazine out, a rattle, the magazine home
    BandPass out, home;
    LowPass slide;
    b.render(0.75, [&](double t) {
        double s = 0;
        if (t >= 0.02) s += click(b, out, t - 0.02, 2300);
        if (t >= 0.5) s += click(b, home, t - 0.5, 1700);
        if (t > 0.1 && t < 0.4) s += slide(b.noise.white(), 3000) * 0.15;
        return s;
    });
}

void emptyClick(Builder& b) {
    BandPass f;
    b.render(0.09, [&](double t) { return click(b, f, t, 3200); });
}

void shellTink(Builder& b) {
    b.render(0.3, [&](double t) {
        const double ring = cycleSine(3150 * t) + 0.7 * cycleSine(4730 * t) + 0.5 * cycleSine(7210 * t);
        return ring * env(t, 0.001, 18) + b.noise.white() * std::exp(-t * 400);
    });
}

void chainsaw(Builder& b) {  // whole cycles of every tone in 1 s, so the loop joins without a click
    Osc engine, chug;
    LowPass rasp;
    b.render(1.0, [&](double t) {
        const double am = 0.65 + 0.35 * chug.sine(25);
        return (engine.saw(90) * 0.7 + rasp(b.noise.white(), 2500) * 0.6) * am + 0.05 * cycleSine(180 * t);
    });
}

void explosion(Builder& b) {
    LowPass lp, sub;
    b.render(2.0, [&](double t) {
        const double n = b.noise.white();
        return lp(n, 200 + 3500 * std::exp(-t * 4)) * env(t, 0.005, 1.8) + sub(n, 50) * 6 * env(t, 0.02, 1.2);
    });
}

// Zombies and people.

// A voiced moan: a sawtooth through two formants, with a slow wobble of pitch.
struct Voice {
    Osc glottis, wobble;
    BandPass f1, f2;
    double operator()(double hz, double vowel) {
        const double src = glottis.saw(hz * (1 + 0.03 * wobble.sine(4.5)));
        return f1(src, 450 + 250 * vowel, 6) + 0.6 * f2(src, 1000 + 700 * vowel, 8);
    }
};

void groan(Builder& b, double hz, double seconds, const std::function<double(double)>& extra) {
    Voice v;
    b.render(seconds, [&](double t) {
        const double swell = cycleSine(0.5 * t / seconds);
        return v(hz * (1 - 0.15 * t / seconds), 0.5 + 0.5 * cycleSine(t / seconds)) * swell + extra(t);
    });
}

void zombieGroan(Builder& b) {
    groan(b, 85, 1.4, [](double) { return 0.0; });
}

void fireZombieGroan(Builder& b) {  // with the crackle of burning: sparse sharp pops
    groan(b, 110, 1.4, [&](double) { return b.noise.uniform() < 0.004 ? b.noise.white() * 3 : 0.0; });
}

void slimeZombieGroan(Builder& b) {  // with a gurgle: bubbles rising in pitch at random times
    Osc bubble;
    double bubbleStart = -1, bubbleHz = 0;
    groan(b, 70, 1.5, [&](double t) {
        if (t - bubbleStart > 0.07 && b.noise.uniform() < 0.002)
            bubbleStart = t, bubbleHz = 150 + 250 * b.noise.uniform();
        const double age = t - bubbleStart;
        return age < 0.07 ? bubble.sine(bubbleHz * (1 + 8 * age)) * cycleSine(0.5 * age / 0.07) * 0.8 : 0.0;
    });
}

void zombieAttack(Builder& b) {
    Voice v;
    LowPass lp;
    b.render(0.5, [&](double t) { return (v(150, 1) + lp(b.noise.white(), 1500)) * env(t, 0.03, 6); });
}

void zombieHurt(Builder& b) {
    Voice v;
    b.render(0.4, [&](double t) { return v(220 - 200 * t, 0.8) * env(t, 0.01, 6); });
}

void zombieDeath(Builder& b) {
    Voice v;
    LowPass lp;
    b.render(1.5, [&](double t) {
        return (v(120 - 60 * t, 0.3) + 0.3 * lp(b.noise.white(), 800)) * env(t, 0.05, 1.8);
    });
}

void roar(Builder& b) {
    Voice v;
    Osc growl;
    LowPass lp;
    b.render(1.5, [&](double t) {
        const double am = 0.6 + 0.4 * growl.sine(30);
        return (v(60 + 20 * cycleSine(0.5 * t / 1.5), 1) + lp(b.noise.white(), 1200)) * am *
               cycleSine(0.5 * t / 1.5);
    });
}

void laugh(Builder& b) {  // "ha" five times, each a little lower
    Voice v;
    b.render(1.6, [&](double t) {
        const int syllable = static_cast<int>(t / 0.28);
        const double at = t - syllable * 0.28;
        if (syllable > 4 || at > 0.2) return 0.0;
        return v(260 - 25 * syllable, 1) * cycleSine(0.5 * at / 0.2);
    });
}

void scream(Builder& b) {
    Voice v;
    Osc vibrato;
    b.render(1.2, [&](double t) {
        return v(900 + 60 * vibrato.sine(7), 1) * env(t, 0.05, 1.5) + 0.1 * b.noise.white();
    });
}

// Breaths: filtered noise swelling in and out.
void breaths(Builder& b, double seconds, int count, double cutoff) {
    BandPass f;
    b.render(seconds, [&](double t) {
        const double per = seconds / count;
        const double phase = std::fmod(t, per) / per;
        return f(b.noise.white(), cutoff * (phase < 0.5 ? 1.0 : 0.7), 1.5) * sq(cycleSine(0.5 * phase));
    });
}

void footstep(Builder& b, double cutoff, double grit) {
    LowPass lp, gritLp;
    b.render(0.18, [&](double t) {
        const double n = b.noise.white();
        return lp(n, cutoff) * 4 * env(t, 0.004, 35) + gritLp(n, 4000) * grit * env(t, 0.01, 25);
    });
}

void jump(Builder& b) {
    Voice v;
    b.render(0.3, [&](double t) { return v(180 + 100 * t, 0.2) * env(t, 0.02, 9) * 0.6; });
}

void land(Builder& b) {
    LowPass lp;
    Osc thud;
    b.render(0.25, [&](double t) {
        return lp(b.noise.white(), 250) * 3 * env(t, 0.003, 25) + thud.sine(55) * env(t, 0.003, 20);
    });
}

// Ambience, pick-ups and the music.

void buzz(Builder& b) {  // mains hum of a failing lamp, with arcing crackles; loops every 1 s
    Osc hum;
    b.render(1.0, [&](double t) {
        const double h = hum.square(120) * 0.4 + 0.3 * cycleSine(240 * t) + 0.2 * cycleSine(360 * t);
        const double arc = b.noise.uniform() < 0.01 ? b.noise.white() * 2 : 0.0;
        return h * (0.7 + 0.3 * cycleSine(3 * t)) + arc;
    });
}

void flareBurn(Builder& b) {
    BandPass hiss;
    b.render(1.5, [&](double t) {
        const double pop = b.noise.uniform() < 0.006 ? b.noise.white() * 2.5 : 0.0;
        return hiss(b.noise.white(), 3000, 1) * (0.8 + 0.2 * cycleSine(6 * t)) + pop;
    });
}

// A slow A-minor arpeggio over a drone, exactly 8 s so that it loops seamlessly: every note starts
// and dies inside the loop, and the drone's frequencies fit whole cycles into it.
void musicLoop(Builder& b) {
    constexpr double kBeat = 0.5;
    constexpr int kPattern[16] = {0, 3, 7, 12, 7, 3, 0, 3, -2, 2, 5, 10, 5, 2, -4, -1};
    double hz[16];
    for (int i = 0; i < 16; ++i) hz[i] = noteHz(kPattern[i] - 12);
    Osc lead;
    b.render(8.0, [&](double t) {
        const int step = static_cast<int>(t / kBeat);
        const double at = t - step * kBeat;
        const double note = lead.triangle(hz[step % 16]) * env(at, 0.01, 5) * (1 - at / kBeat);
        const double drone =
            0.25 * cycleSine(55 * t) + 0.12 * cycleSine(82.5 * t) * (0.5 + 0.5 * cycleSine(t / 8));
        return note * 0.6 + drone;
    });
}

// The run's music: the same drone under a kick on every beat, a snare on the off beats and a
// bass riff in eighths, 120 beats a minute. Exactly 8 s, looping as musicLoop does: every hit and
// note dies inside its own beat, and the drones fit whole cycles into the loop.
void musicRun(Builder& b) {
    constexpr double kBeat = 0.5, kEighth = 0.25;
    constexpr int kRiff[32] = {0, 0, 12, 0, 3, 0, 10, 7, 0, 0, 12, 0, 5, 3, 1,  -2,
                               0, 0, 12, 0, 3, 0, 10, 7, 5, 5, 8,  5, 3, 1, -2, -5};
    double hz[32];
    for (int i = 0; i < 32; ++i) hz[i] = noteHz(kRiff[i] - 31);  // over D2
    Osc bass;
    LowPass bassLp;
    BandPass snare;
    b.render(8.0, [&](double t) {
        const int beat = static_cast<int>(t / kBeat);
        const double atBeat = t - beat * kBeat;
        // The kick's pitch falls from 135 Hz to 45 Hz; its phase counts from the hit, so each one
        // starts at the same point of its wave.
        const double kick =
            cycleSine(45 * atBeat + 3 * (1 - std::exp(-30 * atBeat))) * env(atBeat, 0.002, 14);
        const double hit = beat % 2 == 1 ? snare(b.noise.white(), 1800, 0.8) * env(atBeat, 0.002, 24) : 0.0;
        const int eighth = static_cast<int>(t / kEighth);
        const double atEighth = t - eighth * kEighth;
        const double note =
            bassLp(bass.saw(hz[eighth % 32]), 700) * env(atEighth, 0.005, 9) * (1 - atEighth / kEighth);
        const double drone =
            0.2 * cycleSine(55 * t) +
            0.05 * cycleSine(880 * t) * (0.5 + 0.5 * cycleSine(4 * t));  // a trembling high string
        return 0.9 * kick + 0.5 * hit + 1.4 * note + drone;
    });
}

// Iron bars shaken in their frame: three clanks, each a ringing burst of noise, with a rattle of
// the chain between them.
void gateRattle(Builder& b) {
    constexpr double kClanks[3] = {0.0, 0.22, 0.47};
    BandPass ring[3], chain;
    b.render(0.8, [&](double t) {
        double s = 0;
        for (int i = 0; i < 3; ++i)
            if (t >= kClanks[i])
                s += ring[i](b.noise.white() * std::exp(-(t - kClanks[i]) * 60), 900 + 350 * i, 25) * 3;
        const double chainRattle = chain(b.noise.white(), 4200, 2) * (b.noise.uniform() < 0.05 ? 1.0 : 0.1);
        return s + 0.3 * chainRattle * env(t, 0.02, 3);
    });
}

void shutter(Builder& b) {
    BandPass a, c;
    b.render(0.25,
             [&](double t) { return t < 0.12 ? click(b, a, t, 2600) : click(b, c, t - 0.12, 1900) * 0.8; });
}

// Bell-like notes: a sine with a quieter octave and an inharmonic partial.
double bell(double t, double hz, double decay) {
    if (t < 0) return 0;
    return (cycleSine(hz * t) + 0.4 * cycleSine(2 * hz * t) + 0.2 * cycleSine(2.76 * hz * t)) *
           env(t, 0.003, decay);
}

// Notes (semitones from A4) starting `gap` seconds apart.
void chime(Builder& b, const std::vector<int>& notes, double gap, double decay, double seconds) {
    std::vector<double> hz;
    for (int n : notes) hz.push_back(noteHz(n));
    b.render(seconds, [&](double t) {
        double s = 0;
        for (std::size_t i = 0; i < hz.size(); ++i) s += bell(t - gap * static_cast<double>(i), hz[i], decay);
        return s;
    });
}

void moneyChime(Builder& b) {
    chime(b, {3, 7, 10, 15}, 0.08, 5, 0.9);
}

void healthChime(Builder& b) {
    chime(b, {-2, 5}, 0.2, 3, 1.0);
}

void doublePointsChime(Builder& b) {
    chime(b, {15, 15, 22, 22}, 0.1, 9, 0.8);
}

void coin(Builder& b) {
    Osc o;
    b.render(0.45, [&](double t) {
        return o.square(t < 0.08 ? 988 : 1319) * 0.5 * (t < 0.08 ? 1.0 : std::exp(-(t - 0.08) * 8));
    });
}

void slowTimeChime(Builder& b) {  // a downward glide with slow vibrato
    Osc o, vib;
    b.render(1.2, [&](double t) {
        return o.sine(880 * std::pow(0.5, t) * (1 + 0.02 * vib.sine(5))) * env(t, 0.01, 2.2);
    });
}

void boomChime(Builder& b) {  // a low bell over a rumble
    LowPass lp;
    b.render(1.2, [&](double t) {
        return bell(t, noteHz(-24), 3) + lp(b.noise.white(), 90) * 4 * env(t, 0.02, 3);
    });
}

void instantKillChime(Builder& b) {  // a fast minor triad with a hit of noise
    b.render(0.6, [&](double t) {
        return bell(t, noteHz(3), 7) + bell(t - 0.05, noteHz(6), 7) + bell(t - 0.1, noteHz(10), 7) +
               b.noise.white() * std::exp(-t * 60);
    });
}

void nightVisionOn(Builder& b) {  // the whine of the tube charging
    Osc o;
    b.render(0.8,
             [&](double t) { return o.sine(400 + 1800 * t) * env(t, 0.05, 2) + 0.05 * b.noise.white(); });
}

[[maybe_unused]] const bool kRegistered = gm::registerSounds({
    {"pistol_shot", [](Builder& b) { shot(b, 0.3, 22, 4000, 180, 0.8, 0.1); }},
    {"rifle_shot", [](Builder& b) { shot(b, 0.4, 16, 6000, 120, 1.0, 0.2); }},
    {"shotgun_shot", [](Builder& b) { shot(b, 0.7, 7, 2200, 70, 1.8, 0.4); }},
    {"sniper_shot", [](Builder& b) { shot(b, 1.0, 10, 9000, 95, 1.2, 0.7); }},
    {"rocket_launch", rocketLaunch},
    {"plasma_zap", plasmaZap},
    {"pizza_thunk", pizzaThunk},
    {"reload", reload},
    {"empty_click", emptyClick},
    {"shell_tink", shellTink},
    {"chainsaw", chainsaw, true},
    {"explosion", explosion},
    {"zombie_groan", zombieGroan},
    {"fire_zombie_groan", fireZombieGroan},
    {"slime_zombie_groan", slimeZombieGroan},
    {"zombie_attack", zombieAttack},
    {"zombie_hurt", zombieHurt},
    {"zombie_death", zombieDeath},
    {"roar", roar},
    {"laugh", laugh},
    {"scream", scream},
    {"breathing_scared", [](Builder& b) { breaths(b, 1.6, 4, 1200); }},
    {"gasp", [](Builder& b) { breaths(b, 0.5, 1, 2200); }},
    {"footstep_1", [](Builder& b) { footstep(b, 300, 0.3); }},
    {"footstep_2", [](Builder& b) { footstep(b, 450, 0.6); }},
    {"footstep_3", [](Builder& b) { footstep(b, 600, 0.2); }},
    {"footstep_4", [](Builder& b) { footstep(b, 380, 0.9); }},
    {"jump", jump},
    {"land", land},
    {"buzz", buzz, true},
    {"flare_burn", flareBurn},
    {"music_loop", musicLoop, true},
    {"music_run", musicRun, true},
    {"gate_rattle", gateRattle},
    {"camera_shutter", shutter},
    {"coin", coin},
    {"powerup_money", moneyChime},
    {"powerup_health", healthChime},
    {"powerup_slowtime", slowTimeChime},
    {"powerup_instantkill", instantKillChime},
    {"powerup_boom", boomChime},
    {"powerup_doublepoints", doublePointsChime},
    {"night_vision_on", nightVisionOn},
});

}  // namespace
