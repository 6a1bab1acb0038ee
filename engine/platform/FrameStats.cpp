#include "engine/platform/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace engine {

namespace {

template <typename T>
double percentile(std::vector<T> values, double p) {
    if (values.empty())
        return 0;
    const size_t k =
        std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return static_cast<double>(values[k]);
}

}  // namespace

double FrameStats::wallSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

double FrameStats::processCpuSeconds() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double FrameStats::peakResidentMb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives kilobytes
}

void FrameStats::start() {
    *this = FrameStats{};
    startWall_ = wallSeconds();
    startCpu_ = processCpuSeconds();
}

void FrameStats::recordFrame(double workSeconds, int ticks, bool drawn, size_t drawCalls,
                             double drawnShare) {
    if (ticks > 0) {
        ++frames_;
        ticks_ += static_cast<uint64_t>(ticks);
        frameMs_.push_back(static_cast<float>(workSeconds * 1000.0));
    }
    if (drawn) {
        ++drawn_;
        drawCalls_.push_back(static_cast<uint32_t>(drawCalls));
        drawnShareSum_ += drawnShare;
        if (drawnShare < 1.0)
            ++drawnInRegions_;
    }
}

void FrameStats::markInteractive() {
    if (interactive_ < 0)
        interactive_ = wallSeconds() - startWall_;
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.frames = frames_;
    s.drawn = drawn_;
    s.ticks = ticks_;
    s.wallSeconds = wallSeconds() - startWall_;
    if (s.wallSeconds > 0)
        s.cpuPerSecond = (processCpuSeconds() - startCpu_) / s.wallSeconds;
    s.frameMedianMs = percentile(frameMs_, 0.5);
    s.frameP99Ms = percentile(frameMs_, 0.99);
    s.drawCallsMedian = percentile(drawCalls_, 0.5);
    s.drawCallsMax =
        drawCalls_.empty() ? 0 : *std::max_element(drawCalls_.begin(), drawCalls_.end());
    s.drawnInRegions = drawnInRegions_;
    s.drawnShareMean = drawn_ == 0 ? 0 : drawnShareSum_ / static_cast<double>(drawn_);
    s.peakMemoryMb = peakResidentMb();
    s.interactiveMs = interactive_ < 0 ? -1 : interactive_ * 1000.0;
    return s;
}

std::string FrameStats::report(const Summary& s) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "stats: frames %llu (drawn %llu, ticks %llu) over %.2f s\n"
                  "stats: cpu %.3f s/s\n"
                  "stats: frame time median %.3f ms, p99 %.3f ms\n"
                  "stats: draw calls per drawn frame median %.0f, max %zu\n"
                  "stats: drawn in changed regions %llu of %llu drawn frames; %.0f %% of the "
                  "pixels per drawn frame\n"
                  "stats: peak memory %.1f MB\n",
                  static_cast<unsigned long long>(s.frames),
                  static_cast<unsigned long long>(s.drawn),
                  static_cast<unsigned long long>(s.ticks), s.wallSeconds, s.cpuPerSecond,
                  s.frameMedianMs, s.frameP99Ms, s.drawCallsMedian, s.drawCallsMax,
                  static_cast<unsigned long long>(s.drawnInRegions),
                  static_cast<unsigned long long>(s.drawn), s.drawnShareMean * 100, s.peakMemoryMb);
    std::string lines = text;
    if (s.interactiveMs >= 0) {
        std::snprintf(text, sizeof text, "stats: interactive after %.0f ms\n", s.interactiveMs);
        lines += text;
    }
    return lines;
}

std::string FrameStats::brief(const Summary& s) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "cpu %.3f s/s | frame %.2f / %.2f ms | drawn %llu of %llu (%.0f %% of the "
                  "pixels) | draw calls %.0f (max %zu) | %.0f MB",
                  s.cpuPerSecond, s.frameMedianMs, s.frameP99Ms,
                  static_cast<unsigned long long>(s.drawn),
                  static_cast<unsigned long long>(s.frames), s.drawnShareMean * 100,
                  s.drawCallsMedian, s.drawCallsMax, s.peakMemoryMb);
    return text;
}

}  // namespace engine
