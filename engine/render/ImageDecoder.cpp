#include "engine/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

bool pngHeader(const unsigned char* p, size_t n, ImageDecoder::Header& header) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The image header chunk must come first, so its size is always at bytes 16 to 23.
    if (n < 24 || !std::equal(kSignature, kSignature + 8, p) || std::memcmp(p + 12, "IHDR", 4))
        return false;
    header = {ImageDecoder::Format::Png, bigEndian32(p + 16), bigEndian32(p + 20)};
    return true;
}

// Walks the markers to the first start-of-frame, wherever in the file it lies.
bool jpegHeader(const unsigned char* p, size_t n, ImageDecoder::Header& header) {
    if (n < 4 || p[0] != 0xff || p[1] != 0xd8)
        return false;
    size_t i = 2;
    for (;;) {
        if (i + 1 >= n || p[i] != 0xff)
            return false;
        const unsigned char marker = p[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            i += 2;
            continue;
        }
        // The scan or the end before any frame header: nothing a decoder could show.
        if (marker == 0xd9 || marker == 0xda || i + 3 >= n)
            return false;
        const size_t length = size_t{p[i + 2]} << 8 | p[i + 3];
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            if (length < 7 || i + 8 >= n)
                return false;
            header = {ImageDecoder::Format::Jpeg, uint32_t{p[i + 7]} << 8 | p[i + 8],
                      uint32_t{p[i + 5]} << 8 | p[i + 6]};
            return true;
        }
        if (length < 2)
            return false;
        i += 2 + length;
    }
}

// Decoded pictures kept by their file's bytes (see keepDecoded). Decoders run on worker
// threads, so every use takes the lock.
class KeptPictures {
  public:
    ~KeptPictures() { setLimit(0); }

    void setLimit(size_t maxBytes) {
        const std::lock_guard<std::mutex> lock(mutex_);
        limit_ = maxBytes;
        trim();
    }
    size_t held() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return held_;
    }
    // A copy of the picture these bytes decoded to, or null.
    SDL_Surface* find(const unsigned char* bytes, size_t size) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const Picture& p : pictures_)
            if (p.bytes.size() == size && std::memcmp(p.bytes.data(), bytes, size) == 0)
                return SDL_DuplicateSurface(p.surface);
        return nullptr;
    }
    void keep(const unsigned char* bytes, size_t size, SDL_Surface* decoded) {
        const size_t pixels = static_cast<size_t>(decoded->pitch) * static_cast<size_t>(decoded->h);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (pixels > limit_)
            return;
        SDL_Surface* copy = SDL_DuplicateSurface(decoded);
        if (!copy)
            return;
        pictures_.push_back({std::vector<unsigned char>(bytes, bytes + size), copy, pixels});
        held_ += pixels;
        trim();
    }

  private:
    struct Picture {
        std::vector<unsigned char> bytes;
        SDL_Surface* surface;
        size_t pixelBytes;
    };
    void trim() {
        while (held_ > limit_ && !pictures_.empty()) {
            held_ -= pictures_.front().pixelBytes;
            SDL_FreeSurface(pictures_.front().surface);
            pictures_.pop_front();
        }
    }

    std::mutex mutex_;
    size_t limit_ = 0;
    size_t held_ = 0;
    std::deque<Picture> pictures_;  // oldest first
};

KeptPictures& keptPictures() {
    static KeptPictures pictures;
    return pictures;
}

}  // namespace

void ImageDecoder::keepDecoded(size_t maxBytes) {
    keptPictures().setLimit(maxBytes);
}

size_t ImageDecoder::keptBytes() {
    return keptPictures().held();
}

bool ImageDecoder::readHeader(const unsigned char* bytes, size_t size, Header& header) {
    if (!bytes)
        return false;
    return pngHeader(bytes, size, header) || jpegHeader(bytes, size, header);
}

