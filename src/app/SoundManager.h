#pragma once

#include "app/SoundId.h"

// The game's sounds: every effect named by a small id (1 to 16), the preload of all sound
// files, and the one background music track. It holds the two settings that the main page's
// sound button switches together; they start on at every run and are not stored.
//
// There is one instance for the whole program, SoundManager::shared() (the title screen's
// MainPage::soundManager names the same one). Playback is the engine's AudioEngine; a missing
// sound file is its concern, not the game's.
class SoundManager {
  public:
    static constexpr int kFirstSoundId = 1;
    static constexpr int kLastSoundId = 16;
    static constexpr const char* kMusicFile = "GameSounds/bgmusic.ogg";
    // The music's level under the effects (which play at gain 1): about 8 dB below the pop.
    static constexpr float kMusicVolume = 0.35f;

    // Sound effects are played.
    bool soundOn = true;
    // The music setting: background music should play.
    bool musicOn = true;

    // Loads the music file and every effect, in id order after the music. Called once, by the
    // loading screen. The name is historic.
    static void PreloadAllSoundEffets();
    // The file of a sound id, or null for ids outside 1-16.
    static const char* fileForSound(int id);

    // The program's one sound manager.
    static SoundManager& shared();

    // Plays the id's effect once (no loop, pitch 1, pan 0, gain 1) when sound is on; ids
    // outside 1-16 play nothing.
    void PlaySound(int id);
    void PlaySound(SoundId id) { PlaySound(static_cast<int>(id)); }
    // On: the music track from its start, looping. Off: stops it. Reads no setting.
    void playBgmusic(bool on);
    // The music setting, not whether the track is audible.
    bool isBgMusicPlaying() const;
};
