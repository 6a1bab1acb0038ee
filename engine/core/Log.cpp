#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {
LogSink g_sink = nullptr;
void* g_sinkUser = nullptr;

bool debugEnabled() {
    static const bool enabled = std::getenv("STARPOP_DEBUG_LOG") != nullptr;
    return enabled;
}

[[maybe_unused]] const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "";
}
}  // namespace

void setLogSink(LogSink sink, void* user) {
    g_sink = sink;
    g_sinkUser = user;
}

void logv(LogLevel level, const char* fmt, va_list args) {
    char line[2048];
    std::vsnprintf(line, sizeof line, fmt, args);
    // Worker threads (image decoding) log too: one line at a time, sinks included.
    static std::mutex lineLock;
    const std::lock_guard<std::mutex> hold(lineLock);
    if (g_sink)
        g_sink(level, line, g_sinkUser);
    if (level == LogLevel::Debug && !debugEnabled())
        return;
#ifdef __ANDROID__
    // An app's standard error goes nowhere; the system log is what `adb logcat` shows.
    static constexpr int kPriority[] = {ANDROID_LOG_DEBUG, ANDROID_LOG_INFO, ANDROID_LOG_WARN,
                                        ANDROID_LOG_ERROR};
    __android_log_write(kPriority[static_cast<int>(level)], "engine", line);
#else
    std::fprintf(stderr, "[%s] %s\n", prefix(level), line);
#endif
}

void log(LogLevel level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logv(level, fmt, args);
    va_end(args);
}

}  // namespace engine