SDL_Surface* ImageDecoder::decode(const void* bytes, size_t size, const std::string& name) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    Header header;
    if (!readHeader(p, size, header)) {
        ENGINE_LOGE("Image: '%s' is not a PNG or JPEG picture; not loaded", name.c_str());
        return nullptr;
    }
    if (header.width == 0 || header.height == 0 || header.width > kMaxSide ||
        header.height > kMaxSide) {
        ENGINE_LOGE("Image: '%s' claims %ux%u pixels, more than %u a side or none; not loaded",
                    name.c_str(), header.width, header.height, kMaxSide);
        return nullptr;
    }
    if (size > static_cast<size_t>(INT32_MAX)) {
        ENGINE_LOGE("Image: '%s' is too large to decode", name.c_str());
        return nullptr;
    }
    if (SDL_Surface* kept = keptPictures().find(p, size))
        return kept;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) {
        ENGINE_LOGE("Image: cannot read '%s': %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    // The decoder of the format found, never a guess by the library from other content.
    SDL_Surface* decoded = header.format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!decoded) {
        ENGINE_LOGE("Image: cannot decode '%s': %s", name.c_str(), IMG_GetError());
        return nullptr;
    }
    if (static_cast<uint32_t>(decoded->w) != header.width ||
        static_cast<uint32_t>(decoded->h) != header.height) {
        ENGINE_LOGE("Image: '%s' decoded to %dx%d, not the %ux%u its header states", name.c_str(),
                    decoded->w, decoded->h, header.width, header.height);
        SDL_FreeSurface(decoded);
        return nullptr;
    }
    keptPictures().keep(p, size, decoded);
    return decoded;
}

namespace {

// Pictures decoding ahead of their first use, by full path.
struct Prefetch {
    std::string path;
    SDL_Surface* surface = nullptr;
    bool done = false;
};
struct Prefetches {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::shared_ptr<Prefetch>> pending;
};
// Never destroyed: a prefetch still decoding when the program exits must find it.
Prefetches& prefetches() {
    static auto* p = new Prefetches();
    return *p;
}

SDL_Surface* readAndDecode(const std::string& path);

}  // namespace

void ImageDecoder::prefetchFile(const std::string& path) {
    Prefetches& all = prefetches();
    auto entry = std::make_shared<Prefetch>();
    entry->path = path;
    {
        std::lock_guard lock(all.mutex);
        for (const auto& p : all.pending)
            if (p->path == path)
                return;
        all.pending.push_back(entry);
    }
    std::thread([entry] {
        SDL_Surface* surface = readAndDecode(entry->path);
        Prefetches& shared = prefetches();
        {
            std::lock_guard lock(shared.mutex);
            entry->surface = surface;
            entry->done = true;
        }
        shared.arrived.notify_all();
        // SDL keeps error text per thread and frees it only for threads it started itself.
        SDL_TLSCleanup();
    }).detach();
}

size_t ImageDecoder::prefetchedCount() {
    Prefetches& all = prefetches();
    std::lock_guard lock(all.mutex);
    return all.pending.size();
}

SDL_Surface* ImageDecoder::decodeFile(const std::string& path) {
    Prefetches& all = prefetches();
    {
        std::unique_lock lock(all.mutex);
        auto it = std::find_if(all.pending.begin(), all.pending.end(),
                               [&](const auto& p) { return p->path == path; });
        if (it != all.pending.end()) {
            const std::shared_ptr<Prefetch> entry = *it;
            all.arrived.wait(lock, [&] { return entry->done; });
            all.pending.erase(std::find(all.pending.begin(), all.pending.end(), entry));
            return entry->surface;
        }
    }
    return readAndDecode(path);
}

namespace {

SDL_Surface* readAndDecode(const std::string& path) {
#ifdef __ANDROID__
    // A relative path names an asset inside the app package, which only SDL can read.
    if (!path.empty() && path[0] != '/') {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) {
            ENGINE_LOGE("Image: cannot open '%s': %s", path.c_str(), SDL_GetError());
            return nullptr;
        }
        const Sint64 size = SDL_RWsize(rw);
        if (size < 0 || static_cast<uint64_t>(size) > ImageDecoder::kMaxFileBytes) {
            SDL_RWclose(rw);
            ENGINE_LOGE("Image: '%s' is larger than %zu MiB or unreadable; not loaded",
                        path.c_str(), ImageDecoder::kMaxFileBytes >> 20);
            return nullptr;
        }
        std::vector<unsigned char> bytes(static_cast<size_t>(size));
        const size_t got = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
        SDL_RWclose(rw);
        bytes.resize(got);
        return ImageDecoder::decode(bytes.data(), bytes.size(), path);
    }
#endif
    std::error_code ec;
    // A folder, a pipe or a device is no picture; opening a pipe would block for ever.
    if (!std::filesystem::is_regular_file(path, ec)) {
        ENGINE_LOGE("Image: '%s' is not a regular file", path.c_str());
        return nullptr;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > ImageDecoder::kMaxFileBytes) {
        ENGINE_LOGE("Image: '%s' is larger than %zu MiB or unreadable; not loaded", path.c_str(),
                    ImageDecoder::kMaxFileBytes >> 20);
        return nullptr;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ENGINE_LOGE("Image: cannot open '%s': %s", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    return ImageDecoder::decode(bytes.data(), bytes.size(), path);
}

}  // namespace

}  // namespace engine
