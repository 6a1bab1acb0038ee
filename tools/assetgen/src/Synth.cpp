#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

namespace assetgen::synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

Signal silence(double seconds, int rate) {
    return Signal(static_cast<std::size_t>(std::max(0.0, seconds) * rate), 0.0f);
}

Signal tone(const Tone& t, int rate) {
    const auto n = static_cast<std::size_t>(t.dur * rate);
    Signal out(n);
    Rng rng(t.seed);
    double phase = 0;
    double modPhase = 0;
    const double glideT = std::max(1e-6, t.glide * t.dur);
    const double ratio = t.f1 / t.f0;
    for (std::size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / rate;
        double f = ratio == 1.0 ? t.f0 : t.f0 * std::pow(ratio, std::min(1.0, time / glideT));
        if (t.vibratoHz > 0) {
            f *= std::pow(2.0, t.vibratoCents / 1200.0 * std::sin(kTwoPi * t.vibratoHz * time));
        }
        double ph = phase;
        if (t.fmRatio > 0) {
            const double index =
                t.fmDecay > 0 ? t.fmIndex * std::exp(-time / t.fmDecay) : t.fmIndex;
            ph += index * std::sin(modPhase) / kTwoPi;
            modPhase += kTwoPi * f * t.fmRatio / rate;
            if (modPhase > kTwoPi) {
                modPhase -= kTwoPi;
            }
        }
        const double p = ph - std::floor(ph);
        double v = 0;
        switch (t.wave) {
            case Wave::Sine:
                v = std::sin(kTwoPi * p);
                break;
            case Wave::Triangle:
                v = p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
                break;
            case Wave::Saw: {
                v = 2 * p - 1;
                // PolyBLEP to soften aliasing.
                const double dt = f / rate;
                if (p < dt) {
                    const double x = p / dt;
                    v -= x + x - x * x - 1;
                } else if (p > 1 - dt) {
                    const double x = (p - 1) / dt;
                    v -= x * x + x + x + 1;
                }
                break;
            }
            case Wave::Square:
                // Less its mean, so a narrow pulse carries no DC (which would follow the
                // envelope as a thump and waste headroom).
                v = (p < t.pulseWidth ? 1 : -1) - (2 * t.pulseWidth - 1);
                break;
            case Wave::Noise:
                v = rng.uniform() * 2 - 1;
                break;
        }
        phase += f / rate;
        if (phase > 1e6) {
            phase -= std::floor(phase);
        }
        double env = 1;
        if (time < t.attack) {
            env = time / t.attack;
        } else if (t.decay > 0) {
            env = std::exp(-(time - t.attack) / t.decay);
        }
        const double remaining = t.dur - time;
        if (remaining < t.release) {
            env *= std::max(0.0, remaining / t.release);
        }
        out[i] = static_cast<float>(v * env * t.gain);
    }
    return out;
}

void mix(Signal& dst, const Signal& src, double at, double gain, int rate) {
    const auto start = static_cast<std::size_t>(std::max(0.0, at) * rate);
    if (dst.size() < start + src.size()) {
        dst.resize(start + src.size(), 0.0f);
    }
    for (std::size_t i = 0; i < src.size(); ++i) {
        dst[start + i] += static_cast<float>(src[i] * gain);
    }
}

Biquad::Biquad(Type type, double freq, double q, int rate) : type_(type), rate_(rate) {
    set(freq, q);
}

void Biquad::set(double freq, double q) {
    freq = std::clamp(freq, 10.0, rate_ * 0.45);
    const double w0 = kTwoPi * freq / rate_;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / (2 * q);
    double b0 = 0;
    double b1 = 0;
    double b2 = 0;
    switch (type_) {
        case Type::LowPass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = (1 - cw) / 2;
            break;
        case Type::HighPass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = (1 + cw) / 2;
            break;
        case Type::BandPass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
}

float Biquad::process(float xf) {
    const double x = xf;
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

static void sweep(Signal& s, Biquad::Type type, double f0, double f1, double q, int rate) {
    Biquad bq(type, f0, q, rate);
    const double n = std::max<double>(1, static_cast<double>(s.size()));
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i % 32 == 0) {
            bq.set(f0 * std::pow(f1 / f0, static_cast<double>(i) / n), q);
        }
        s[i] = bq.process(s[i]);
    }
}

void lowpass(Signal& s, double f0, double f1, double q, int rate) {
    sweep(s, Biquad::Type::LowPass, f0, f1, q, rate);
}
void highpass(Signal& s, double f0, double f1, double q, int rate) {
    sweep(s, Biquad::Type::HighPass, f0, f1, q, rate);
}
void bandpass(Signal& s, double f0, double f1, double q, int rate) {
    sweep(s, Biquad::Type::BandPass, f0, f1, q, rate);
}

void envelope(Signal& s, double attack, double decay, int rate) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double e = t < attack ? t / attack : (decay > 0 ? std::exp(-(t - attack) / decay) : 1.0);
        s[i] = static_cast<float>(s[i] * e);
    }
}

void fadeOut(Signal& s, double seconds, int rate) {
    const auto n = std::min(s.size(), static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = s.size() - 1 - i;
        s[k] = static_cast<float>(s[k] * (static_cast<double>(i) / static_cast<double>(n)));
    }
}

