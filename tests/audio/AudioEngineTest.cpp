#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioTestFiles.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/PcmResampler.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

using Kind = AudioRequest::Kind;

class AudioEngine_ : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioEngine::destroyInstance();
        FileUtils::destroyInstance();
        ASSERT_FALSE(folder_.path().empty());
        FileUtils::getInstance()->setAssetRoot(folder_.path());
        folder_.writeTone("tone.wav", 0.5);
        folder_.writeGarbage("broken.ogg");
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        FileUtils::destroyInstance();
    }
    AudioEngine* audioWithDevice() {
        AudioEngine* audio = AudioEngine::getInstance();
        if (!audio->isDeviceOpen())
            ADD_FAILURE() << "SDL's dummy audio device did not open";
        audio->setRecording(true);
        return audio;
    }
    audio_test::DummyAudioDriver driver_;
    audio_test::SoundFolder folder_;
};

TEST_F(AudioEngine_, PlaysEffectsAndRecordsEachRequestWithItsParameters) {
    AudioEngine* audio = audioWithDevice();
    EXPECT_TRUE(audio->preload("tone.wav"));
    const int plain = audio->playEffect("tone.wav");
    const int shaped = audio->playEffect("tone.wav", true, 2.f, -0.5f, 0.25f);
    EXPECT_NE(plain, AudioEngine::kInvalidId);
    EXPECT_NE(shaped, AudioEngine::kInvalidId);
    EXPECT_NE(plain, shaped);
    audio->stopEffect(shaped);
    audio->stopAllEffects();

    const auto& r = audio->getRecordedRequests();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, Kind::Preload);
    EXPECT_EQ(r[0].file, "tone.wav");
    EXPECT_EQ(r[1].kind, Kind::PlayEffect);
    EXPECT_FALSE(r[1].loop);
    EXPECT_EQ(r[1].pitch, 1.f);
    EXPECT_EQ(r[1].pan, 0.f);
    EXPECT_EQ(r[1].gain, 1.f);
    EXPECT_EQ(r[1].id, plain);
    EXPECT_TRUE(r[2].loop);
    EXPECT_EQ(r[2].pitch, 2.f);
    EXPECT_EQ(r[2].pan, -0.5f);
    EXPECT_EQ(r[2].gain, 0.25f);
    EXPECT_EQ(r[3].kind, Kind::StopEffect);
    EXPECT_EQ(r[3].id, shaped);
    EXPECT_EQ(r[4].kind, Kind::StopAllEffects);
}

TEST_F(AudioEngine_, BackgroundMusicPlaysPausesResumesAndStops) {
    AudioEngine* audio = audioWithDevice();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("tone.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "stopped while it fades out";
    audio->playBackgroundMusic("tone.wav", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "plays again at once, mid-fade";

    const auto& r = audio->getRecordedRequests();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, Kind::PlayMusic);
    EXPECT_TRUE(r[0].loop) << "music loops unless told otherwise";
    EXPECT_EQ(r[1].kind, Kind::PauseMusic);
    EXPECT_EQ(r[2].kind, Kind::ResumeMusic);
    EXPECT_EQ(r[3].kind, Kind::StopMusic);
    EXPECT_FALSE(r[4].loop);
}

TEST_F(AudioEngine_, MusicVolumeIsKeptWithinZeroToOne) {
    AudioEngine* audio = audioWithDevice();
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.f);
    struct Case {
        const char* name;
        float asked, kept;
    };
    const Case cases[] = {{"a level", 0.35f, 0.35f},
                          {"above full", 2.f, 1.f},
                          {"below silence", -1.f, 0.f},
                          {"not a number", std::nanf(""), 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio->setBackgroundMusicVolume(c.asked);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), c.kept);
    }
    audio->playBackgroundMusic("tone.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngine_, MissingAndDamagedFilesAreLoggedOnceAndStaySilent) {
    AudioEngine* audio = audioWithDevice();
    LogCapture log;
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {{"missing", "GameSounds/nothere.ogg"}, {"damaged", "broken.ogg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(audio->preload(c.file));
        EXPECT_EQ(audio->playEffect(c.file), AudioEngine::kInvalidId);
        EXPECT_EQ(audio->playEffect(c.file), AudioEngine::kInvalidId);
        audio->playBackgroundMusic(c.file);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        EXPECT_EQ(log.countContaining(c.file), 1) << "one line, however often it is asked for";
    }
    EXPECT_EQ(audio->getRecordedRequests().size(), 8u) << "failed requests are recorded too";
    EXPECT_NE(audio->playEffect("tone.wav"), AudioEngine::kInvalidId) << "good files still play";
}

TEST(AudioEngineWithoutDevice, EveryCallIsANoOpThatStillRecords) {
    AudioEngine::destroyInstance();
    if (SDL_WasInit(SDL_INIT_AUDIO))
        GTEST_SKIP() << "SDL audio is held open elsewhere in this process";
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    AudioEngine* audio = AudioEngine::getInstance();
    const bool open = audio->isDeviceOpen();
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    EXPECT_FALSE(open);
    EXPECT_EQ(audio->getDriverName(), "");
    EXPECT_EQ(log.countContaining("silent"), 1) << "one line says why there is no sound";
    audio->setRecording(true);
    EXPECT_FALSE(audio->preload("GameSounds/bomb.ogg"));
    EXPECT_EQ(audio->playEffect("GameSounds/bomb.ogg", true, 0.5f, 1.f, 0.5f),
              AudioEngine::kInvalidId);
    audio->stopEffect(3);
    audio->stopAllEffects();
    audio->playBackgroundMusic("GameSounds/bgmusic.ogg");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->stopBackgroundMusic();
    audio->pauseAll();
    audio->resumeAll();
    audio->uncacheAll();
    EXPECT_EQ(audio->getRecordedRequests().size(), 8u);
    EXPECT_EQ(audio->getRecordedRequests()[1].pan, 1.f);
    EXPECT_EQ(log.size(), 1u) << "no device is reported once, not at every call";
    AudioEngine::destroyInstance();
}

TEST(PcmResampler, PitchChangesLengthAndInterpolatesBetweenSamples) {
    // Stereo ramp: left counts up by 100 a frame, right down.
    std::vector<int16_t> in;
    for (int i = 0; i < 9; ++i) {
        in.push_back(static_cast<int16_t>(100 * i));
        in.push_back(static_cast<int16_t>(-100 * i));
    }
    struct Case {
        const char* name;
        float pitch;
        size_t frames;
        int16_t secondLeft;  // left sample of output frame 1
    };
    const Case cases[] = {
        {"unchanged", 1.f, 9, 100},
        {"an octave up plays half the frames", 2.f, 5, 200},
        {"an octave down doubles them, halfway values between", 0.5f, 17, 50},
        {"clamped to four times", 10.f, 3, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = PcmResampler::resample(in.data(), 9, 2, c.pitch);
        ASSERT_EQ(out.size(), c.frames * 2);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[2], c.secondLeft);
        EXPECT_EQ(out[3], -c.secondLeft) << "channels stay apart";
    }
    EXPECT_TRUE(PcmResampler::resample(nullptr, 9, 2, 2.f).empty());
}

}  // namespace
