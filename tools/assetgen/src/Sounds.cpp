// Group "sounds": the sixteen effects of the sound manager, synthesised to fit their
// events and short; Ogg Vorbis (fixed serials) or 16-bit WAV where the name says so.
// Each is levelled by loudness (as the game plays it: mono on both speakers), in the order a
// player expects: the pop and the shot equal, rewards a little above, nothing far off. No DC,
// and every ending rings out and fades to silence.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Context.h"
#include "Noise.h"
#include "OggWriter.h"
#include "SoundMeter.h"
#include "Synth.h"

namespace assetgen {

namespace {

using namespace synth;
constexpr int kRate = 44100;

Signal bell(double freq, double dur, double decay, double gain, double ratio = 3.5,
            double index = 2.0) {
    Tone t;
    t.dur = dur;
    t.f0 = t.f1 = freq;
    t.attack = 0.002;
    t.decay = decay;
    t.fmRatio = ratio;
    t.fmIndex = index;
    t.fmDecay = decay * 0.5;
    t.gain = gain;
    return tone(t, kRate);
}

Signal noiseBurst(double dur, double decay, std::uint64_t seed, double gain = 1.0) {
    Tone t;
    t.dur = dur;
    t.wave = Wave::Noise;
    t.attack = 0.001;
    t.decay = decay;
    t.seed = seed;
    t.gain = gain;
    return tone(t, kRate);
}

Signal glide(Wave w, double f0, double f1, double dur, double glideFrac, double decay, double gain,
             double attack = 0.003) {
    Tone t;
    t.wave = w;
    t.f0 = f0;
    t.f1 = f1;
    t.dur = dur;
    t.glide = glideFrac;
    t.decay = decay;
    t.attack = attack;
    t.gain = gain;
    return tone(t, kRate);
}

Signal hitSimple() {
    Signal s = glide(Wave::Sine, 1250, 850, 0.22, 0.35, 0.035, 1.0);
    Signal n = noiseBurst(0.03, 0.006, 11, 0.5);
    highpass(n, 3000, 3000, 0.7, kRate);
    mix(s, n, 0, 1, kRate);
    return s;
}

Signal starUp() {
    Signal s = silence(1.1, kRate);
    const double notes[4] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) {
        mix(s, bell(midiHz(notes[i]), 0.6, 0.18, 0.8, 2.0, 1.2), i * 0.075, 1, kRate);
    }
    mix(s, bell(midiHz(103), 0.5, 0.12, 0.3, 3.0, 1.0), 0.3, 1, kRate);
    reverb(s, 0.25, 0.8, 0.3, kRate, false);
    return s;
}

Signal hitStone() {
    Signal s = glide(Wave::Sine, 330, 170, 0.32, 0.4, 0.05, 0.7);
    // The knock of stone: inharmonic partials well above the thud, which a phone speaker keeps.
    mix(s, glide(Wave::Sine, 910, 560, 0.25, 0.4, 0.04, 0.55), 0, 1, kRate);
    mix(s, glide(Wave::Sine, 1490, 1100, 0.2, 0.5, 0.03, 0.35), 0, 1, kRate);
    Signal n = noiseBurst(0.12, 0.025, 21, 0.9);
    bandpass(n, 1800, 900, 1.2, kRate);
    mix(s, n, 0, 1.4, kRate);
    mix(s, glide(Wave::Sine, 2600, 2500, 0.08, 1, 0.015, 0.35), 0, 1, kRate);
    return s;
}

Signal levelCleared() {
    Signal s = silence(3.0, kRate);
    const double run[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        Tone t;
        t.wave = Wave::Square;
        t.pulseWidth = 0.3;
        t.f0 = t.f1 = midiHz(run[i]);
        t.dur = 0.22;
        t.decay = 0.15;
        t.gain = 0.5;
        Signal n = tone(t, kRate);
        lowpass(n, 4000, 2500, 0.7, kRate);
        mix(s, n, i * 0.12, 1, kRate);
        mix(s, bell(midiHz(run[i] + 12), 0.4, 0.15, 0.25), i * 0.12, 1, kRate);
    }
    // The held major chord with vibrato, and a sparkle on top.
    for (double note : {72.0, 76.0, 79.0, 84.0}) {
        Tone t;
        t.wave = Wave::Saw;
        t.f0 = t.f1 = midiHz(note);
        t.dur = 1.9;
        t.attack = 0.04;
        t.decay = 0.9;
        t.release = 0.3;
        t.vibratoHz = 5.5;
        t.vibratoCents = 12;
        t.gain = 0.22;
        Signal n = tone(t, kRate);
        lowpass(n, 3500, 1200, 0.8, kRate);
        mix(s, n, 0.5, 1, kRate);
    }
    for (int i = 0; i < 8; ++i) {
        mix(s, bell(midiHz(96 + (i % 4) * 3), 0.3, 0.08, 0.15), 0.55 + i * 0.09, 1, kRate);
    }
    reverb(s, 0.3, 1.2, 0.3, kRate, false);
    return s;
}

Signal levelFailed() {
    Signal s = silence(3.2, kRate);
    const double notes[4] = {67, 66, 65, 64};
    const double lens[4] = {0.35, 0.35, 0.35, 1.1};
    double at = 0;
    for (int i = 0; i < 4; ++i) {
        Tone t;
        t.wave = Wave::Saw;
        t.f0 = midiHz(notes[i]);
        t.f1 = i == 3 ? midiHz(notes[i] - 1.5) : t.f0;
        t.dur = lens[i];
        t.attack = 0.03;
        t.decay = i == 3 ? 0.45 : 0;
        t.release = i == 3 ? 0.3 : 0.08;
        t.vibratoHz = i == 3 ? 6 : 0;
        t.vibratoCents = 30;
        t.gain = 0.6;
        Signal n = tone(t, kRate);
        lowpass(n, 600, 1400, 2.0, kRate);  // a muted "wah"
        mix(s, n, at, 1, kRate);
        at += lens[i] + 0.04;
    }
    reverb(s, 0.2, 1.0, 0.4, kRate, false);
    return s;
}

Signal rescue() {
    // A happy "mew" (a formant sweep on a buzzy tone) and a chime.
    Tone t;
    t.wave = Wave::Saw;
    t.f0 = 620;
    t.f1 = 980;
    t.glide = 0.35;
    t.dur = 0.45;
    t.attack = 0.02;
    t.release = 0.15;
    t.vibratoHz = 7;
    t.vibratoCents = 40;
    t.gain = 0.8;
    Signal mew = tone(t, kRate);
    bandpass(mew, 1200, 2400, 3.0, kRate);
    Signal s = silence(1.35, kRate);
    mix(s, mew, 0, 2.5, kRate);
    const double notes[3] = {88, 91, 96};
    for (int i = 0; i < 3; ++i) {
        mix(s, bell(midiHz(notes[i]), 0.5, 0.15, 0.45), 0.35 + i * 0.08, 1, kRate);
    }
    reverb(s, 0.25, 0.9, 0.3, kRate, false);
    return s;
}

Signal rowEliminator() {
    Signal s = silence(0.95, kRate);
    Tone buzz;
    buzz.wave = Wave::Saw;
    buzz.f0 = 90;
    buzz.f1 = 70;
    buzz.dur = 0.9;
    buzz.attack = 0.005;
    buzz.decay = 0.35;
    buzz.vibratoHz = 31;
    buzz.vibratoCents = 300;
    buzz.gain = 0.6;
    Signal b = tone(buzz, kRate);
    lowpass(b, 2500, 600, 1.0, kRate);
    mix(s, b, 0, 1, kRate);
    Signal crackle = noiseBurst(0.9, 0.3, 71, 0.8);
    bandpass(crackle, 500, 5000, 1.5, kRate);
    // Chop the crackle into sparks.
    Rng rng(72);
    for (std::size_t i = 0; i < crackle.size(); i += 441) {
        const double g = rng.uniform() < 0.5 ? 1.0 : 0.15;
        for (std::size_t k = i; k < std::min(crackle.size(), i + 441); ++k) {
            crackle[k] = static_cast<float>(crackle[k] * g);
        }
    }
    mix(s, crackle, 0, 1, kRate);
    mix(s, glide(Wave::Sine, 2400, 180, 0.5, 1.0, 0.2, 0.5), 0, 1, kRate);
    saturate(s, 1.5);
    return s;
}

Signal bomb() {
    Signal s = glide(Wave::Sine, 130, 38, 1.7, 0.5, 0.3, 0.8, 0.002);
    Signal n = noiseBurst(1.7, 0.3, 81, 1.0);
    lowpass(n, 5000, 300, 0.8, kRate);
    mix(s, n, 0, 1.4, kRate);
    // The crunch of debris in the mids, where a phone speaker still plays.
    Signal crunch = noiseBurst(0.9, 0.16, 83, 1.0);
    bandpass(crunch, 1400, 500, 0.9, kRate);
    mix(s, crunch, 0, 1.6, kRate);
    Signal crack = noiseBurst(0.05, 0.01, 82, 0.8);
    mix(s, crack, 0, 1, kRate);
    saturate(s, 2.0);
    reverb(s, 0.2, 1.0, 0.5, kRate, false);
    return s;
}

Signal bubblePop() {
    Signal s = glide(Wave::Sine, 620, 1500, 0.26, 0.12, 0.04, 1.0, 0.001);
    Signal n = noiseBurst(0.02, 0.004, 91, 0.6);
    highpass(n, 2500, 2500, 0.7, kRate);
    mix(s, n, 0, 1, kRate);
    return s;
}

Signal cageBlast() {
    // Bars snapping: a band of noise in the upper mids (not a hiss), ringing metal shards and a
    // thump.
    Signal s = silence(0.95, kRate);
    Signal n = noiseBurst(0.45, 0.07, 101, 1.0);
    bandpass(n, 2200, 1200, 0.9, kRate);
    mix(s, n, 0, 1.0, kRate);
    Signal snap = noiseBurst(0.04, 0.008, 103, 1.0);
    lowpass(snap, 6000, 3000, 0.7, kRate);
    mix(s, snap, 0, 0.6, kRate);
    Rng rng(102);
    for (int i = 0; i < 18; ++i) {
        // One draw per statement: argument evaluation order differs between compilers.
        const double at0 = rng.uniform(0, 0.45);
        const double at = at0 * rng.uniform(0.3, 1.0);
        const double f0 = rng.uniform(1100, 3400);
        const double f1 = rng.uniform(1000, 3400);
        const double decay = rng.uniform(0.03, 0.07);
        const double gain = rng.uniform(0.2, 0.45);
        mix(s, bell(f0, 0.25, decay, gain, 2.76, 0.6), at, 1, kRate);
        mix(s, bell(f1, 0.2, decay * 0.7, gain * 0.4, 2.0, 0.4), at, 1, kRate);
    }
    mix(s, glide(Wave::Sine, 180, 60, 0.3, 0.5, 0.08, 0.8), 0, 1, kRate);
    mix(s, glide(Wave::Triangle, 520, 300, 0.15, 1.0, 0.04, 0.4), 0, 1, kRate);
    reverb(s, 0.2, 0.7, 0.3, kRate, false);
    return s;
}

Signal exchange() {
    Signal s = noiseBurst(0.26, 0.09, 111, 0.9);
    bandpass(s, 700, 2600, 2.0, kRate);
    envelope(s, 0.06, 0.08, kRate);
    mix(s, glide(Wave::Sine, 700, 1100, 0.08, 1, 0.03, 0.5), 0.02, 1, kRate);
    mix(s, glide(Wave::Sine, 1100, 700, 0.08, 1, 0.03, 0.5), 0.12, 1, kRate);
    return s;
}

Signal hidden() {
    Signal s = silence(0.8, kRate);
    for (int i = 0; i < 9; ++i) {
        mix(s, bell(midiHz(84 + i * 2.0), 0.25, 0.06, 0.45, 2.0, 1.5), i * 0.035, 1, kRate);
    }
    Signal air = noiseBurst(0.5, 0.2, 121, 0.4);
    bandpass(air, 3000, 8000, 2.0, kRate);
    mix(s, air, 0, 1, kRate);
    reverb(s, 0.3, 0.7, 0.3, kRate, false);
    return s;
}

Signal lazyHit() {
    Tone t;
    t.wave = Wave::Triangle;
    t.f0 = 320;
    t.f1 = 140;
    t.glide = 1.0;
    t.dur = 0.7;
    t.attack = 0.005;
    t.decay = 0.15;
    t.vibratoHz = 9;
    t.vibratoCents = 250;
    t.gain = 0.8;
    Signal s = tone(t, kRate);
    // A buzzy voice on top, an octave and a fifth up through a vowel-like band, so the groan
    // is still heard on a phone speaker.
    Tone buzz = t;
    buzz.wave = Wave::Saw;
    buzz.f0 = 320 * 3;
    buzz.f1 = 140 * 3;
    buzz.gain = 0.6;
    Signal b = tone(buzz, kRate);
    bandpass(b, 1100, 650, 1.6, kRate);
    mix(s, b, 0, 1, kRate);
    lowpass(s, 3500, 1400, 1.0, kRate);
    return s;
}

Signal portal() {
    Signal s = silence(0.85, kRate);
    mix(s, bell(midiHz(88), 0.6, 0.22, 0.7, 2.0, 2.5), 0, 1, kRate);
    mix(s, bell(midiHz(95), 0.5, 0.16, 0.35, 2.0, 1.5), 0.04, 1, kRate);
    Signal sh = noiseBurst(0.4, 0.12, 141, 0.3);
    bandpass(sh, 5000, 9000, 3.0, kRate);
    mix(s, sh, 0, 1, kRate);
    reverb(s, 0.3, 0.6, 0.3, kRate, false);
    return s;
}

Signal shoot() {
    Signal s = glide(Wave::Triangle, 280, 900, 0.36, 0.3, 0.07, 1.0, 0.004);
    Signal n = noiseBurst(0.2, 0.05, 151, 0.7);
    bandpass(n, 1200, 3500, 1.5, kRate);
    mix(s, n, 0, 1, kRate);
    return s;
}

Signal special() {
    Signal s = silence(0.85, kRate);
    mix(s, bell(midiHz(91), 0.45, 0.15, 0.7, 2.0, 1.8), 0, 1, kRate);
    mix(s, bell(midiHz(96), 0.45, 0.2, 0.8, 2.0, 1.8), 0.1, 1, kRate);
    reverb(s, 0.25, 0.6, 0.3, kRate, false);
    return s;
}

struct Effect {
    const char* path;
    std::function<Signal()> make;
    double loudness;  // LU above the pop
};

// The pop's loudness as played, LUFS; the pop is the sound a player hears most, and the
// peakiest, so it sets the level the rest are placed around.
constexpr double kPopLoudness = -17.0;
// No effect's peak passes −1 dBFS.
constexpr double kPeakCeiling = 0.891;
// Every ending: at least this long a fade, and longer for long sounds.
constexpr double kMinFadeSeconds = 0.06;

// Loudness as the game plays an effect: the mono file on both speakers.
double playedLoudness(const Signal& s) {
    soundcheck::Sound played;
    played.rate = kRate;
    played.channels = 2;
    played.samples.resize(s.size() * 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        played.samples[2 * i] = s[i];
        played.samples[2 * i + 1] = s[i];
    }
    return soundcheck::integratedLoudness(played);
}

// Scales to `target` LUFS; steps of 0.01 dB keep the bytes the same whatever rounding the
// build's maths does in the last bits.
void levelTo(Signal& s, double target, const char* name) {
    const double measured = playedLoudness(s);
    if (measured <= soundcheck::kSilentDb) {
        return;
    }
    double gainDb = std::round((target - measured) * 100.0) / 100.0;
    const double peak = peakOf(s) * std::pow(10.0, gainDb / 20.0);
    if (peak > kPeakCeiling) {
        gainDb -= std::ceil(20.0 * std::log10(peak / kPeakCeiling) * 100.0) / 100.0;
        std::fprintf(stderr, "assetgen: %s is %.2f dB under its loudness to keep its peak\n", name,
                     20.0 * std::log10(peak / kPeakCeiling));
    }
    const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    for (float& v : s) {
        v *= gain;
    }
}

}  // namespace

