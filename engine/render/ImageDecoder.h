#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine {

// Decodes the picture formats the engine accepts, PNG and JPEG, recognised by their content
// whatever the file is called. The size a header claims is checked before any decoder runs:
// decoding a hostile header would allocate gigabytes first (on a phone, the app is killed).
class ImageDecoder {
  public:
    enum class Format { Png, Jpeg };
    struct Header {
        Format format = Format::Png;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    // Larger than any picture a game draws.
    static constexpr uint32_t kMaxSide = 8192;
    // Larger than any picture file a game ships.
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // The format and size a PNG or JPEG header states. False for any other content, or when
    // the bytes stop before the size is stated.
    static bool readHeader(const unsigned char* bytes, size_t size, Header& header);

    // A new surface the caller frees, or null with one log line (not PNG or JPEG, a side
    // larger than kMaxSide, damaged). `name` is only used in log lines.
    static SDL_Surface* decode(const void* bytes, size_t size, const std::string& name);
    // The same for a file; only regular files up to kMaxFileBytes are read.
    static SDL_Surface* decodeFile(const std::string& path);
    // Starts decoding the file at `path` (a full path) on a thread of its own and returns at
    // once: the next decodeFile() of that path, on any thread, takes its pixels (waiting for
    // them if they are still coming) instead of decoding again. For a first screen's picture,
    // begun while the window is still being made. Does nothing if that path is already under
    // way; a refusal is logged by the thread, once.
    static void prefetchFile(const std::string& path);
    // How many prefetched pictures no decodeFile() has taken yet.
    static size_t prefetchedCount();

    // A process that decodes the same files over and over (a test suite starting the game
    // again and again) may keep what it decoded, up to `maxBytes` of pixels, oldest given up
    // first: the same bytes then give a copy of the kept pixels instead of a second decode.
    // 0, the default, keeps nothing and frees what was kept. Refused files are never kept.
    static void keepDecoded(size_t maxBytes);
    // The pixel bytes kept now.
    static size_t keptBytes();
};

}  // namespace engine
