#include "engine/audio/PcmResampler.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<int16_t> PcmResampler::resample(const int16_t* samples, size_t frames, int channels,
                                            float pitch) {
    if (!samples || frames == 0 || channels <= 0)
        return {};
    const size_t ch = static_cast<size_t>(channels);
    if (!std::isfinite(pitch))
        pitch = 1.f;
    pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    if (pitch == 1.f)
        return std::vector<int16_t>(samples, samples + frames * ch);

    // Output frame i reads the input at i × pitch; the last one lands on or before the end.
    const double step = pitch;
    const size_t outFrames =
        static_cast<size_t>(std::floor(static_cast<double>(frames - 1) / step)) + 1;
    std::vector<int16_t> out(outFrames * ch);
    for (size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * step;
        const size_t i0 = std::min(static_cast<size_t>(at), frames - 1);
        const size_t i1 = std::min(i0 + 1, frames - 1);
        const double t = at - static_cast<double>(i0);
        for (size_t c = 0; c < ch; ++c) {
            const double a = samples[i0 * ch + c];
            const double b = samples[i1 * ch + c];
            const double v = std::round(a + (b - a) * t);
            out[i * ch + c] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
        }
    }
    return out;
}

}  // namespace engine
