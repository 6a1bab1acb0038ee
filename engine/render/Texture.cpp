#include "engine/render/Texture.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
float g_contentScaleFactor = 2.f;
Texture* g_liveHead = nullptr;

Uint32 sdlFormat(Texture::PixelFormat f) {
    switch (f) {
        case Texture::PixelFormat::RGBA8888:
            return SDL_PIXELFORMAT_RGBA32;
        case Texture::PixelFormat::RGB888:
            return SDL_PIXELFORMAT_RGB24;
        case Texture::PixelFormat::RGB565:
            return SDL_PIXELFORMAT_RGB565;
        case Texture::PixelFormat::RGBA4444:
            return SDL_PIXELFORMAT_RGBA4444;
        case Texture::PixelFormat::RGB5A1:
            return SDL_PIXELFORMAT_RGBA5551;
    }
    return SDL_PIXELFORMAT_RGBA32;
}

// Larger than any picture the game draws; a header claiming more is damaged or hostile, and
// decoding it would allocate gigabytes before failing (on a phone: the app is killed).
constexpr uint32_t kMaxImageSide = 8192;

uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Reads the picture size from a PNG or JPEG header without decoding. False when the header
// does not say (other formats, or too short); the decoder then judges the file.
bool headerSize(const unsigned char* p, size_t n, uint32_t& w, uint32_t& h) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n >= 24 && std::equal(kPng, kPng + 8, p)) {
        w = bigEndian32(p + 16);
        h = bigEndian32(p + 20);
        return true;
    }
    if (n < 4 || p[0] != 0xff || p[1] != 0xd8)
        return false;
    // JPEG: walk the markers to the first start-of-frame.
    size_t i = 2;
    while (i + 9 < n) {
        if (p[i] != 0xff) {
            ++i;
            continue;
        }
        const unsigned char marker = p[i + 1];
        const size_t length = size_t{p[i + 2]} << 8 | p[i + 3];
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            h = uint32_t{p[i + 5]} << 8 | p[i + 6];
            w = uint32_t{p[i + 7]} << 8 | p[i + 8];
            return true;
        }
        if (length < 2)
            return false;
        i += 2 + length;
    }
    return false;
}

bool sizeAcceptable(const unsigned char* head, size_t n, const std::string& path) {
    uint32_t w = 0, h = 0;
    if (headerSize(head, n, w, h) && (w > kMaxImageSide || h > kMaxImageSide)) {
        ENGINE_LOGE("Texture: '%s' claims %ux%u pixels, more than %u a side; not loaded",
                    path.c_str(), w, h, kMaxImageSide);
        return false;
    }
    return true;
}

bool fileSizeAcceptable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(64 * 1024);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    return sizeAcceptable(head.data(), static_cast<size_t>(in.gcount()), path);
}
}  // namespace

const char* Texture::pixelFormatName(PixelFormat f) {
    switch (f) {
        case PixelFormat::RGBA8888:
            return "RGBA8888";
        case PixelFormat::RGB888:
            return "RGB888";
        case PixelFormat::RGB565:
            return "RGB565";
        case PixelFormat::RGBA4444:
            return "RGBA4444";
        case PixelFormat::RGB5A1:
            return "RGB5A1";
    }
    return "?";
}

void Texture::setContentScaleFactor(float factor) {
    if (!(factor > 0.f)) {
        ENGINE_LOGW("Texture: content scale factor %g ignored; it must be positive",
                    static_cast<double>(factor));
        return;
    }
    g_contentScaleFactor = factor;
}

float Texture::getContentScaleFactor() {
    return g_contentScaleFactor;
}

Texture::Texture(SDL_Surface* surface, std::string path, PixelFormat format)
    : surface_(surface),
      path_(std::move(path)),
      width_(surface->w),
      height_(surface->h),
      format_(format),
      drawIdentity_(nextDrawIdentity()) {
    nextLive_ = g_liveHead;
    if (g_liveHead)
        g_liveHead->prevLive_ = this;
    g_liveHead = this;
}

Texture::~Texture() {
    dropDeviceTexture();
    SDL_FreeSurface(surface_);
    if (prevLive_)
        prevLive_->nextLive_ = nextLive_;
    if (nextLive_)
        nextLive_->prevLive_ = prevLive_;
    if (g_liveHead == this)
        g_liveHead = nextLive_;
}

