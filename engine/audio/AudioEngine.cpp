#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/PcmResampler.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

AudioEngine* g_audio = nullptr;

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kEffectChannels = 32;

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

AudioRequest requestOf(AudioRequest::Kind kind, std::string_view file = {}, bool loop = false) {
    AudioRequest r;
    r.kind = kind;
    r.file = file;
    r.loop = loop;
    return r;
}

// Pitches closer than this share one resampled copy.
int pitchKey(float pitch) {
    return static_cast<int>(std::lround(pitch * 100.f));
}

}  // namespace

// A decoded effect and the copies of it made for other pitches.
struct AudioEngine::Sound {
    Mix_Chunk* chunk = nullptr;
    struct Pitched {
        std::vector<int16_t> samples;  // the chunk plays straight from here
        Mix_Chunk* chunk = nullptr;
    };
    std::map<int, Pitched> pitched;

    ~Sound() {
        for (auto& [key, p] : pitched)
            Mix_FreeChunk(p.chunk);
        if (chunk)
            Mix_FreeChunk(chunk);
    }
    bool uses(const Mix_Chunk* c) const {
        if (c == chunk)
            return true;
        for (const auto& [key, p] : pitched) {
            if (p.chunk == c)
                return true;
        }
        return false;
    }
};

AudioEngine* AudioEngine::getInstance() {
    if (!g_audio)
        g_audio = new AudioEngine();
    return g_audio;
}

void AudioEngine::destroyInstance() {
    delete g_audio;
    g_audio = nullptr;
}

AudioEngine::AudioEngine() {
    openDevice();
}

AudioEngine::~AudioEngine() {
    if (deviceOpen_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    effects_.clear();
    if (music_)
        Mix_FreeMusic(music_);
    if (deviceOpen_) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (sdlAudioStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioEngine::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_LOGW("audio: no audio (%s); the game runs silent", SDL_GetError());
        return;
    }
    sdlAudioStarted_ = true;
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        ENGINE_LOGW("audio: no Ogg Vorbis decoder (%s); only WAV sounds will play", Mix_GetError());
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
        ENGINE_LOGW("audio: cannot open the audio device (%s); the game runs silent",
                    Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioStarted_ = false;
        return;
    }
    deviceOpen_ = true;
    int frequency = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    if (Mix_QuerySpec(&frequency, &format, &outputChannels) != 0) {
        outputChannels_ = outputChannels;
        pitchable_ = format == AUDIO_S16SYS && outputChannels > 0;
    }
    channels_ = Mix_AllocateChannels(kEffectChannels);
    channelIds_.assign(static_cast<size_t>(std::max(channels_, 0)), 0);
}

void AudioEngine::record(AudioRequest request) {
    if (recording_)
        recorded_.push_back(std::move(request));
}

void AudioEngine::setRecording(bool on) {
    recording_ = on;
    if (on)
        recorded_.clear();
}

std::string AudioEngine::resolve(std::string_view file) {
    FileUtils* files = FileUtils::getInstance();
    if (!file.empty() && files->isFileExist(file))
        return files->fullPathForFilename(file);
    if (failed_.find(file) == failed_.end()) {
        failed_.emplace(file);
        ENGINE_LOGW("audio: sound \"%.*s\" not found; it stays silent",
                    static_cast<int>(file.size()), file.data());
    }
    return {};
}

AudioEngine::Sound* AudioEngine::loadEffect(std::string_view file) {
    if (!deviceOpen_)
        return nullptr;
    if (auto it = effects_.find(file); it != effects_.end())
        return it->second.get();
    if (failed_.find(file) != failed_.end())
        return nullptr;
    const std::string path = resolve(file);
    if (path.empty())
        return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        failed_.emplace(file);
        ENGINE_LOGW("audio: cannot decode \"%s\" (%s); it stays silent", path.c_str(),
                    Mix_GetError());
        return nullptr;
    }
    auto sound = std::make_unique<Sound>();
    sound->chunk = chunk;
    Sound* raw = sound.get();
    effects_.emplace(std::string(file), std::move(sound));
    return raw;
}

Mix_Chunk* AudioEngine::chunkForPitch(Sound& sound, float pitch) {
    pitch = std::clamp(pitch, PcmResampler::kMinPitch, PcmResampler::kMaxPitch);
    const int key = pitchKey(pitch);
    if (key == 100 || !pitchable_)
        return sound.chunk;
    if (auto it = sound.pitched.find(key); it != sound.pitched.end())
        return it->second.chunk;
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(outputChannels_);
    const size_t frames = sound.chunk->alen / frameBytes;
    Sound::Pitched p;
    p.samples = PcmResampler::resample(reinterpret_cast<const int16_t*>(sound.chunk->abuf), frames,
                                       outputChannels_, static_cast<float>(key) / 100.f);
    if (p.samples.empty())
        return sound.chunk;
    p.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(p.samples.data()),
                                static_cast<Uint32>(p.samples.size() * sizeof(int16_t)));
    if (!p.chunk)
        return sound.chunk;
    Mix_Chunk* chunk = p.chunk;
    sound.pitched.emplace(key, std::move(p));
    return chunk;
}

