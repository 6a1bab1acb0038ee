// Feeds arbitrary text to the replay reader. Besides the sanitizers, it checks that whatever the
// reader accepts keeps the limits the player relies on, and reads back from its own writing to
// the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Replay.h"
#include "engine/core/Log.h"

namespace {
void quiet(engine::LogLevel, const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (engine::setLogSink(&quiet, nullptr), true);
    (void)silenced;

    Replay replay;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!replay.readFromText(text, error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    if (replay.frames > Replay::kMaxFrames || replay.events.size() > Replay::kMaxEvents)
        __builtin_trap();
    uint64_t last = 0;
    for (const Replay::Event& e : replay.events) {
        if (e.frame < last || e.frame >= replay.frames || e.id < 0)
            __builtin_trap();
        last = e.frame;
    }
    const std::string written = replay.toText();
    Replay again;
    if (!again.readFromText(written, error) || again.toText() != written)
        __builtin_trap();
    return 0;
}
