// Group "music": "GameSounds/bgmusic.ogg", a 64 s seamless loop (32 bars at 120 bpm) of a
// cheerful space-pop tune: bass, pad, plucked arpeggio, lead melody, bells and soft drums.
// Notes that ring past the end wrap to the start and the reverb and echo run circularly, so
// the loop point is inaudible; LOOPSTART/LOOPLENGTH tags mark the exact loop for the mixer.
#include <cmath>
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
constexpr double kBeat = 0.5;  // 120 bpm
constexpr int kBars = 32;
constexpr double kLength = kBars * 4 * kBeat;
constexpr double kLoudness = -16.0;  // LUFS

struct Note {
    double beat;  // within the bar
    double len;   // beats
    int midi;
};

// Adds src at time `at`, wrapping past the end of the loop back to its start.
void mixWrap(Signal& dst, const Signal& src, double at, double gain) {
    const std::size_t n = dst.size();
    std::size_t pos = static_cast<std::size_t>(std::fmod(at, kLength) * kRate);
    for (std::size_t i = 0; i < src.size(); ++i) {
        dst[(pos + i) % n] += static_cast<float>(src[i] * gain);
    }
}

struct Chord {
    int root;  // bass midi
    int a, b, c;
};

const Chord kC{36, 60, 64, 67};
const Chord kG{43, 59, 62, 67};
const Chord kAm{45, 60, 64, 69};
const Chord kF{41, 60, 65, 69};
const Chord kEm{40, 59, 64, 67};

std::vector<Chord> progression() {
    std::vector<Chord> p;
    const Chord a[8] = {kC, kG, kAm, kF, kC, kG, kF, kG};
    const Chord b[8] = {kAm, kF, kC, kG, kAm, kF, kG, kG};
    const Chord c[8] = {kF, kG, kEm, kAm, kF, kG, kC, kC};
    for (const Chord& x : a)
        p.push_back(x);
    for (const Chord& x : b)
        p.push_back(x);
    for (const Chord& x : a)
        p.push_back(x);
    for (const Chord& x : c)
        p.push_back(x);
    return p;
}

std::vector<std::vector<Note>> melody() {
    const std::vector<std::vector<Note>> a = {
        {{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 72}},
        {{0, 1.5, 74}, {1.5, 0.5, 71}, {2, 2, 67}},
        {{0, 1, 72}, {1, 0.5, 76}, {1.5, 0.5, 81}, {2, 1, 79}, {3, 1, 76}},
        {{0, 3, 77}, {3, 0.5, 76}, {3.5, 0.5, 74}},
        {{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 84}, {2, 1, 83}, {3, 1, 79}},
        {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 1, 77}, {3, 1, 74}},
        {{0, 1, 72}, {1, 1, 74}, {2, 1, 76}, {3, 1, 81}},
        {{0, 3, 79}},
    };
    const std::vector<std::vector<Note>> b = {
        {{0, 2, 69}, {2, 1, 72}, {3, 1, 76}},
        {{0, 2, 77}, {2, 1, 76}, {3, 1, 72}},
        {{0, 1.5, 79}, {1.5, 0.5, 76}, {2, 2, 72}},
        {{0, 1, 71}, {1, 1, 74}, {2, 2, 79}},
        {{0, 1, 81}, {1, 1, 79}, {2, 1, 76}, {3, 1, 72}},
        {{0, 1, 77}, {1, 1, 81}, {2, 2, 84}},
        {{0, 1, 83}, {1, 1, 81}, {2, 1, 79}, {3, 1, 77}},
        {{0, 2, 74}, {2, 2, 67}},
    };
    std::vector<std::vector<Note>> a2 = a;
    a2[7] = {{0, 2, 79}, {2, 1, 81}, {3, 1, 83}};
    const std::vector<std::vector<Note>> c = {
        {{0, 1, 81}, {1, 1, 84}, {2, 2, 81}},
        {{0, 1, 83}, {1, 1, 86}, {2, 2, 83}},
        {{0, 1, 79}, {1, 1, 83}, {2, 1, 88}, {3, 1, 86}},
        {{0, 3, 84}, {3, 1, 83}},
        {{0, 1, 81}, {1, 0.5, 79}, {1.5, 0.5, 77}, {2, 2, 81}},
        {{0, 1, 79}, {1, 0.5, 77}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 71}},
        {{0, 4, 72}},
        {},
    };
    std::vector<std::vector<Note>> m;
    for (const auto& bar : a)
        m.push_back(bar);
    for (const auto& bar : b)
        m.push_back(bar);
    for (const auto& bar : a2)
        m.push_back(bar);
    for (const auto& bar : c)
        m.push_back(bar);
    return m;
}