bool AudioEngine::preload(std::string_view file) {
    record(requestOf(AudioRequest::Kind::Preload, file));
    return loadEffect(file) != nullptr;
}

int AudioEngine::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
    pitch = finiteOr(pitch, 1.f);
    pan = std::clamp(finiteOr(pan, 0.f), -1.f, 1.f);
    gain = std::clamp(finiteOr(gain, 1.f), 0.f, 1.f);
    AudioRequest request = requestOf(AudioRequest::Kind::PlayEffect, file, loop);
    request.pitch = pitch;
    request.pan = pan;
    request.gain = gain;
    request.id = kInvalidId;
    Sound* sound = muted_ ? nullptr : loadEffect(file);
    Mix_Chunk* chunk = sound ? chunkForPitch(*sound, pitch) : nullptr;
    const int channel = chunk ? Mix_PlayChannel(-1, chunk, loop ? -1 : 0) : -1;
    if (channel >= 0 && static_cast<size_t>(channel) < channelIds_.size()) {
        const Uint8 left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - pan)));
        const Uint8 right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + pan)));
        Mix_SetPanning(channel, left, right);
        Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
        request.id = nextId_++;
        channelIds_[static_cast<size_t>(channel)] = request.id;
    }
    const int id = request.id;
    record(std::move(request));
    return id;
}

void AudioEngine::stopEffect(int id) {
    AudioRequest request = requestOf(AudioRequest::Kind::StopEffect);
    request.id = id;
    record(std::move(request));
    if (!deviceOpen_ || id == kInvalidId)
        return;
    for (size_t c = 0; c < channelIds_.size(); ++c) {
        if (channelIds_[c] == id) {
            channelIds_[c] = 0;
            if (Mix_Playing(static_cast<int>(c)))
                Mix_HaltChannel(static_cast<int>(c));
        }
    }
}

void AudioEngine::stopAllEffects() {
    record(requestOf(AudioRequest::Kind::StopAllEffects));
    if (!deviceOpen_)
        return;
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

void AudioEngine::haltChannelsPlaying(const Sound& sound) {
    for (int c = 0; c < channels_; ++c) {
        if (Mix_Playing(c) && sound.uses(Mix_GetChunk(c)))
            Mix_HaltChannel(c);
    }
}

void AudioEngine::uncache(std::string_view file) {
    failed_.erase(std::string(file));
    auto it = effects_.find(file);
    if (it == effects_.end())
        return;
    haltChannelsPlaying(*it->second);
    effects_.erase(it);
}

void AudioEngine::uncacheAll() {
    if (deviceOpen_)
        Mix_HaltChannel(-1);
    effects_.clear();
    failed_.clear();
}

void AudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    record(requestOf(AudioRequest::Kind::PlayMusic, file, loop));
    if (!deviceOpen_)
        return;
    if (!music_ || musicFile_ != file) {
        if (music_) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);
            music_ = nullptr;
            musicFile_.clear();
        }
        if (failed_.find(file) != failed_.end())
            return;
        const std::string path = resolve(file);
        if (path.empty())
            return;
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            failed_.emplace(file);
            ENGINE_LOGW("audio: cannot decode music \"%s\" (%s); it stays silent", path.c_str(),
                        Mix_GetError());
            return;
        }
        musicFile_ = file;
    }
    Mix_VolumeMusic(muted_ ? 0 : MIX_MAX_VOLUME);
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        ENGINE_LOGW("audio: cannot play music \"%s\" (%s)", musicFile_.c_str(), Mix_GetError());
}

void AudioEngine::stopBackgroundMusic() {
    record(requestOf(AudioRequest::Kind::StopMusic));
    if (deviceOpen_)
        Mix_HaltMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    record(requestOf(AudioRequest::Kind::PauseMusic));
    if (deviceOpen_)
        Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record(requestOf(AudioRequest::Kind::ResumeMusic));
    if (deviceOpen_)
        Mix_ResumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return deviceOpen_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void AudioEngine::pauseAll() {
    if (!deviceOpen_)
        return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void AudioEngine::resumeAll() {
    if (!deviceOpen_)
        return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void AudioEngine::setMuted(bool muted) {
    muted_ = muted;
    if (!deviceOpen_)
        return;
    Mix_VolumeMusic(muted_ ? 0 : MIX_MAX_VOLUME);
    if (muted_)
        Mix_HaltChannel(-1);
}

}  // namespace engine
