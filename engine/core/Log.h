#pragma once

#include <cstdarg>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// Debug log on standard error (standard output stays clean for tools that print results); on
// Android, the system log (tag "engine").
// Lines carry no behaviour. Debug lines are shown only when STARPOP_DEBUG_LOG is set.
void log(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logv(LogLevel level, const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));

// Tests capture log lines to assert on them; pass nullptr to stop capturing.
using LogSink = void (*)(LogLevel level, const char* line, void* user);
void setLogSink(LogSink sink, void* user);

}  // namespace engine

#define ENGINE_LOGD(...) ::engine::log(::engine::LogLevel::Debug, __VA_ARGS__)
#define ENGINE_LOGI(...) ::engine::log(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_LOGW(...) ::engine::log(::engine::LogLevel::Warning, __VA_ARGS__)
#define ENGINE_LOGE(...) ::engine::log(::engine::LogLevel::Error, __VA_ARGS__)
