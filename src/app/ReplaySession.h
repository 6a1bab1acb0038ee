#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/Replay.h"
#include "engine/core/Geometry.h"

// The replay session of this process: records the player's input into a Replay file, or
// plays one back. Played back with the same seed, the game makes the same choices and ends
// with the same board, score and outcome, frame for frame.
//
// Input is taken at the engine's dispatch seam (the event dispatcher's input filter): every
// touch and key the platform hands in is held back there and reaches the game at the start of
// the next tick (after the actions have stepped, before every per-frame update), in recording
// and in playback alike, so both runs see the same input at the same point of the same tick.
// Recording costs an event one tick of latency at most. During playback the player's own
// input is dropped until the recording has run out. The result comes from the gameplay layer,
// which announces each decided level.
//
// Every random choice of the game draws from the engine's seeded generator, never the clock,
// so a session recorded in a window replays headless (and the other way round) exactly.
class ReplaySession {
  public:
    ReplaySession() = delete;

    // Starts recording from the next tick on the director that exists now. The file is written
    // at once and again after every touch's end, every decided level and at stop(); false
    // (logged) when it cannot be written, and nothing is recorded then.
    static bool startRecording(const std::string& path, uint64_t seed, int level,
                               engine::Size frameSize);
    // Plays `replay` from the next tick on. The seed, level and frame size are the caller's to
    // apply before the game starts.
    static void startPlayback(const Replay& replay);
    // Ends the session (a recording is written one last time) and lets live input through.
    static void stop();
    static bool isRecording();
    static bool isPlaying();
    // Playback has reached the end of the recording.
    static bool isPlaybackFinished();
    // Playback has reached its end and the game ended otherwise than the recording says (a
    // recording without a result never differs).
    static bool playbackDiffered();
    // What the session holds so far (the recording as written, or the replay being played).
    static const Replay* current();
    // The last level decided in the running session, as the game showed it.
    static std::optional<Replay::Result> result();
};
