// The mixer's rules without a device: the limiter on the final mix and the voice rules that
// keep identical effects from piling up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/EffectVoices.h"
#include "engine/audio/SoftLimiter.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;
constexpr float kHeadroomGain = 4.f;  // the engine mixes at a quarter of full level

// Stereo 16-bit frames of a 440 Hz sine whose level after the limiter's input gain is `level`
// (full scale 1) for `seconds`.
std::vector<int16_t> sine(float level, double seconds) {
    const auto frames = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> out;
    for (size_t i = 0; i < frames; ++i) {
        const double v = level / kHeadroomGain * std::sin(2 * 3.14159265 * 440 * i / kRate);
        const auto s = static_cast<int16_t>(std::lround(v * 32767));
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

int peakOf(const std::vector<int16_t>& v, size_t from = 0) {
    int p = 0;
    for (size_t i = from; i < v.size(); ++i)
        p = std::max(p, std::abs(static_cast<int>(v[i])));
    return p;
}

TEST(SoftLimiter, QuietMixesPassUnchangedAndLoudOnesStayUnderTheCeiling) {
    struct Case {
        const char* name;
        float level;  // after the input gain
        bool limited;
    };
    const Case cases[] = {
        {"quiet: restored exactly", 0.5f, false},
        {"just under the ceiling", 0.88f, false},
        {"twice full scale", 2.f, true},
        {"four times, the most the mix can hold", 4.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftLimiter limiter(kRate, 2, kHeadroomGain);
        const std::vector<int16_t> in = sine(c.level, 0.25);
        std::vector<int16_t> out = in;
        limiter.process(out.data(), out.size() / 2);
        EXPECT_LE(peakOf(out), static_cast<int>(0.891f * 32768) + 1) << "above the ceiling";
        if (!c.limited) {
            const size_t delay = 2 * static_cast<size_t>(limiter.latencyFrames());
            for (size_t i = 0; i + delay < in.size(); i += 97)
                ASSERT_EQ(out[i + delay], in[i] * 4) << "sample " << i;
        } else {
            EXPECT_GT(peakOf(out, out.size() / 2), 0.8 * 32768) << "limited, not silenced";
        }
    }
}

TEST(SoftLimiter, GainComesDownBeforeASpikeAndRecoversAfterIt) {
    SoftLimiter limiter(kRate, 2, kHeadroomGain);
    std::vector<int16_t> buffer(2 * 4410, 0);
    buffer[2 * 1000] = buffer[2 * 1000 + 1] = 32767;  // four times full scale after the gain
    limiter.process(buffer.data(), buffer.size() / 2);
    EXPECT_LE(peakOf(buffer), static_cast<int>(0.891f * 32768) + 1);
    EXPECT_LT(limiter.gain(), 1.f) << "still recovering 75 ms later";

    std::vector<int16_t> quiet(2 * kRate, 0);
    limiter.process(quiet.data(), quiet.size() / 2);
    EXPECT_EQ(limiter.gain(), 1.f) << "back to unity after a second";
}

TEST(EffectVoices, SameBufferRequestsMergeAndTheBoundRetiresTheOldest) {
    int pop = 0, popHigh = 0, bomb = 0;  // any distinct addresses name sounds and takes
    EffectVoices voices(8);
    voices.started(0, &pop, &pop, 1, 1.f, 10, false);

    EXPECT_EQ(voices.mergeTarget(&pop, 10, false), 0) << "same take, same buffer";
    EXPECT_EQ(voices.mergeTarget(&pop, 11, false), -1) << "a buffer later it plays again";
    EXPECT_EQ(voices.mergeTarget(&popHigh, 10, false), -1) << "another pitch is another take";
    EXPECT_EQ(voices.mergeTarget(&pop, 10, true), -1) << "a loop does not swallow a one-shot";

    // Six requests at gain 1 would add 7.8 dB as if heard apart; capped at +3 dB.
    float gain = 1.f;
    for (int i = 0; i < 5; ++i)
        gain = voices.merge(0, 1.f);
    EXPECT_NEAR(gain, EffectVoices::kMergeCeiling, 1e-5);
    EffectVoices quietPair(1);
    quietPair.started(0, &pop, &pop, 1, 0.5f, 0, false);
    EXPECT_NEAR(quietPair.merge(0, 0.5f), std::sqrt(0.5f), 1e-5) << "two halves add by power";

    for (int c = 1; c < 4; ++c)
        voices.started(c, &pop, c == 2 ? &popHigh : &pop, c + 1, 1.f, 20 + c, false);
    voices.started(4, &bomb, &bomb, 5, 1.f, 30, false);
    EXPECT_EQ(voices.voicesOf(&pop), 4) << "every pitch counts for the sound";
    EXPECT_EQ(voices.voicesToRetire(&pop), std::vector<int>{0}) << "the oldest gives way";
    EXPECT_TRUE(voices.voicesToRetire(&bomb).empty());
    voices.retire(0);
    EXPECT_EQ(voices.voicesOf(&pop), 3);
    EXPECT_EQ(voices.idOn(0), 1) << "a fading voice can still be stopped by its id";
    EXPECT_EQ(voices.mergeTarget(&pop, 10, false), -1) << "nothing joins a fading voice";
}

}  // namespace
