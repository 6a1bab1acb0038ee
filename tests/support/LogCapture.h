#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

// Collects the engine's log lines at or above a level while it lives, so a test can check
// what was reported: warnings and errors unless told otherwise (Info adds the progress lines,
// Debug takes everything). The engine has one sink: a capture made while another lives takes
// it over and hands it back when it ends, so captures nest.
class LogCapture {
  public:
    explicit LogCapture(engine::LogLevel threshold = engine::LogLevel::Warning);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // The level of each line, in the same order.
    const std::vector<engine::LogLevel>& levels() const { return levels_; }
    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    void clear();

    // Lines that contain `text`.
    int countContaining(std::string_view text) const;
    bool contains(std::string_view text) const { return countContaining(text) > 0; }
    // Every line, indented, one a row: for failure messages.
    std::string text() const;

  private:
    static void sink(engine::LogLevel level, const char* line, void* user);

    engine::LogLevel threshold_;
    LogCapture* outer_;
    std::vector<std::string> lines_;
    std::vector<engine::LogLevel> levels_;
};