void generateSounds(Context& ctx) {
    const std::vector<Effect> effects = {
        {"GameSounds/hitsimplebubble.ogg", hitSimple, -1.0},
        {"GameSounds/starup.wav", starUp, 2.0},
        {"GameSounds/hitsstonebubble.ogg", hitStone, -2.5},
        {"GameSounds/levelcleared.ogg", levelCleared, 2.0},
        {"GameSounds/levelfailed.ogg", levelFailed, 0.0},
        {"GameSounds/rescuealiensound.ogg", rescue, 2.0},
        {"GameSounds/roweliminator.ogg", rowEliminator, 1.5},
        {"GameSounds/bomb.ogg", bomb, 2.0},
        {"GameSounds/bubblepop2.ogg", bubblePop, 0.0},
        {"GameSounds/cageblast.wav", cageBlast, 1.0},
        {"GameSounds/exchange.ogg", exchange, -2.0},
        {"GameSounds/hiddenbubble.ogg", hidden, 0.0},
        {"GameSounds/LazyBubbleHit.ogg", lazyHit, 0.0},
        {"GameSounds/portalsound.ogg", portal, 0.0},
        {"GameSounds/shoot2.ogg", shoot, 0.0},
        {"GameSounds/specialobject.ogg", special, 1.5},
    };
    for (const Effect& e : effects) {
        Signal s = e.make();
        removeDc(s, 1, kRate);
        const double seconds = static_cast<double>(s.size()) / kRate;
        fadeTail(s, std::max(kMinFadeSeconds, 0.2 * seconds), kRate);
        levelTo(s, kPopLoudness + e.loudness, e.path);
        const std::string path = e.path;
        if (path.size() > 4 && path.substr(path.size() - 4) == ".wav") {
            ctx.file(path, encodeWav(s, 1, kRate));
        } else {
            OggOptions o;
            o.channels = 1;
            o.rate = kRate;
            o.quality = 0.4f;
            o.serial = serialFor(path);
            ctx.file(path, encodeOgg(s, o));
        }
    }
}

}  // namespace assetgen
