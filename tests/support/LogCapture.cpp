#include "support/LogCapture.h"

namespace {
LogCapture* g_current = nullptr;
}  // namespace

LogCapture::LogCapture(engine::LogLevel threshold) : threshold_(threshold), outer_(g_current) {
    g_current = this;
    engine::setLogSink(&LogCapture::sink, this);
}

LogCapture::~LogCapture() {
    g_current = outer_;
    if (outer_)
        engine::setLogSink(&LogCapture::sink, outer_);
    else
        engine::setLogSink(nullptr, nullptr);
}

void LogCapture::clear() {
    lines_.clear();
    levels_.clear();
}

int LogCapture::countContaining(std::string_view text) const {
    int n = 0;
    for (const std::string& l : lines_)
        n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

std::string LogCapture::text() const {
    std::string all;
    for (const std::string& l : lines_)
        all += "  " + l + "\n";
    return all;
}

void LogCapture::sink(engine::LogLevel level, const char* line, void* user) {
    auto* self = static_cast<LogCapture*>(user);
    if (level < self->threshold_)
        return;
    self->lines_.emplace_back(line);
    self->levels_.push_back(level);
}
