#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What a run costs, measured by the run itself: loop frames, how many were drawn, CPU seconds
// per second of wall time, the work time of a frame (events, ticks and drawing, not the wait
// for the next tick), draw calls per drawn frame, peak resident memory, and when the game said
// it first took input. Kept by Application; read at exit (--stats) or live (F2).
class FrameStats {
  public:
    struct Summary {
        uint64_t frames = 0;  // loop frames that ran at least one tick
        uint64_t drawn = 0;   // of those (and of forced redraws), the ones drawn and presented
        uint64_t ticks = 0;
        double wallSeconds = 0;
        double cpuPerSecond = 0;   // user + system CPU seconds per wall second
        double frameMedianMs = 0;  // work per frame that ran ticks
        double frameP99Ms = 0;
        double drawCallsMedian = 0;  // per drawn frame
        size_t drawCallsMax = 0;
        uint64_t drawnInRegions = 0;  // drawn frames that redrew only their changed regions
        double drawnShareMean = 0;    // share of the target's pixels a drawn frame redrew
        double peakMemoryMb = 0;      // resident set high-water mark
        double interactiveMs = -1;    // from start() to markInteractive(); -1 if never
    };

    // Starts the clocks (wall and process CPU) and forgets earlier frames.
    void start();
    // One loop frame: its work in seconds, the ticks it ran, whether it drew, the draw calls
    // of that drawing and the share of the target's pixels it redrew (1: all of them).
    void recordFrame(double workSeconds, int ticks, bool drawn, size_t drawCalls,
                     double drawnShare = 1.0);
    // The first call counts: the game's first screen takes input from now.
    void markInteractive();

    Summary summary() const;
    // Several lines, for standard output at exit.
    static std::string report(const Summary& s);
    // One short line, for a window title.
    static std::string brief(const Summary& s);

    // Process-wide figures, also for benchmarks and tools.
    static double processCpuSeconds();
    static double peakResidentMb();
    static double wallSeconds();

  private:
    double startWall_ = 0;
    double startCpu_ = 0;
    uint64_t frames_ = 0;
    uint64_t drawn_ = 0;
    uint64_t ticks_ = 0;
    uint64_t drawnInRegions_ = 0;
    double drawnShareSum_ = 0;
    double interactive_ = -1;
    std::vector<float> frameMs_;
    std::vector<uint32_t> drawCalls_;
};

}  // namespace engine
