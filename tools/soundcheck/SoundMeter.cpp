#include "SoundMeter.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace soundcheck {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Runs one channel of `s` through the cascade, in place.
void filterChannels(Sound& s, const std::vector<Biquad>& stages) {
    const std::size_t frames = s.frames();
    const auto channels = static_cast<std::size_t>(s.channels);
    for (std::size_t c = 0; c < channels; ++c) {
        for (const Biquad& q : stages) {
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (std::size_t i = 0; i < frames; ++i) {
                float& v = s.samples[i * channels + c];
                const double x = v;
                const double y = q.b0 * x + q.b1 * x1 + q.b2 * x2 - q.a1 * y1 - q.a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                v = static_cast<float>(y);
            }
        }
    }
}

// The two K-weighting stages of BS.1770, derived for any rate from their analogue forms.
std::vector<Biquad> kWeighting(int rate) {
    std::vector<Biquad> stages;
    {
        const double f0 = 1681.974450955533;
        const double gainDb = 3.999843853973347;
        const double q = 0.7071752369554196;
        const double k = std::tan(kPi * f0 / rate);
        const double vh = std::pow(10.0, gainDb / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        Biquad b;
        b.b0 = (vh + vb * k / q + k * k) / a0;
        b.b1 = 2.0 * (k * k - vh) / a0;
        b.b2 = (vh - vb * k / q + k * k) / a0;
        b.a1 = 2.0 * (k * k - 1.0) / a0;
        b.a2 = (1.0 - k / q + k * k) / a0;
        stages.push_back(b);
    }
    {
        const double f0 = 38.13547087602444;
        const double q = 0.5003270373238773;
        const double k = std::tan(kPi * f0 / rate);
        const double a0 = 1.0 + k / q + k * k;
        Biquad b;
        b.b0 = 1.0;
        b.b1 = -2.0;
        b.b2 = 1.0;
        b.a1 = 2.0 * (k * k - 1.0) / a0;
        b.a2 = (1.0 - k / q + k * k) / a0;
        stages.push_back(b);
    }
    return stages;
}

Biquad butterworthHighPass(double freq, int rate) {
    const double w0 = 2.0 * kPi * freq / rate;
    const double alpha = std::sin(w0) / (2.0 * std::sqrt(0.5));
    const double cw = std::cos(w0);
    const double a0 = 1.0 + alpha;
    Biquad b;
    b.b0 = (1.0 + cw) / 2.0 / a0;
    b.b1 = -(1.0 + cw) / a0;
    b.b2 = (1.0 + cw) / 2.0 / a0;
    b.a1 = -2.0 * cw / a0;
    b.a2 = (1.0 - alpha) / a0;
    return b;
}

double toDb(double power) {
    return power > 0 ? std::max(kSilentDb, 10.0 * std::log10(power)) : kSilentDb;
}

// Sum over channels of the mean square of frames [from, from + count) (past the end: silence).
double blockPower(const Sound& s, std::size_t from, std::size_t count) {
    const std::size_t frames = s.frames();
    const auto channels = static_cast<std::size_t>(s.channels);
    double sum = 0;
    for (std::size_t i = from; i < std::min(frames, from + count); ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            const double v = s.samples[i * channels + c];
            sum += v * v;
        }
    }
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * kPi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

Sound kWeighted(const Sound& s) {
    Sound out = s;
    filterChannels(out, kWeighting(s.rate));
    return out;
}

double integratedLoudness(const Sound& s) {
    if (s.channels <= 0 || s.rate <= 0 || s.frames() == 0)
        return kSilentDb;
    const Sound k = kWeighted(s);
    const auto block = static_cast<std::size_t>(0.4 * s.rate);
    const auto hop = static_cast<std::size_t>(0.1 * s.rate);
    const std::size_t frames = k.frames();
    std::vector<double> powers;
    for (std::size_t from = 0; from == 0 || from + block <= frames; from += hop)
        powers.push_back(blockPower(k, from, block));
    auto loudness = [](double power) { return -0.691 + toDb(power); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t n = 0;
        for (double p : powers) {
            if (loudness(p) > gate) {
                sum += p;
                ++n;
            }
        }
        return n > 0 ? sum / static_cast<double>(n) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0)
        return kSilentDb;
    const double relative = gatedMean(loudness(absolute) - 10.0);
    return relative > 0 ? loudness(relative) : kSilentDb;
}

double peakDb(const Sound& s) {
    double peak = 0;
    for (float v : s.samples)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak > 0 ? std::max(kSilentDb, 20.0 * std::log10(peak)) : kSilentDb;
}

double dcOffset(const Sound& s) {
    const std::size_t frames = s.frames();
    double worst = 0;
    for (std::size_t c = 0; c < static_cast<std::size_t>(std::max(s.channels, 0)); ++c) {
        double sum = 0;
        for (std::size_t i = 0; i < frames; ++i)
            sum += s.samples[i * static_cast<std::size_t>(s.channels) + c];
        const double mean = frames > 0 ? sum / static_cast<double>(frames) : 0.0;
        if (std::fabs(mean) > std::fabs(worst))
            worst = mean;
    }
    return worst;
}

double tailDb(const Sound& s) {
    const std::size_t frames = s.frames();
    const auto window = static_cast<std::size_t>(0.05 * s.rate);
    if (frames == 0 || window == 0)
        return kSilentDb;
    const std::size_t hop = std::max<std::size_t>(1, window / 4);
    double loudest = 0;
    for (std::size_t from = 0; from + window <= frames; from += hop)
        loudest = std::max(loudest, blockPower(s, from, window));
    const std::size_t lastFrom = frames > window ? frames - window : 0;
    const double last = blockPower(s, lastFrom, std::min(window, frames));
    loudest = std::max(loudest, last);
    if (loudest <= 0)
        return kSilentDb;
    return last > 0 ? std::max(kSilentDb, 10.0 * std::log10(last / loudest)) : kSilentDb;
}

double phoneSpeakerLossDb(const Sound& s) {
    Sound speaker = s;
    filterChannels(speaker, {butterworthHighPass(400.0, s.rate)});
    const double full = integratedLoudness(s);
    const double through = integratedLoudness(speaker);
    if (full <= kSilentDb)
        return 0.0;
    return full - through;
}

double spectralCentroidHz(const Sound& s) {
    constexpr std::size_t kSize = 2048;
    const std::size_t frames = s.frames();
    const auto channels = static_cast<std::size_t>(std::max(s.channels, 1));
    std::vector<double> power(kSize / 2 + 1, 0.0);
    std::vector<std::complex<double>> buf(kSize);
    for (std::size_t from = 0; from < frames; from += kSize / 2) {
        for (std::size_t i = 0; i < kSize; ++i) {
            double v = 0;
            if (from + i < frames) {
                for (std::size_t c = 0; c < channels; ++c)
                    v += s.samples[(from + i) * channels + c];
                v /= static_cast<double>(channels);
            }
            const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / kSize);
            buf[i] = v * hann;
        }
        fft(buf);
        for (std::size_t k = 0; k <= kSize / 2; ++k)
            power[k] += std::norm(buf[k]);
    }
    double weighted = 0, total = 0;
    for (std::size_t k = 1; k <= kSize / 2; ++k) {
        const double hz = static_cast<double>(k) * s.rate / static_cast<double>(kSize);
        weighted += hz * power[k];
        total += power[k];
    }
    return total > 0 ? weighted / total : 0.0;
}

}  // namespace soundcheck
