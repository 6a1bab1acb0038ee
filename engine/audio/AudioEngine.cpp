#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/PcmResampler.h"
#include "engine/audio/SoftLimiter.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

AudioEngine* g_audio = nullptr;

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kEffectChannels = 32;
// Every source is mixed at a quarter of its level (−12 dB), so even a pile of loud effects
// over the music sums without saturating the 16-bit mix; the limiter then restores the level
// and holds the peaks under its ceiling. Effects get it from the mixer's master volume (half)
// and their channel volume (half at gain 1), which leaves room to raise a merged voice.
constexpr float kMixHeadroom = 0.25f;
constexpr int kHeadroomMasterVolume = MIX_MAX_VOLUME / 2;
constexpr float kEffectVolumeAtUnity = MIX_MAX_VOLUME / 2;
// A voice giving way to a newer one of its sound fades this fast rather than clicking off.
constexpr int kRetireFadeMs = 25;
constexpr int kMusicFadeOutMs = 300;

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

namespace {
bool g_opensDevice = true;
}

void AudioEngine::setOpensDevice(bool opens) {
    g_opensDevice = opens;
}

AudioEngine::AudioEngine() = default;

bool AudioEngine::ensureDevice() {
    if (!deviceTried_) {
        deviceTried_ = true;
        if (g_opensDevice)
            openDevice();
    }
    return deviceOpen_;
}

bool AudioEngine::isDeviceOpen() {
    return ensureDevice();
}

std::string AudioEngine::getDriverName() const {
    const char* name = deviceOpen_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

AudioEngine::~AudioEngine() {
    if (deviceOpen_) {
        Mix_SetPostMix(nullptr, nullptr);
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
    ENGINE_LOGI("audio: device open on the \"%s\" driver", getDriverName().c_str());
    int frequency = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    if (Mix_QuerySpec(&frequency, &format, &outputChannels) != 0) {
        outputChannels_ = outputChannels;
        pitchable_ = format == AUDIO_S16SYS && outputChannels > 0;
    }
    channels_ = Mix_AllocateChannels(kEffectChannels);
    voices_ = EffectVoices(static_cast<size_t>(std::max(channels_, 0)));
    if (pitchable_) {
        limiter_ = std::make_unique<SoftLimiter>(frequency, outputChannels_, 1.f / kMixHeadroom);
        Mix_MasterVolume(kHeadroomMasterVolume);
    } else {
        Mix_MasterVolume(MIX_MAX_VOLUME);  // the mixer keeps it across devices
        ENGINE_LOGW("audio: the device does not take 16-bit samples; the mix is not limited");
    }
    Mix_SetPostMix(&AudioEngine::postMix, this);
}

void AudioEngine::postMix(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<AudioEngine*>(self);
    if (audio->limiter_ && bytes > 0) {
        const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(audio->outputChannels_);
        audio->limiter_->process(reinterpret_cast<int16_t*>(stream),
                                 static_cast<size_t>(bytes) / frameBytes);
    }
    audio->mixPeriod_.fetch_add(1, std::memory_order_release);
}

int AudioEngine::effectVolume(float gain) const {
    const float unity = limiter_ ? kEffectVolumeAtUnity : static_cast<float>(MIX_MAX_VOLUME);
    return std::clamp(static_cast<int>(std::lround(gain * unity)), 0, MIX_MAX_VOLUME);
}

int AudioEngine::musicMixVolume() const {
    if (muted_)
        return 0;
    const float scale = limiter_ ? kMixHeadroom : 1.f;
    return std::clamp(static_cast<int>(std::lround(musicVolume_ * scale * MIX_MAX_VOLUME)), 0,
                      MIX_MAX_VOLUME);
}

void AudioEngine::forgetEndedVoices() {
    for (size_t c = 0; c < voices_.channels(); ++c) {
        if (voices_.idOn(static_cast<int>(c)) != 0 && !Mix_Playing(static_cast<int>(c)))
            voices_.clear(static_cast<int>(c));
    }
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
    if (!ensureDevice())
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
    if (chunk) {
        forgetEndedVoices();
        const uint64_t period = mixPeriod_.load(std::memory_order_acquire);
        const int joined = voices_.mergeTarget(chunk, period, loop);
        if (joined >= 0) {
            // Not mixed yet: it would start on the same sample as the voice it joins.
            Mix_Volume(joined, effectVolume(voices_.merge(joined, gain)));
            request.id = voices_.idOn(joined);
        } else {
            for (int old : voices_.voicesToRetire(sound)) {
                Mix_FadeOutChannel(old, kRetireFadeMs);
                voices_.retire(old);
            }
            const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
            if (channel >= 0 && static_cast<size_t>(channel) < voices_.channels()) {
                const Uint8 left =
                    static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - pan)));
                const Uint8 right =
                    static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + pan)));
                Mix_SetPanning(channel, left, right);
                Mix_Volume(channel, effectVolume(gain));
                request.id = nextId_++;
                voices_.started(channel, sound, chunk, request.id, gain, period, loop);
            }
        }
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
    for (size_t c = 0; c < voices_.channels(); ++c) {
        if (voices_.idOn(static_cast<int>(c)) == id) {
            voices_.clear(static_cast<int>(c));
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
    voices_.clearAll();
}

void AudioEngine::haltChannelsPlaying(const Sound& sound) {
    for (int c = 0; c < channels_; ++c) {
        if (Mix_Playing(c) && sound.uses(Mix_GetChunk(c))) {
            Mix_HaltChannel(c);
            voices_.clear(c);
        }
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
    voices_.clearAll();
    effects_.clear();
    failed_.clear();
}

void AudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    record(requestOf(AudioRequest::Kind::PlayMusic, file, loop));
    if (!ensureDevice())
        return;
    // A track still fading out would make the mixer wait for the end of the fade.
    if (Mix_FadingMusic() == MIX_FADING_OUT)
        Mix_HaltMusic();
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
    Mix_VolumeMusic(musicMixVolume());
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        ENGINE_LOGW("audio: cannot play music \"%s\" (%s)", musicFile_.c_str(), Mix_GetError());
}

void AudioEngine::stopBackgroundMusic() {
    record(requestOf(AudioRequest::Kind::StopMusic));
    if (!deviceOpen_ || Mix_PlayingMusic() == 0)
        return;
    // Halting a track mid-wave clicks; a paused one is silent already.
    if (Mix_PausedMusic() != 0 || Mix_FadeOutMusic(kMusicFadeOutMs) == 0)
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
    return deviceOpen_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0 &&
           Mix_FadingMusic() != MIX_FADING_OUT;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(finiteOr(volume, 1.f), 0.f, 1.f);
    if (deviceOpen_ && Mix_FadingMusic() != MIX_FADING_OUT)
        Mix_VolumeMusic(musicMixVolume());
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
    Mix_VolumeMusic(musicMixVolume());
    if (muted_) {
        Mix_HaltChannel(-1);
        voices_.clearAll();
    }
}

}  // namespace engine
