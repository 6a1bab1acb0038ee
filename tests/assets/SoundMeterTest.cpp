// The sound meter that levels the assets and judges them: reference tones read what the
// loudness standard says they read, and each figure sees the fault it is there to see.
#include <gtest/gtest.h>

#include <cmath>

#include "SoundMeter.h"

namespace {

using soundcheck::Sound;

constexpr double kPi = 3.14159265358979323846;

Sound sine(double hz, double dbfs, double seconds, int channels = 1) {
    Sound s;
    s.channels = channels;
    const auto frames = static_cast<std::size_t>(seconds * s.rate);
    const double a = std::pow(10.0, dbfs / 20.0);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v =
            static_cast<float>(a * std::sin(2 * kPi * hz * static_cast<double>(i) / s.rate));
        for (int c = 0; c < channels; ++c)
            s.samples.push_back(v);
    }
    return s;
}

TEST(SoundMeter, ReferenceTonesReadTheirStandardLoudness) {
    struct Case {
        const char* name;
        Sound sound;
        double lufs;
    };
    Sound gated = sine(997, -20, 2);
    const Sound quiet = sine(997, -90, 6);
    gated.samples.insert(gated.samples.end(), quiet.samples.begin(), quiet.samples.end());
    const Case cases[] = {
        {"997 Hz at full scale, one channel", sine(997, 0, 2), -3.01},
        {"the same on two channels", sine(997, 0, 2, 2), 0.0},
        {"20 dB down", sine(997, -20, 2), -23.01},
        // 17 whole blocks of tone and 3 that straddle its end at 3/4, 1/2 and 1/4 of its power
        // pass the gates; the blocks of near-silence do not.
        {"near-silence after it is gated out", gated, -23.01 + 10 * std::log10(18.5 / 20)},
        {"a short blip counts as one padded block", sine(997, -20, 0.1), -29.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(soundcheck::integratedLoudness(c.sound), c.lufs, 0.1);
    }
    EXPECT_EQ(soundcheck::integratedLoudness(Sound{}), soundcheck::kSilentDb);
}

TEST(SoundMeter, EachFigureSeesItsFault) {
    Sound offset = sine(997, -20, 1);
    for (float& v : offset.samples)
        v += 0.1f;
    EXPECT_NEAR(soundcheck::dcOffset(offset), 0.1, 1e-3);
    EXPECT_NEAR(soundcheck::peakDb(sine(997, -6, 1)), -6.0, 0.05);

    Sound cut = sine(997, -6, 1);
    Sound faded = cut;
    const std::size_t n = faded.samples.size();
    for (std::size_t i = n - 4410; i < n; ++i)
        faded.samples[i] *= static_cast<float>(std::pow(static_cast<double>(n - 1 - i) / 4410, 3));
    EXPECT_GT(soundcheck::tailDb(cut), -1.0) << "cut while loud";
    EXPECT_LT(soundcheck::tailDb(faded), -20.0);

    EXPECT_GT(soundcheck::phoneSpeakerLossDb(sine(100, -6, 1)), 20.0) << "a low hum";
    EXPECT_LT(soundcheck::phoneSpeakerLossDb(sine(2000, -6, 1)), 0.5);
    EXPECT_NEAR(soundcheck::spectralCentroidHz(sine(3000, -6, 1)), 3000, 50);
}

}  // namespace
