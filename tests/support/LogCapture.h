#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

// Collects warning and error lines while it lives, so a test can check what the game reported.
class LogCapture {
  public:
    LogCapture() { engine::setLogSink(&LogCapture::sink, this); }
    ~LogCapture() { engine::setLogSink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    int countContaining(std::string_view text) const {
        int n = 0;
        for (const std::string& l : lines_)
            n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

  private:
    static void sink(engine::LogLevel level, const char* line, void* user) {
        if (level == engine::LogLevel::Warning || level == engine::LogLevel::Error)
            static_cast<LogCapture*>(user)->lines_.emplace_back(line);
    }

    std::vector<std::string> lines_;
};
