#include "app/SoundManager.h"

#include "engine/audio/AudioEngine.h"

namespace {

constexpr const char* kSoundFiles[SoundManager::kLastSoundId] = {
    "GameSounds/hitsimplebubble.ogg",   // 1: never asked for by the game
    "GameSounds/starup.wav",            // 2: a star earned on the progress bar
    "GameSounds/hitsstonebubble.ogg",   // 3: a shot settles next to a hurdle
    "GameSounds/levelcleared.ogg",      // 4: results page, won
    "GameSounds/levelfailed.ogg",       // 5: results page, lost
    "GameSounds/rescuealiensound.ogg",  // 6: a kitty cage breaks
    "GameSounds/roweliminator.ogg",     // 7: a row eliminator fires
    "GameSounds/bomb.ogg",              // 8: a bomb explodes
    "GameSounds/bubblepop2.ogg",        // 9: a bubble pops
    "GameSounds/cageblast.wav",         // 10: a kitty cage breaks, after 6
    "GameSounds/exchange.ogg",          // 11: the cannon swaps its bubbles
    "GameSounds/hiddenbubble.ogg",      // 12: a hidden or question bubble gets its colour
    "GameSounds/LazyBubbleHit.ogg",     // 13: the lazy (zombie) effect
    "GameSounds/portalsound.ogg",       // 14: a falling bubble drops into a portal
    "GameSounds/shoot2.ogg",            // 15: a bubble is shot
    "GameSounds/specialobject.ogg",     // 16: a top-row target is collected
};

}  // namespace

const char* SoundManager::fileForSound(int id) {
    if (id < kFirstSoundId || id > kLastSoundId)
        return nullptr;
    return kSoundFiles[id - kFirstSoundId];
}

void SoundManager::PreloadAllSoundEffets() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->preload(kMusicFile);
    for (const char* file : kSoundFiles)
        audio->preload(file);
}

void SoundManager::PlaySound(int id) {
    if (!soundOn)
        return;
    const char* file = fileForSound(id);
    if (!file)
        return;
    engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::playBgmusic(bool on) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (on)
        audio->playBackgroundMusic(kMusicFile, true);
    else
        audio->stopBackgroundMusic();
}

bool SoundManager::isBgMusicPlaying() const {
    return musicOn;
}
