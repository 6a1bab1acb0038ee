// Every sound decodes through SDL2_mixer (the engine's audio path) with a duration that suits
// its event and a loudness in its place among the others; no file carries DC, ends while it
// still rings or vanishes on a phone speaker; the music is a loop of at least a minute with its
// loop tags, under the effects.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "AssetTestSupport.h"
#include "SoundMeter.h"
#include "app/SoundManager.h"

namespace {

using namespace assettest;

class AssetSound : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    struct Decoded {
        double seconds = 0;
        double peak = 0;  // 0..1
        bool ok = false;
        soundcheck::Sound sound;  // as played: the device's 44.1 kHz stereo
    };
    static Decoded decode(const std::string& relative) {
        Decoded d;
        Mix_Chunk* chunk = Mix_LoadWAV(assetPath(relative).c_str());
        if (chunk == nullptr) {
            return d;
        }
        int freq = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
        const std::size_t n = chunk->alen / 2;
        int peak = 0;
        d.sound.rate = freq;
        d.sound.channels = channels;
        d.sound.samples.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
            d.sound.samples[i] = static_cast<float>(s[i] / 32768.0);
        }
        d.seconds = static_cast<double>(n) / channels / freq;
        d.peak = peak / 32768.0;
        d.ok = true;
        Mix_FreeChunk(chunk);
        return d;
    }
};

TEST_F(AssetSound, EveryEffectDecodesWithFittingLengthLoudnessAndEnding) {
    struct Case {
        const char* file;
        double minSeconds, maxSeconds;
        double minLufs, maxLufs;  // as played, mono on both speakers
    };
    // Short, punchy effects and jingles for the results. The pop and the shot, heard most,
    // are level; rewards sit a little above them, the cannon's swap and the hurdle knock a
    // little below.
    const Case cases[] = {
        {"GameSounds/hitsimplebubble.ogg", 0.05, 0.4, -19.0, -17.0},
        {"GameSounds/starup.wav", 0.4, 1.2, -16.0, -14.0},
        {"GameSounds/hitsstonebubble.ogg", 0.08, 0.5, -20.5, -18.5},
        {"GameSounds/levelcleared.ogg", 1.5, 4.0, -16.0, -14.0},
        {"GameSounds/levelfailed.ogg", 1.0, 3.5, -18.0, -16.0},
        {"GameSounds/rescuealiensound.ogg", 0.5, 1.6, -16.0, -14.0},
        {"GameSounds/roweliminator.ogg", 0.4, 1.5, -16.5, -14.5},
        {"GameSounds/bomb.ogg", 0.6, 2.0, -16.0, -14.0},
        {"GameSounds/bubblepop2.ogg", 0.05, 0.3, -18.0, -16.0},
        {"GameSounds/cageblast.wav", 0.3, 1.2, -17.0, -15.0},
        {"GameSounds/exchange.ogg", 0.1, 0.5, -20.0, -18.0},
        {"GameSounds/hiddenbubble.ogg", 0.2, 1.0, -18.0, -16.0},
        {"GameSounds/LazyBubbleHit.ogg", 0.2, 0.9, -18.0, -16.0},
        {"GameSounds/portalsound.ogg", 0.3, 1.0, -18.0, -16.0},
        {"GameSounds/shoot2.ogg", 0.1, 0.5, -18.0, -16.0},
        {"GameSounds/specialobject.ogg", 0.2, 0.9, -16.5, -14.5},
    };
    double pop = 0;
    double shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Decoded d = decode(c.file);
        ASSERT_TRUE(d.ok) << c.file << ": " << Mix_GetError();
        EXPECT_GE(d.seconds, c.minSeconds);
        EXPECT_LE(d.seconds, c.maxSeconds);
        const double lufs = soundcheck::integratedLoudness(d.sound);
        EXPECT_GE(lufs, c.minLufs) << "too quiet beside the others";
        EXPECT_LE(lufs, c.maxLufs) << "too loud beside the others";
        EXPECT_LE(soundcheck::peakDb(d.sound), -0.5) << "no headroom left";
        EXPECT_LE(std::fabs(soundcheck::dcOffset(d.sound)), 0.002) << "DC offset";
        EXPECT_LE(soundcheck::tailDb(d.sound), -40.0) << "cut while it still rings";
        EXPECT_LE(soundcheck::phoneSpeakerLossDb(d.sound), 4.5) << "lost on a phone speaker";
        if (std::string(c.file) == "GameSounds/bubblepop2.ogg")
            pop = lufs;
        if (std::string(c.file) == "GameSounds/shoot2.ogg")
            shot = lufs;
    }
    EXPECT_NEAR(pop, shot, 0.75) << "the pop and the shot that causes it are level";
}

TEST_F(AssetSound, TheCageBlastIsNotAHiss) {
    const Decoded d = decode("GameSounds/cageblast.wav");
    ASSERT_TRUE(d.ok) << Mix_GetError();
    EXPECT_LE(soundcheck::spectralCentroidHz(d.sound), 3000.0);
}

TEST_F(AssetSound, MusicIsALoopOfAtLeastAMinuteWithLoopTags) {
    const Decoded d = decode("GameSounds/bgmusic.ogg");
    ASSERT_TRUE(d.ok) << Mix_GetError();
    EXPECT_GE(d.seconds, 60.0);
    EXPECT_LE(d.seconds, 120.0);
    EXPECT_LE(d.peak, 0.95);
    EXPECT_LE(std::fabs(soundcheck::dcOffset(d.sound)), 0.002) << "DC offset";
    // In play, at the game's music volume, clearly under the pop (6 to 12 dB).
    const Decoded pop = decode("GameSounds/bubblepop2.ogg");
    ASSERT_TRUE(pop.ok);
    const double inPlay =
        soundcheck::integratedLoudness(d.sound) + 20.0 * std::log10(SoundManager::kMusicVolume);
    const double under = soundcheck::integratedLoudness(pop.sound) - inPlay;
    EXPECT_GE(under, 6.0);
    EXPECT_LE(under, 12.0);
    Mix_Music* music = Mix_LoadMUS(assetPath("GameSounds/bgmusic.ogg").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    Mix_FreeMusic(music);
    const std::string bytes = readText(assetPath("GameSounds/bgmusic.ogg"));
    const std::size_t at = bytes.find("LOOPLENGTH=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(std::atol(bytes.c_str() + at + 11), 60L * 44100);
    EXPECT_NE(bytes.find("LOOPSTART=0"), std::string::npos);
}

}  // namespace
