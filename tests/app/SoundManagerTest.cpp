#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SoundManager.h"
#include "audio/AudioTestFiles.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "menus/MainPage.h"

using engine::AudioEngine;
using engine::AudioRequest;

namespace {

// The sound files are not needed: the audio engine records what is asked for either way.
class SoundManager_ : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogSink([](engine::LogLevel, const char*, void*) {}, nullptr);
        AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
        AudioEngine::getInstance()->setRecording(true);
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::setLogSink(nullptr, nullptr);
    }
    const std::vector<AudioRequest>& asked() const {
        return AudioEngine::getInstance()->getRecordedRequests();
    }
    std::vector<std::string> effectsAsked() const {
        std::vector<std::string> files;
        for (const auto& r : asked()) {
            if (r.kind == AudioRequest::Kind::PlayEffect)
                files.push_back(r.file);
        }
        return files;
    }
    audio_test::DummyAudioDriver driver_;
    SoundManager sounds_;
};

TEST_F(SoundManager_, EachIdPlaysItsFileOnceAsAPlainEffect) {
    const std::vector<std::string> files = {
        "GameSounds/hitsimplebubble.ogg", "GameSounds/starup.wav",
        "GameSounds/hitsstonebubble.ogg", "GameSounds/levelcleared.ogg",
        "GameSounds/levelfailed.ogg",     "GameSounds/rescuealiensound.ogg",
        "GameSounds/roweliminator.ogg",   "GameSounds/bomb.ogg",
        "GameSounds/bubblepop2.ogg",      "GameSounds/cageblast.wav",
        "GameSounds/exchange.ogg",        "GameSounds/hiddenbubble.ogg",
        "GameSounds/LazyBubbleHit.ogg",   "GameSounds/portalsound.ogg",
        "GameSounds/shoot2.ogg",          "GameSounds/specialobject.ogg",
    };
    for (int id = 1; id <= 16; ++id) {
        SCOPED_TRACE("sound id " + std::to_string(id));
        AudioEngine::getInstance()->clearRecordedRequests();
        sounds_.PlaySound(id);
        ASSERT_EQ(asked().size(), 1u);
        const AudioRequest& r = asked()[0];
        EXPECT_EQ(r.kind, AudioRequest::Kind::PlayEffect);
        EXPECT_EQ(r.file, files[static_cast<size_t>(id - 1)]);
        EXPECT_FALSE(r.loop);
        EXPECT_EQ(r.pitch, 1.f);
        EXPECT_EQ(r.pan, 0.f);
        EXPECT_EQ(r.gain, 1.f);
    }
}

TEST_F(SoundManager_, IdsOutsideOneToSixteenPlayNothing) {
    for (int id : {0, 17, -1, 9 + 100}) {
        SCOPED_TRACE("sound id " + std::to_string(id));
        sounds_.PlaySound(id);
        EXPECT_TRUE(asked().empty());
    }
}

TEST_F(SoundManager_, SoundSwitchedOffPlaysNothingAndMusicReadsOff) {
    EXPECT_TRUE(sounds_.soundOn);
    EXPECT_TRUE(sounds_.musicOn);
    EXPECT_TRUE(sounds_.isBgMusicPlaying());
    // The main page's sound button switches both settings together.
    sounds_.musicOn = false;
    sounds_.soundOn = false;
    sounds_.PlaySound(9);
    EXPECT_TRUE(effectsAsked().empty());
    EXPECT_FALSE(sounds_.isBgMusicPlaying());

    sounds_.musicOn = true;
    sounds_.soundOn = true;
    sounds_.PlaySound(9);
    EXPECT_EQ(effectsAsked(), std::vector<std::string>{"GameSounds/bubblepop2.ogg"});
}

TEST_F(SoundManager_, MusicOnLoopsTheTrackAndOffStopsIt) {
    sounds_.playBgmusic(true);
    sounds_.playBgmusic(false);
    sounds_.playBgmusic(true);
    ASSERT_EQ(asked().size(), 3u);
    EXPECT_EQ(asked()[0].kind, AudioRequest::Kind::PlayMusic);
    EXPECT_EQ(asked()[0].file, "GameSounds/bgmusic.ogg");
    EXPECT_TRUE(asked()[0].loop);
    EXPECT_EQ(asked()[1].kind, AudioRequest::Kind::StopMusic);
    EXPECT_EQ(asked()[2].kind, AudioRequest::Kind::PlayMusic);
    EXPECT_TRUE(sounds_.musicOn) << "playing and stopping leave the setting alone";

    // The setting alone decides what isBgMusicPlaying says, not the player.
    sounds_.musicOn = false;
    sounds_.playBgmusic(true);
    EXPECT_FALSE(sounds_.isBgMusicPlaying());
}

TEST_F(SoundManager_, PreloadsTheMusicThenEveryEffectInIdOrder) {
    SoundManager::PreloadAllSoundEffets();
    std::vector<std::string> preloaded;
    for (const auto& r : asked()) {
        EXPECT_EQ(r.kind, AudioRequest::Kind::Preload);
        preloaded.push_back(r.file);
    }
    std::vector<std::string> expected = {"GameSounds/bgmusic.ogg"};
    for (int id = 1; id <= 16; ++id)
        expected.push_back(SoundManager::fileForSound(id));
    EXPECT_EQ(preloaded, expected);
    EXPECT_EQ(preloaded[1], "GameSounds/hitsimplebubble.ogg");
    EXPECT_EQ(preloaded[16], "GameSounds/specialobject.ogg");
}

TEST_F(SoundManager_, TheProgramsOneInstanceIsOnTheMainPage) {
    SoundManager& shared = MainPage::soundManager;
    const bool sound = shared.soundOn;
    shared.soundOn = true;
    shared.PlaySound(15);
    EXPECT_EQ(effectsAsked(), std::vector<std::string>{"GameSounds/shoot2.ogg"});
    shared.soundOn = sound;
}

}  // namespace