Signal leadNote(int midi, double seconds) {
    Tone t;
    t.wave = Wave::Square;
    t.pulseWidth = 0.32;
    t.f0 = t.f1 = midiHz(midi);
    t.dur = seconds + 0.12;
    t.attack = 0.015;
    t.decay = 0.9;
    t.release = 0.12;
    t.vibratoHz = 5.2;
    t.vibratoCents = 9;
    t.gain = 0.35;
    Signal s = tone(t, kRate);
    Tone tri = t;
    tri.wave = Wave::Triangle;
    tri.gain = 0.5;
    mix(s, tone(tri, kRate), 0, 1, kRate);
    lowpass(s, 3200, 1800, 0.8, kRate);
    return s;
}

Signal pluck(int midi, double decay, double gain) {
    Tone t;
    t.f0 = t.f1 = midiHz(midi);
    t.dur = decay * 4;
    t.attack = 0.002;
    t.decay = decay;
    t.fmRatio = 2.0;
    t.fmIndex = 1.6;
    t.fmDecay = decay * 0.6;
    t.gain = gain;
    return tone(t, kRate);
}

Signal padNote(int midi, double seconds, double detuneCents) {
    Signal s;
    for (int k = -1; k <= 1; ++k) {
        Tone t;
        t.wave = Wave::Saw;
        t.f0 = t.f1 = midiHz(midi) * std::pow(2.0, (k * 7 + detuneCents) / 1200.0);
        t.dur = seconds + 0.4;
        t.attack = 0.35;
        t.release = 0.45;
        t.gain = 0.09;
        mix(s, tone(t, kRate), 0, 1, kRate);
    }
    lowpass(s, 1100, 900, 0.7, kRate);
    return s;
}

Signal bassNote(int midi, double seconds) {
    Tone t;
    t.wave = Wave::Triangle;
    t.f0 = t.f1 = midiHz(midi);
    t.dur = seconds;
    t.attack = 0.004;
    t.decay = 0.35;
    t.release = 0.05;
    t.gain = 0.6;
    Signal s = tone(t, kRate);
    Tone sub = t;
    sub.wave = Wave::Sine;
    sub.gain = 0.5;
    mix(s, tone(sub, kRate), 0, 1, kRate);
    return s;
}

Signal kick() {
    Tone t;
    t.f0 = 150;
    t.f1 = 45;
    t.glide = 0.35;
    t.dur = 0.3;
    t.attack = 0.001;
    t.decay = 0.12;
    t.gain = 0.9;
    return tone(t, kRate);
}

Signal clap(std::uint64_t seed) {
    Tone t;
    t.wave = Wave::Noise;
    t.dur = 0.25;
    t.attack = 0.001;
    t.decay = 0.07;
    t.seed = seed;
    t.gain = 0.5;
    Signal s = tone(t, kRate);
    bandpass(s, 1700, 1500, 1.2, kRate);
    return s;
}

Signal hat(std::uint64_t seed, double decay) {
    Tone t;
    t.wave = Wave::Noise;
    t.dur = 0.12;
    t.attack = 0.001;
    t.decay = decay;
    t.seed = seed;
    t.gain = 0.25;
    Signal s = tone(t, kRate);
    highpass(s, 7000, 7000, 0.8, kRate);
    return s;
}

}  // namespace

