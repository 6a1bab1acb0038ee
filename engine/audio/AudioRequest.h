#pragma once

#include <string>

namespace engine {

// One thing the game asked of the audio engine, as the engine records it for tests (whether or
// not anything could be heard).
struct AudioRequest {
    enum class Kind {
        Preload,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
    };

    Kind kind = Kind::PlayEffect;
    std::string file;  // as the caller named it; empty for requests about no file
    bool loop = false;
    float pitch = 1.f;
    float pan = 0.f;
    float gain = 1.f;
    int id = 0;  // the effect id handed out (PlayEffect) or named (StopEffect)
};

}  // namespace engine
