#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Changes the pitch of interleaved 16-bit sound by playing it faster or slower: pitch 2 gives
// half as many frames an octave up, 0.5 twice as many an octave down. Linear interpolation.
class PcmResampler {
  public:
    static constexpr float kMinPitch = 0.25f;
    static constexpr float kMaxPitch = 4.f;

    // `frames` frames of `channels` samples each; pitch is clamped to [kMinPitch, kMaxPitch].
    static std::vector<int16_t> resample(const int16_t* samples, size_t frames, int channels,
                                         float pitch);
};

}  // namespace engine
