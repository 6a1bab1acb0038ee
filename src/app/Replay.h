#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

// A recorded session as a file: the seed and options it started with, every touch and key with
// the frame (fixed tick, counted from the start of the session) at which the game received
// it, and the result it ended with. ReplaySession records and plays them.
//
// The file is JSON and comes from outside the game: reading checks every field and every size
// and refuses the whole file on the first fault (the message says which).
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
        // Of the board as it was decided: every slot's kind, colour and flags. Absent in files
        // written before it was kept.
        std::optional<uint64_t> boardHash;
        bool operator==(const Result&) const = default;
        // The same outcome as `recorded`; its board hash counts when it has one.
        bool matches(const Result& recorded) const;
        // "level 3 won with score 1200, board 0123456789abcdef", for log lines.
        std::string describe() const;
    };

    // Limits on what a file may hold.
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;
    static constexpr size_t kMaxEvents = 2'000'000;
    // An hour of play; a longer run is a damaged or hostile file (10^8 frames kept a headless
    // run busy for hours).
    static constexpr uint64_t kMaxFrames = 60ull * 60 * 60;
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
};
