#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A look-ahead peak limiter for the final mix. The mixer sums every source at a reduced level
// (headroom) so the 16-bit sum itself never saturates; the limiter brings the level back up by
// `inputGain` and pulls the gain down smoothly, ahead of time, wherever that would pass the
// ceiling, then lets it recover over the release time. Below the ceiling the sound passes
// unchanged (apart from the delay), so quiet moments are bit-for-bit the mix times inputGain.
//
// Interleaved 16-bit frames, processed in place; all channels share one gain so the stereo
// image stays put. Runs on the mixer's thread; not thread-safe.
class SoftLimiter {
  public:
    // ceiling: the largest output level, full scale = 1; lookAheadSeconds: the added delay,
    // which is also the time over which the gain moves down; releaseSeconds: the time constant
    // of its recovery.
    SoftLimiter(int rate, int channels, float inputGain, float ceiling = 0.891f,
                float lookAheadSeconds = 0.0015f, float releaseSeconds = 0.08f);

    void process(int16_t* samples, size_t frames);

    // The gain applied to the last frame out, 1 when nothing is limited.
    float gain() const { return lastGain_; }
    int latencyFrames() const { return static_cast<int>(lookAhead_); }

  private:
    size_t channels_;
    float inputGain_;
    float ceiling_;
    size_t lookAhead_;
    double releaseCoefficient_;

    std::vector<float> delay_;    // lookAhead_ frames of scaled input, interleaved
    std::vector<float> targets_;  // per-frame gain each input frame needs, lookAhead_ + 1 long
    std::vector<float> held_;     // released gain, lookAhead_ long, averaged for the output
    size_t position_ = 0;         // ring index into delay_ and held_
    size_t targetPosition_ = 0;
    size_t framesSinceLimit_ = 0;  // frames since a target below 1 entered the window
    double released_ = 1.0;
    double heldSum_ = 0;
    float lastGain_ = 1.f;
};

}  // namespace engine
