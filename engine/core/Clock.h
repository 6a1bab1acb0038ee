#pragma once

#include <cstdint>

namespace engine {

// The one source of "current time" for the engine and the game. Real by default; headless runs
// and tests switch it to virtual time, which moves only when advance() is called, so a run is
// reproducible to the frame. Never read std::chrono or SDL timers directly elsewhere.
class Clock {
  public:
    static Clock& instance();

    // Seconds since the clock was created (or switched); monotonic, never goes back.
    double now() const;
    // Seconds since 1970-01-01 UTC. In virtual time: kVirtualEpoch plus the virtual seconds.
    int64_t wallSeconds() const;

    // Virtual time starting at `start` seconds; from now on only advance() moves it.
    void useVirtualTime(double start = 0.0);
    // Back to the real monotonic clock, continuing from the current reading.
    void useRealTime();
    bool isVirtual() const { return virtual_; }

    // Moves virtual time forward; ignored (with a log line) on the real clock or for negative
    // amounts.
    void advance(double seconds);

    // 2024-01-01 00:00:00 UTC: a fixed, plausible date for headless runs.
    static constexpr int64_t kVirtualEpoch = 1704067200;

  private:
    Clock();
    double realSeconds() const;

    bool virtual_ = false;
    double virtualNow_ = 0.0;
    // Real readings are reported relative to this so that switching back never jumps.
    double realBase_ = 0.0;
    double offset_ = 0.0;
};

}  // namespace engine