void generateMusic(Context& ctx) {
    const auto n = static_cast<std::size_t>(kLength * kRate);
    Signal bass(n, 0.0f), padL(n, 0.0f), padR(n, 0.0f), arpL(n, 0.0f), arpR(n, 0.0f), lead(n, 0.0f),
        drums(n, 0.0f), bells(n, 0.0f);
    const std::vector<Chord> chords = progression();
    const std::vector<std::vector<Note>> mel = melody();
    const double bar = 4 * kBeat;
    const Signal k = kick();
    for (int i = 0; i < kBars; ++i) {
        const Chord& c = chords[static_cast<std::size_t>(i)];
        const double t0 = i * bar;
        // Bass: root on 1 and 3, octave on the "and" of 2 and 4.
        mixWrap(bass, bassNote(c.root, kBeat * 1.4), t0, 1);
        mixWrap(bass, bassNote(c.root + 12, kBeat * 0.5), t0 + 1.5 * kBeat, 0.7);
        mixWrap(bass, bassNote(c.root, kBeat * 1.4), t0 + 2 * kBeat, 0.9);
        mixWrap(bass, bassNote(c.root + 7, kBeat * 0.5), t0 + 3.5 * kBeat, 0.7);
        // Pad: the chord, slightly detuned left and right.
        for (int note : {c.a, c.b, c.c}) {
            mixWrap(padL, padNote(note, bar, -4), t0, 1);
            mixWrap(padR, padNote(note, bar, 4), t0, 1);
        }
        // Arpeggio in eighths over two octaves, panned left and right by step.
        const int arp[8] = {c.a + 12, c.b + 12, c.c + 12, c.b + 24,
                            c.c + 12, c.b + 12, c.a + 24, c.c + 12};
        for (int s = 0; s < 8; ++s) {
            Signal p = pluck(arp[s], 0.12, 0.18);
            mixWrap(s % 2 == 0 ? arpL : arpR, p, t0 + s * kBeat / 2, 1);
            mixWrap(s % 2 == 0 ? arpR : arpL, p, t0 + s * kBeat / 2, 0.35);
        }
        // Drums: kick on 1 and 3 (and the "and" of 3 every other bar), clap on 2 and 4, hats.
        const bool intro = i < 2;
        mixWrap(drums, k, t0, 1);
        mixWrap(drums, k, t0 + 2 * kBeat, 1);
        if (i % 2 == 1) {
            mixWrap(drums, k, t0 + 2.5 * kBeat, 0.6);
        }
        if (!intro) {
            mixWrap(drums, clap(static_cast<std::uint64_t>(i) * 2 + 1), t0 + kBeat, 0.8);
            mixWrap(drums, clap(static_cast<std::uint64_t>(i) * 2 + 2), t0 + 3 * kBeat, 0.8);
        }
        for (int h = 0; h < 8; ++h) {
            mixWrap(drums, hat(static_cast<std::uint64_t>(i * 8 + h), h % 2 == 0 ? 0.02 : 0.035),
                    t0 + h * kBeat / 2, h % 2 == 0 ? 0.7 : 1.0);
        }
        // Melody.
        for (const Note& note : mel[static_cast<std::size_t>(i)]) {
            mixWrap(lead, leadNote(note.midi, note.len * kBeat), t0 + note.beat * kBeat, 1);
        }
        // Bells answering in the B and C sections.
        if ((i >= 8 && i < 16) || i >= 24) {
            mixWrap(bells, pluck(c.c + 24, 0.3, 0.12), t0 + 3.5 * kBeat, 1);
        }
    }
    echo(lead, kBeat * 0.75, 0.3, 0.25, kRate, true);
    echo(arpL, kBeat * 1.5, 0.35, 0.3, kRate, true);
    echo(arpR, kBeat * 1.5, 0.35, 0.3, kRate, true);
    reverb(lead, 0.25, 1.6, 0.4, kRate, true);
    reverb(padL, 0.3, 2.0, 0.5, kRate, true);
    reverb(padR, 0.3, 2.0, 0.5, kRate, true);
    reverb(bells, 0.4, 2.0, 0.3, kRate, true);

    Signal stereo(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        const double common = bass[i] * 0.9 + lead[i] * 0.55 + drums[i] * 0.55 + bells[i] * 0.5;
        stereo[2 * i] = static_cast<float>(common + padL[i] * 0.7 + arpL[i] * 0.6);
        stereo[2 * i + 1] = static_cast<float>(common + padR[i] * 0.7 + arpR[i] * 0.6);
    }
    saturate(stereo, 1.1);
    // The whole loop's mean, so the loop point stays seamless.
    subtractMean(stereo, 2);
    // A music master's loudness; the game sets it under the effects with the music volume.
    soundcheck::Sound measured;
    measured.rate = kRate;
    measured.channels = 2;
    measured.samples = stereo;
    const double gainDb =
        std::round((kLoudness - soundcheck::integratedLoudness(measured)) * 100.0) / 100.0;
    const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    for (float& v : stereo) {
        v *= gain;
    }
    OggOptions o;
    o.channels = 2;
    o.rate = kRate;
    o.quality = 0.2f;
    o.serial = serialFor("GameSounds/bgmusic.ogg");
    o.comments = {
        {"TITLE", "Starpop theme"}, {"LOOPSTART", "0"}, {"LOOPLENGTH", std::to_string(n)}};
    ctx.file("GameSounds/bgmusic.ogg", encodeOgg(stereo, o));
}

}  // namespace assetgen
