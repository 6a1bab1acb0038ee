#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioRequest.h"
#include "engine/audio/EffectVoices.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SoftLimiter;

// Sound effects and one background music track, over the platform mixer. One per process.
//
// File names are asset names resolved through FileUtils (absolute paths are used as they are).
// A missing or undecodable file is logged once and then ignored: the call does nothing. The
// device opens at the first call that needs it (preload, playEffect, playBackgroundMusic,
// isDeviceOpen), so settings such as mute can be made before the platform has chosen the
// audio driver (a headless Application picks SDL's dummy one). With no audio device (it
// cannot be opened, or SDL has no audio driver) every call is a no-op with one log line, so a
// headless or silent machine runs the game unchanged.
//
// Every request can be recorded, in order and with its parameters, whether or not a device
// plays it; tests read that record to see which sounds the game asked for.
//
// The output never clips: every source is mixed with headroom and a limiter on the final mix
// holds the peaks under −1 dBFS. Identical effects are kept from piling up: requests for the
// same sound at the same pitch within one mixer buffer (about 23 ms) play as one voice, at
// most 3 dB louder than the loudest of them, and at most EffectVoices::kMaxVoicesPerSound
// voices of one sound ring at once (the oldest fades out quickly to make room).
//
// Main thread only. The mixer plays on its own thread; nothing here waits for it.
class AudioEngine {
  public:
    static constexpr int kInvalidId = -1;

    static AudioEngine* getInstance();
    // Stops everything, frees every sound and closes the device.
    static void destroyInstance();

    // Opens the device if no call has yet.
    bool isDeviceOpen();
    // The SDL audio driver the device plays on; empty while none is open.
    std::string getDriverName() const;

    // Loads a sound effect now so that its first play does not stall; false if it cannot be.
    bool preload(std::string_view file);
    // Plays an effect on a free channel. pitch 1 is the recorded pitch (0.25 to 4; 2 is an
    // octave up, faster); pan −1 is left, 0 centre, 1 right; gain 0 to 1. Returns the effect's
    // id, or kInvalidId when nothing plays (no device, muted, bad file, no free channel). A
    // request merged into a voice started in the same mixer buffer returns that voice's id;
    // its own pan is not applied.
    int playEffect(std::string_view file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                   float gain = 1.f);
    // Ids of effects that have ended are ignored.
    void stopEffect(int id);
    void stopAllEffects();
    // Frees a loaded effect (stopping it where it plays).
    void uncache(std::string_view file);
    void uncacheAll();

    // Starts the track from its beginning, replacing any other.
    void playBackgroundMusic(std::string_view file, bool loop = true);
    // Fades the track out over 0.3 s (a paused one stops at once); it no longer counts as
    // playing from the call on.
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while the track is heard: started, not paused, not stopped or ended.
    bool isBackgroundMusicPlaying() const;
    // The music's level, 0 to 1 (1 at start): effects play at gain 1 over a track at this
    // level. Applies at once and to every later track.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Effects and music together, for the app going to the background and back.
    void pauseAll();
    void resumeAll();

    // Whether the engine may open the audio device when a sound first needs it (true unless
    // changed; call before the first sound).
    // Without a device nothing is decoded and nothing plays; requests are still recorded.
    static void setOpensDevice(bool opens);

    // Muted: effects are not started and music plays silently; requests are still recorded.
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }

    // Recording on clears the record; requests are appended while it stays on.
    void setRecording(bool on);
    bool isRecording() const { return recording_; }
    const std::vector<AudioRequest>& getRecordedRequests() const { return recorded_; }
    void clearRecordedRequests() { recorded_.clear(); }

  private:
    struct Sound;

    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The device is tried once; false when there is none.
    bool ensureDevice();
    void openDevice();
    // The mixer's post-mix hook, on its thread: limits the finished buffer, counts buffers.
    static void postMix(void* self, unsigned char* stream, int bytes);
    int effectVolume(float gain) const;
    int musicMixVolume() const;
    void forgetEndedVoices();
    void record(AudioRequest request);
    // The full path of an asset, or empty (logged once per name) when it is missing.
    std::string resolve(std::string_view file);
    Sound* loadEffect(std::string_view file);
    Mix_Chunk* chunkForPitch(Sound& sound, float pitch);
    void haltChannelsPlaying(const Sound& sound);

    bool deviceTried_ = false;
    bool deviceOpen_ = false;
    bool sdlAudioStarted_ = false;
    bool muted_ = false;
    bool recording_ = false;
    int channels_ = 0;
    int outputChannels_ = 2;
    bool pitchable_ = false;  // the device takes 16-bit samples, which the resampler makes
    int nextId_ = 1;

    std::map<std::string, std::unique_ptr<Sound>, std::less<>> effects_;
    std::set<std::string, std::less<>> failed_;  // names already reported as unusable
    EffectVoices voices_;
    std::unique_ptr<SoftLimiter> limiter_;  // null when the device's format cannot be limited
    std::atomic<uint64_t> mixPeriod_{0};    // mixer buffers finished so far
    float musicVolume_ = 1.f;

    Mix_Music* music_ = nullptr;
    std::string musicFile_;

    std::vector<AudioRequest> recorded_;
};

}  // namespace engine
