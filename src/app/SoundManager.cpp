#include "app/SoundManager.h"

#include "engine/audio/AudioEngine.h"

namespace {

constexpr const char* kSoundFiles[SoundManager::kLastSoundId] = {
#define STARPOP_SOUND_FILE(name, id, file) file,
    STARPOP_SOUND_IDS(STARPOP_SOUND_FILE)
#undef STARPOP_SOUND_FILE
};

}  // namespace

SoundManager& SoundManager::shared() {
    static SoundManager manager;
    return manager;
}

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
    if (on) {
        audio->setBackgroundMusicVolume(kMusicVolume);
        audio->playBackgroundMusic(kMusicFile, true);
    } else {
        audio->stopBackgroundMusic();
    }
}

bool SoundManager::isBgMusicPlaying() const {
    return musicOn;
}
