#include "engine/audio/SoftLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

SoftLimiter::SoftLimiter(int rate, int channels, float inputGain, float ceiling,
                         float lookAheadSeconds, float releaseSeconds)
    : channels_(static_cast<size_t>(std::max(channels, 1))),
      inputGain_(inputGain),
      ceiling_(std::clamp(ceiling, 0.01f, 1.f)),
      lookAhead_(std::max<size_t>(
          1, static_cast<size_t>(std::lround(lookAheadSeconds * static_cast<float>(rate))))),
      releaseCoefficient_(1.f - std::exp(-1.f / (std::max(releaseSeconds, 1e-4f) *
                                                 static_cast<float>(std::max(rate, 1))))) {
    delay_.assign(lookAhead_ * channels_, 0.f);
    targets_.assign(lookAhead_ + 1, 1.f);
    held_.assign(lookAhead_, 1.f);
    heldSum_ = static_cast<double>(lookAhead_);
    framesSinceLimit_ = targets_.size();
}

void SoftLimiter::process(int16_t* samples, size_t frames) {
    if (!samples)
        return;
    const float toFloat = inputGain_ / 32768.f;
    for (size_t f = 0; f < frames; ++f) {
        int16_t* frame = samples + f * channels_;
        float peak = 0.f;
        for (size_t c = 0; c < channels_; ++c)
            peak = std::max(peak, std::fabs(static_cast<float>(frame[c]) * toFloat));
        const float target = peak > ceiling_ ? ceiling_ / peak : 1.f;

        // The lowest gain any frame still in the look-ahead window asks for. Every output
        // frame's gain is an average of released values that were each at most this low, so
        // no frame leaves above the ceiling.
        targets_[targetPosition_] = target;
        targetPosition_ = (targetPosition_ + 1) % targets_.size();
        framesSinceLimit_ = target < 1.f ? 0 : framesSinceLimit_ + 1;
        float lowest = 1.f;
        if (framesSinceLimit_ < targets_.size()) {
            for (float t : targets_)
                lowest = std::min(lowest, t);
        }
        // Down at once (the average spreads the step over the look-ahead), up slowly.
        released_ = std::min(static_cast<double>(lowest),
                             released_ + (1.0 - released_) * releaseCoefficient_);
        if (released_ > 0.99999 && lowest == 1.f)
            released_ = 1.0;  // back to exact unity, which the steps alone never reach

        const auto held = static_cast<float>(released_);
        heldSum_ += static_cast<double>(held) - static_cast<double>(held_[position_]);
        held_[position_] = held;
        const float gain = static_cast<float>(heldSum_ / static_cast<double>(lookAhead_));

        float* delayed = delay_.data() + position_ * channels_;
        for (size_t c = 0; c < channels_; ++c) {
            const float out = std::clamp(delayed[c] * gain, -ceiling_, ceiling_);
            delayed[c] = static_cast<float>(frame[c]) * toFloat;
            frame[c] =
                static_cast<int16_t>(std::clamp(std::lround(out * 32768.f), -32768L, 32767L));
        }
        position_ = (position_ + 1) % lookAhead_;
        lastGain_ = gain;
    }
}

}  // namespace engine
