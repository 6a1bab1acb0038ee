// Measurements of sound as a listener meets it: loudness with the K-weighting and gating of
// ITU-R BS.1770-4, peak, DC offset, the level of the ending, what a phone-sized speaker keeps
// and the spectral centroid. Plain C++ on interleaved float samples in [-1, 1], so assetgen,
// the tests and the soundcheck tool all measure the same way.
#pragma once

#include <cstddef>
#include <vector>

namespace soundcheck {

// Interleaved samples of `channels` channels at `rate` frames per second.
struct Sound {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

// What a level is reported as when there is nothing to measure (silence).
constexpr double kSilentDb = -120.0;

// Integrated loudness in LUFS: K-weighted mean square over 400 ms blocks (75 % overlap) with
// the absolute (−70 LUFS) and relative (−10 LU) gates. A sound shorter than one block is
// measured as one block padded with silence, as a listener's ear integrates it. Every channel
// counts with weight 1 (a mono sound played on both speakers is 3 dB louder than on one).
double integratedLoudness(const Sound& s);

// Largest absolute sample, in dBFS.
double peakDb(const Sound& s);

// The mean of the channel whose mean is furthest from zero (signed, full scale = 1).
double dcOffset(const Sound& s);

// How loud the ending is: the RMS of the last 50 ms against the loudest 50 ms, in dB
// (a sound cut while it still rings scores near 0, one that has faded out far below).
double tailDb(const Sound& s);

// Loudness lost through a 400 Hz high-pass (second-order Butterworth), the stand-in for a
// phone's small speaker, in dB (positive: quieter through the speaker).
double phoneSpeakerLossDb(const Sound& s);

// Power-weighted mean frequency of the spectrum of the whole sound (channels averaged), Hz.
double spectralCentroidHz(const Sound& s);

// Every channel filtered with the K-weighting of BS.1770 (high shelf and high-pass).
Sound kWeighted(const Sound& s);

}  // namespace soundcheck
