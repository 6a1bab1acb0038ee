#include "engine/core/Clock.h"

#include <chrono>

#include "engine/core/Log.h"

namespace engine {

Clock& Clock::instance() {
    static Clock clock;
    return clock;
}

Clock::Clock() : realBase_(realSeconds()) {}

double Clock::realSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Clock::now() const {
    if (virtual_)
        return virtualNow_;
    return realSeconds() - realBase_ + offset_;
}

int64_t Clock::wallSeconds() const {
    if (virtual_)
        return kVirtualEpoch + static_cast<int64_t>(virtualNow_);
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::useVirtualTime(double start) {
    virtual_ = true;
    virtualNow_ = start;
}

void Clock::useRealTime() {
    if (!virtual_)
        return;
    // Continue from the virtual reading so now() stays monotonic across the switch.
    const double current = virtualNow_;
    virtual_ = false;
    realBase_ = realSeconds();
    offset_ = current;
}

void Clock::advance(double seconds) {
    if (!virtual_) {
        ENGINE_LOGW("Clock: advance(%g) ignored on the real clock", seconds);
        return;
    }
    if (!(seconds >= 0.0)) {
        ENGINE_LOGW("Clock: advance(%g) ignored, time only moves forward", seconds);
        return;
    }
    virtualNow_ += seconds;
}

}  // namespace engine
