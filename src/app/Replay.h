#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

// A recorded session: the seed and options it started with and every touch and key, each with
// the frame (fixed tick, counted from the start of the session) at which the game received it.
// Played back with the same seed, the game makes the same choices and ends with the same board,
// score and outcome, frame for frame.
//
// The file is JSON and comes from outside the game: reading checks every field and every size
// and refuses the whole file on the first fault (the message says which).
//
// Sessions. While a session records or plays, one listener in front of every other takes the
// player's touches; the game receives the touches of the session at the start of a tick (after
// the actions have stepped, before every per-frame update), in recording and in playback alike,
// so both runs see the same input at the same point of the same tick. Recording costs a touch one
// tick of latency at most. During playback the player's own touches are ignored until the
// recording has run out. Keys cannot be held back from the game; they are recorded as they
// arrive and played back at the start of the same tick.
//
// Exactness needs a clock that moves only with the ticks (headless runs, tests): the cannon
// seeds its colour draw from the engine clock, so a session recorded or played in a window,
// on the real clock, can deal other colours.
class Replay {
  public:
    enum class EventKind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
    };

    struct Event {
        uint64_t frame = 0;
        EventKind kind = EventKind::TouchBegan;
        // The touch id, or the key code for keys.
        int id = 0;
        // Design units; unused for keys.
        engine::Vec2 point;
    };

    // The last level decided in the session.
    struct Result {
        int level = 0;
        bool won = false;
        int score = 0;
        int stars = 0;
        bool operator==(const Result&) const = default;
    };

    // Limits on what a file may hold.
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;
    static constexpr size_t kMaxEvents = 2'000'000;
    static constexpr uint64_t kMaxFrames = 100'000'000;
    static constexpr int kMaxTouchId = 1000;
    static constexpr float kMaxCoordinate = 100000.f;
    static constexpr int kFormatVersion = 1;

    uint64_t seed = 0;
    // The level the session opened directly (--level), 0 for the normal start.
    int level = 0;
    // The frame size in pixels the session ran at; it sets the visible frame, so the board.
    engine::Size frameSize{1080, 1920};
    // Ticks the session ran.
    uint64_t frames = 0;
    // In frame order.
    std::vector<Event> events;
    std::optional<Result> result;

    // False with `error` set when the text is not a valid replay; the replay is unchanged then.
    bool readFromText(std::string_view text, std::string& error);
    bool readFromFile(const std::string& path, std::string& error);
    std::string toText() const;
    // Replaces the file as a whole (a temporary file renamed over it): a reader never sees half.
    bool writeToFile(const std::string& path, std::string& error) const;

    // ---- the session of this process -------------------------------------------------------
    // Starts recording from the next tick on the director that exists now. The file is written
    // at once and again after every touch's end, every decided level and at stopSession(); false
    // (logged) when it cannot be written, and nothing is recorded then.
    static bool startRecording(const std::string& path, uint64_t seed, int level,
                               engine::Size frameSize);
    // Plays `replay` from the next tick on. The seed, level and frame size are the caller's to
    // apply before the game starts.
    static void startPlayback(const Replay& replay);
    // Ends the session (a recording is written one last time) and lets live input through.
    static void stopSession();
    static bool isRecording();
    static bool isPlaying();
    // Playback has reached the end of the recording.
    static bool isPlaybackFinished();
    // What the session holds so far (the recording as written, or the replay being played).
    static const Replay* session();
    // The last level decided in the running session, as the game showed it.
    static std::optional<Result> sessionResult();
};