void fadeTail(Signal& s, double seconds, int rate) {
    const auto n = std::min(s.size(), static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = s.size() - 1 - i;
        const double c =
            std::sin(0.5 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n));
        s[k] = static_cast<float>(s[k] * c * c);
    }
}

void removeDc(Signal& s, int channels, int rate) {
    const auto ch = static_cast<std::size_t>(std::max(channels, 1));
    // A one-pole high-pass at 10 Hz, then whatever mean is left.
    const double r = std::exp(-kTwoPi * 10.0 / rate);
    for (std::size_t c = 0; c < ch; ++c) {
        double x1 = 0;
        double y1 = 0;
        for (std::size_t i = c; i < s.size(); i += ch) {
            const double y = s[i] - x1 + r * y1;
            x1 = s[i];
            y1 = y;
            s[i] = static_cast<float>(y);
        }
    }
    subtractMean(s, channels);
}

void subtractMean(Signal& s, int channels) {
    const auto ch = static_cast<std::size_t>(std::max(channels, 1));
    for (std::size_t c = 0; c < ch; ++c) {
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = c; i < s.size(); i += ch, ++n) {
            sum += s[i];
        }
        const double mean = n > 0 ? sum / static_cast<double>(n) : 0.0;
        for (std::size_t i = c; i < s.size(); i += ch) {
            s[i] = static_cast<float>(s[i] - mean);
        }
    }
}

void fadeIn(Signal& s, double seconds, int rate) {
    const auto n = std::min(s.size(), static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = static_cast<float>(s[i] * (static_cast<double>(i) / static_cast<double>(n)));
    }
}

double peakOf(const Signal& s) {
    double p = 0;
    for (float v : s) {
        p = std::max(p, static_cast<double>(std::fabs(v)));
    }
    return p;
}

void normalize(Signal& s, double peak) {
    const double p = peakOf(s);
    if (p <= 0) {
        return;
    }
    const double g = peak / p;
    for (float& v : s) {
        v = static_cast<float>(v * g);
    }
}

void saturate(Signal& s, double drive) {
    const double norm = std::tanh(drive);
    for (float& v : s) {
        v = static_cast<float>(std::tanh(v * drive) / norm);
    }
}

namespace {

struct Comb {
    std::vector<float> buf;
    std::size_t pos = 0;
    double feedback = 0.8;
    double damp = 0.2;
    double store = 0;
    float process(float x) {
        const float y = buf[pos];
        store = y * (1 - damp) + store * damp;
        buf[pos] = static_cast<float>(x + store * feedback);
        pos = (pos + 1) % buf.size();
        return y;
    }
};

struct Allpass {
    std::vector<float> buf;
    std::size_t pos = 0;
    float process(float x) {
        const float b = buf[pos];
        const float y = -x + b;
        buf[pos] = static_cast<float>(x + b * 0.5);
        pos = (pos + 1) % buf.size();
        return y;
    }
};

}  // namespace

void reverb(Signal& s, double wet, double roomSeconds, double damping, int rate, bool circular) {
    if (s.empty()) {
        return;
    }
    const double scale = rate / 44100.0;
    const int combLen[4] = {1557, 1617, 1491, 1422};
    const int apLen[2] = {556, 441};
    std::vector<Comb> combs(4);
    for (int i = 0; i < 4; ++i) {
        combs[static_cast<std::size_t>(i)].buf.assign(static_cast<std::size_t>(combLen[i] * scale),
                                                      0.0f);
        // Feedback so the tail falls 60 dB in roomSeconds.
        const double delay = combLen[i] * scale / rate;
        combs[static_cast<std::size_t>(i)].feedback = std::pow(10.0, -3.0 * delay / roomSeconds);
        combs[static_cast<std::size_t>(i)].damp = damping;
    }
    std::vector<Allpass> aps(2);
    for (int i = 0; i < 2; ++i) {
        aps[static_cast<std::size_t>(i)].buf.assign(static_cast<std::size_t>(apLen[i] * scale),
                                                    0.0f);
    }
    auto run = [&](float x) {
        float y = 0;
        for (auto& c : combs) {
            y += c.process(x);
        }
        y *= 0.25f;
        for (auto& a : aps) {
            y = a.process(y);
        }
        return y;
    };
    const std::size_t n = s.size();
    Signal out(n, 0.0f);
    if (circular) {
        // Warm the filters with the end of the loop so the tail wraps into the start.
        const std::size_t warm = std::min(n, static_cast<std::size_t>(roomSeconds * rate * 1.5));
        for (std::size_t i = n - warm; i < n; ++i) {
            run(s[i]);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = run(s[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = static_cast<float>(s[i] * (1 - wet * 0.5) + out[i] * wet);
    }
}

void echo(Signal& s, double delaySeconds, double feedback, double wet, int rate, bool circular) {
    const auto d = static_cast<std::size_t>(delaySeconds * rate);
    if (d == 0 || s.empty()) {
        return;
    }
    const Signal dry = s;
    Signal line(d, 0.0f);
    std::size_t pos = 0;
    const int passes = circular ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float delayed = line[pos];
            line[pos] = static_cast<float>(dry[i] + delayed * feedback);
            pos = (pos + 1) % d;
            if (pass == passes - 1) {
                s[i] = static_cast<float>(dry[i] + delayed * wet);
            }
        }
    }
}

}  // namespace assetgen::synth
