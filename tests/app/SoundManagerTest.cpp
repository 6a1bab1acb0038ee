#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SoundManager.h"
#include "audio/AudioTestFiles.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "menus/MainPage.h"
#include "support/SoundsPlayed.h"

using engine::AudioEngine;
using engine::AudioRequest;

namespace {

// The sound files are not needed: the audio engine records what is asked for either way.
class SoundManager_ : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
        AudioEngine::getInstance()->setRecording(true);
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    const std::vector<AudioRequest>& asked() const {
        return AudioEngine::getInstance()->getRecordedRequests();
    }
    static std::vector<std::string> effectsAsked() { return SoundsPlayed::files(); }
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

TEST_F(SoundManager_, SoundOffSilencesEveryEffectAndLeavesTheMusicToItsOwnSetting) {
    auto effectsOfEveryId = [&] {
        AudioEngine::getInstance()->clearRecordedRequests();
        for (int id = SoundManager::kFirstSoundId; id <= SoundManager::kLastSoundId; ++id)
            sounds_.PlaySound(id);
        return effectsAsked().size();
    };
    // A new manager plays: the settings start on at every run.
    EXPECT_EQ(effectsOfEveryId(), 16u);
    // The main page's sound button switches both settings together.
    sounds_.soundOn = false;
    sounds_.musicOn = false;
    EXPECT_EQ(effectsOfEveryId(), 0u);
    // The music calls read no setting: the screens that start the track check it first.
    AudioEngine::getInstance()->clearRecordedRequests();
    sounds_.playBgmusic(true);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].kind, AudioRequest::Kind::PlayMusic);
    sounds_.soundOn = true;
    EXPECT_EQ(effectsOfEveryId(), 16u);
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
    EXPECT_TRUE(sounds_.isBgMusicPlaying()) << "playing and stopping leave the setting alone";

    // What the sound button shows is the setting, not the engine's track: here no track can
    // play at all (there is no file), and a muted or headless game looks the same.
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_TRUE(sounds_.isBgMusicPlaying());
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
