// A small synthesiser for the sound effects and the music: oscillators with pitch glides,
// FM and vibrato, envelopes, filtered noise, biquad filters and a light reverb.
// Everything is plain float buffers at a fixed rate; randomness comes from seeded Rng only.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen::synth {

using Signal = std::vector<float>;

enum class Wave { Sine, Triangle, Saw, Square, Noise };

double midiHz(double note);

struct Tone {
    double dur = 0.2;
    double f0 = 440;
    double f1 = 440;     // end frequency of the glide
    double glide = 1.0;  // fraction of dur over which f0 -> f1 (exponential)
    Wave wave = Wave::Sine;
    double attack = 0.003;
    double decay = 0;       // exponential decay time constant in s (0 = hold)
    double release = 0.01;  // linear fade at the very end
    double vibratoHz = 0;
    double vibratoCents = 0;
    double fmRatio = 0;  // modulator frequency / carrier frequency (0 = no FM)
    double fmIndex = 0;
    double fmDecay = 0;  // time constant of the FM index decay (0 = constant)
    double pulseWidth = 0.5;
    double gain = 1.0;
    std::uint64_t seed = 1;  // for Wave::Noise
};

Signal tone(const Tone& t, int rate);
Signal silence(double seconds, int rate);
// Adds src into dst at `at` seconds (growing dst when needed).
void mix(Signal& dst, const Signal& src, double at, double gain, int rate);

class Biquad {
  public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad(Type type, double freq, double q, int rate);
    void set(double freq, double q);
    float process(float x);

  private:
    Type type_;
    int rate_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Filters with a cutoff moving exponentially from f0 to f1 over the signal.
void lowpass(Signal& s, double f0, double f1, double q, int rate);
void highpass(Signal& s, double f0, double f1, double q, int rate);
void bandpass(Signal& s, double f0, double f1, double q, int rate);

// Multiplies by an attack / exponential-decay envelope.
void envelope(Signal& s, double attack, double decay, int rate);
void fadeOut(Signal& s, double seconds, int rate);
void fadeIn(Signal& s, double seconds, int rate);
// A smooth (raised-cosine) fade to silence over the last `seconds`.
void fadeTail(Signal& s, double seconds, int rate);
// Takes out DC and sub-audio drift: a 10 Hz high-pass, then the remaining mean. Interleaved.
void removeDc(Signal& s, int channels, int rate);
// Subtracts each channel's mean (keeps a seamless loop seamless). Interleaved.
void subtractMean(Signal& s, int channels);
// Scales so the absolute peak is `peak`.
void normalize(Signal& s, double peak);
double peakOf(const Signal& s);
// Soft saturation (tanh) with drive.
void saturate(Signal& s, double drive);
// A Schroeder reverb; `circular` wraps the tail around (for seamless loops).
void reverb(Signal& s, double wet, double roomSeconds, double damping, int rate, bool circular);
// Feedback delay (echo).
void echo(Signal& s, double delaySeconds, double feedback, double wet, int rate, bool circular);

}  // namespace assetgen::synth
