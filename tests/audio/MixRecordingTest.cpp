// The engine's real mixer, recorded through SDL's disk audio driver while the game's sounds
// play as the game asks for them: the loudest moments of play never reach full scale, a stack
// of one sound on one frame plays once while a burst plays every request, and the music fades
// out when it stops. Each recording runs in real time (a second or two).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "LoudMoments.h"
#include "app/SoundManager.h"
#include "audio/AudioTestFiles.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"

using engine::AudioEngine;

namespace {

using Clock = std::chrono::steady_clock;

struct Recording {
    std::vector<int16_t> samples;  // interleaved stereo, 44.1 kHz

    int peak() const {
        int p = 0;
        for (int16_t s : samples)
            p = std::max(p, std::abs(static_cast<int>(s)));
        return p;
    }
    // Sum of squares over the whole recording, in dB (silence adds nothing).
    double energyDb() const {
        double e = 0;
        for (int16_t s : samples)
            e += (s / 32768.0) * (s / 32768.0);
        return 10 * std::log10(std::max(e, 1e-12));
    }
};

double db(double ratio) {
    return 20 * std::log10(ratio);
}

class MixRecording : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
        ASSERT_FALSE(folder_.path().empty());
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    // Opens the engine on the disk driver with the game's assets, runs `script` with the
    // game's sound manager, closes it and returns what the device played.
    Recording record(const std::function<void(SoundManager&)>& script) {
        const std::string file = folder_.file("mix.raw");
        Recording r;
        {
            audio_test::DiskAudioDriver driver(file);
            engine::FileUtils::getInstance()->setAssetRoot(STARPOP_TEST_ASSET_DIR);
            AudioEngine* audio = AudioEngine::getInstance();
            if (!audio->isDeviceOpen()) {
                ADD_FAILURE() << "SDL's disk audio driver did not open";
                return r;
            }
            SoundManager::PreloadAllSoundEffets();
            SoundManager sounds;
            script(sounds);
            AudioEngine::destroyInstance();
        }
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        r.samples.resize(bytes.size() / 2);
        std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * 2);
        return r;
    }

    static void sleep(double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    // The cues of a moment on their frames, then its ring-out.
    static void play(SoundManager& sounds, const soundcheck::Moment& m) {
        const Clock::time_point start = Clock::now();
        for (const soundcheck::Cue& cue : m.cues) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(cue.frame / 60.0));
            for (int i = 0; i < cue.count; ++i)
                sounds.PlaySound(cue.sound);
        }
        std::this_thread::sleep_until(start + std::chrono::duration<double>(m.seconds));
    }

    audio_test::SoundFolder folder_;
};

TEST_F(MixRecording, TheLoudestMomentsOverTheMusicNeverReachFullScale) {
    for (const soundcheck::Moment& m : soundcheck::loudMoments()) {
        SCOPED_TRACE(m.name);
        const Recording r = record([&](SoundManager& sounds) {
            sounds.playBgmusic(true);
            sleep(soundcheck::kMusicLeadSeconds);
            play(sounds, m);
        });
        ASSERT_FALSE(r.samples.empty());
        EXPECT_GT(r.peak(), 16384) << "the moment is loud: above -6 dBFS";
        EXPECT_LT(r.peak(), 32767) << "a sample at full scale";
    }
}

TEST_F(MixRecording, ASameFrameStackPlaysOnceButABurstPlaysEveryRequest) {
    auto pops = [&](int count, int framesApart) {
        return record([&](SoundManager& sounds) {
            soundcheck::Moment m{"pops", {}, 0.7};
            for (int i = 0; i < count; ++i)
                m.cues.push_back({i * framesApart, SoundId::Pop, 1});
            play(sounds, m);
        });
    };
    const Recording one = pops(1, 0);
    const Recording stack = pops(6, 0);
    const Recording burst = pops(6, 3);
    ASSERT_GT(one.peak(), 0) << "the pop was heard";
    EXPECT_LE(db(static_cast<double>(stack.peak()) / one.peak()), 3.5)
        << "six pops on one frame would add up to +15.6 dB in phase";
    EXPECT_LE(stack.energyDb() - one.energyDb(), 3.5);
    EXPECT_GE(burst.energyDb() - one.energyDb(), 6.0) << "each pop of a burst is heard";
}

TEST_F(MixRecording, StoppingTheMusicFadesItOut) {
    const Recording r = record([&](SoundManager& sounds) {
        sounds.playBgmusic(true);
        sleep(1.0);
        sounds.playBgmusic(false);
        sleep(0.6);
    });
    const size_t window = 441;  // 10 ms
    const size_t frames = r.samples.size() / 2;
    auto power = [&](size_t from) {
        double sum = 0;
        for (size_t i = 2 * from; i < 2 * std::min(frames, from + window); ++i)
            sum += (r.samples[i] / 32768.0) * (r.samples[i] / 32768.0);
        return sum;
    };
    size_t end = frames;
    while (end > 0 && std::abs(r.samples[2 * end - 2]) < 8 && std::abs(r.samples[2 * end - 1]) < 8)
        --end;
    ASSERT_GT(end, 60 * window) << "the music was heard";
    double loudest = 0;
    for (size_t from = end - 60 * window; from + 10 * window <= end; from += window)
        loudest = std::max(loudest, power(from));
    const double last = power(end - window);
    ASSERT_GT(last, 0);
    EXPECT_GE(10 * std::log10(loudest / last), 20.0)
        << "the last 10 ms before silence are as loud as the music: it was cut, not faded";
}

}  // namespace
