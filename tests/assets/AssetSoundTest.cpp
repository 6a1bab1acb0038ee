// Every sound decodes through SDL2_mixer (the engine's audio path) with a duration and a peak
// level that suit its event; the music is a loop of at least a minute with its loop tags.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "AssetTestSupport.h"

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
        for (std::size_t i = 0; i < n; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        }
        d.seconds = static_cast<double>(n) / channels / freq;
        d.peak = peak / 32768.0;
        d.ok = true;
        Mix_FreeChunk(chunk);
        return d;
    }
};

TEST_F(AssetSound, EveryEffectDecodesWithFittingLengthAndLevel) {
    struct Case {
        const char* file;
        double minSeconds, maxSeconds;
    };
    // Short, punchy effects; jingles for the results; peaks normalised below clipping.
    const Case cases[] = {
        {"GameSounds/hitsimplebubble.ogg", 0.05, 0.4},
        {"GameSounds/starup.wav", 0.4, 1.2},
        {"GameSounds/hitsstonebubble.ogg", 0.08, 0.5},
        {"GameSounds/levelcleared.ogg", 1.5, 4.0},
        {"GameSounds/levelfailed.ogg", 1.0, 3.5},
        {"GameSounds/rescuealiensound.ogg", 0.5, 1.6},
        {"GameSounds/roweliminator.ogg", 0.4, 1.5},
        {"GameSounds/bomb.ogg", 0.6, 2.0},
        {"GameSounds/bubblepop2.ogg", 0.05, 0.3},
        {"GameSounds/cageblast.wav", 0.3, 1.2},
        {"GameSounds/exchange.ogg", 0.1, 0.5},
        {"GameSounds/hiddenbubble.ogg", 0.2, 1.0},
        {"GameSounds/LazyBubbleHit.ogg", 0.2, 0.9},
        {"GameSounds/portalsound.ogg", 0.3, 1.0},
        {"GameSounds/shoot2.ogg", 0.1, 0.5},
        {"GameSounds/specialobject.ogg", 0.2, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Decoded d = decode(c.file);
        ASSERT_TRUE(d.ok) << c.file << ": " << Mix_GetError();
        EXPECT_GE(d.seconds, c.minSeconds);
        EXPECT_LE(d.seconds, c.maxSeconds);
        EXPECT_GE(d.peak, 0.45) << "too quiet";
        EXPECT_LE(d.peak, 0.99) << "clipping";
    }
}

TEST_F(AssetSound, MusicIsALoopOfAtLeastAMinuteWithLoopTags) {
    const Decoded d = decode("GameSounds/bgmusic.ogg");
    ASSERT_TRUE(d.ok) << Mix_GetError();
    EXPECT_GE(d.seconds, 60.0);
    EXPECT_LE(d.seconds, 120.0);
    EXPECT_GE(d.peak, 0.5);
    EXPECT_LE(d.peak, 0.99);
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