RefPtr<Texture> Texture::fromDecodedSurface(SDL_Surface* decoded, std::string path,
                                            PixelFormat format) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, sdlFormat(format), 0);
    SDL_FreeSurface(decoded);
    if (!converted) {
        ENGINE_LOGE("Texture: cannot convert '%s' to %s: %s", path.c_str(), pixelFormatName(format),
                    SDL_GetError());
        return nullptr;
    }
    return RefPtr<Texture>(new Texture(converted, std::move(path), format));
}

RefPtr<Texture> Texture::createWithFile(const std::string& fullPath, PixelFormat format) {
    if (fullPath.empty()) {
        ENGINE_LOGE("Texture: no image file given");
        return nullptr;
    }
    if (!fileSizeAcceptable(fullPath))
        return nullptr;
    SDL_Surface* decoded = IMG_Load(fullPath.c_str());
    if (!decoded) {
        ENGINE_LOGE("Texture: cannot load image '%s': %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    return fromDecodedSurface(decoded, fullPath, format);
}

RefPtr<Texture> Texture::createWithImageData(const void* bytes, size_t size, std::string_view name,
                                             PixelFormat format) {
    std::string path(name);
    if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        ENGINE_LOGE("Texture: no image data for '%s'", path.c_str());
        return nullptr;
    }
    if (!sizeAcceptable(static_cast<const unsigned char*>(bytes), size, path))
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        ENGINE_LOGE("Texture: cannot decode image '%s': %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    return fromDecodedSurface(decoded, std::move(path), format);
}

RefPtr<Texture> Texture::createWithPixels(int width, int height, const Color4B* pixels,
                                          PixelFormat format) {
    if (width <= 0 || height <= 0 || !pixels) {
        ENGINE_LOGE("Texture: invalid pixel buffer %dx%d", width, height);
        return nullptr;
    }
    // Color4B is laid out R, G, B, A in memory: exactly SDL's RGBA32.
    SDL_Surface* wrapped = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Color4B*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!wrapped) {
        ENGINE_LOGE("Texture: cannot wrap pixels: %s", SDL_GetError());
        return nullptr;
    }
    // Converting copies, so the caller's buffer is not referenced afterwards.
    return fromDecodedSurface(wrapped, std::string(), format);
}

Size Texture::getContentSize() const {
    return {static_cast<float>(width_) / g_contentScaleFactor,
            static_cast<float>(height_) / g_contentScaleFactor};
}

uint64_t Texture::nextDrawIdentity() {
    static uint64_t last = 0;
    return ++last;
}

void Texture::setFilter(Filter f) {
    if (f != filter_)
        drawIdentity_ = nextDrawIdentity();
    filter_ = f;
    if (device_) {
        SDL_SetTextureScaleMode(device_,
                                f == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
}

Color4B Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {0, 0, 0, 0};
    const int bpp = surface_->format->BytesPerPixel;
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint8* p = row + x * bpp;
    Uint32 value = 0;
    switch (bpp) {
        case 2:
            value = *reinterpret_cast<const Uint16*>(p);
            break;
        case 3:
            value = SDL_BYTEORDER == SDL_LIL_ENDIAN ? Uint32(p[0] | p[1] << 8 | p[2] << 16)
                                                    : Uint32(p[2] | p[1] << 8 | p[0] << 16);
            break;
        default:
            value = *reinterpret_cast<const Uint32*>(p);
            break;
    }
    Color4B c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

void Texture::dropDeviceTexture() {
    if (device_)
        SDL_DestroyTexture(device_);
    device_ = nullptr;
    deviceOwner_ = nullptr;
}

SDL_Texture* Texture::deviceTextureFor(Renderer& renderer) {
    if (device_ && deviceOwner_ == &renderer)
        return device_;
    if (uploadFailedFor_ == &renderer)
        return nullptr;
    dropDeviceTexture();
    SDL_Renderer* sdl = renderer.getSdlRenderer();
    if (!sdl)
        return nullptr;
    device_ = SDL_CreateTextureFromSurface(sdl, surface_);
    if (!device_) {
        ENGINE_LOGE("Texture: cannot upload '%s' (%dx%d): %s", path_.c_str(), width_, height_,
                    SDL_GetError());
        uploadFailedFor_ = &renderer;
        return nullptr;
    }
    deviceOwner_ = &renderer;
    SDL_SetTextureScaleMode(device_,
                            filter_ == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return device_;
}

void Texture::forgetRenderer(const Renderer& renderer) {
    for (Texture* t = g_liveHead; t; t = t->nextLive_) {
        if (t->deviceOwner_ == &renderer)
            t->dropDeviceTexture();
        if (t->uploadFailedFor_ == &renderer)
            t->uploadFailedFor_ = nullptr;
    }
}

}  // namespace engine
