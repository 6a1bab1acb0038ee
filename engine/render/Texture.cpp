/*
 * Keeps a picture as a decoded store in main memory and as a copy ready for drawing, either an SDL
 * texture or 32-bit pixels, that belongs to one renderer. File pictures may be stored scaled to
 * suit the screen, while the content size stays that of the file. A draw request first lets
 * followScreenScale discard a store of the wrong scale, then reuses the drawing copy or builds it
 * through ensureDecoded. Live textures form a linked list so a renderer can be forgotten by all of
 * them. That list and the identity counter have no lock, so textures belong to one thread.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageResampler.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
float g_contentScaleFactor = 2.f;
// Applies to textures from files only, as others have no source to decode again.
bool g_dropDecodedAfterUpload = false;
bool g_sizedToScreen = true;
Texture* g_liveHead = nullptr;

// Beyond this a store would cost more memory than the scaling it saves.
constexpr float kMaxStoreScale = 2.f;

// Rounds to the nearest pixel but never to zero: 101 at 0.5 gives 51, and 3 at 0.1 gives 1.
// toStore and followScreenScale both use it, so the recorded store size matches the surface
// decoded later.
int storedSide(int filePixels, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(filePixels) * scale)));
}

bool isSoftwareRenderer(const Renderer& renderer) {
    SDL_RendererInfo info;
    SDL_Renderer* sdl = renderer.getSdlRenderer();
    return sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// A format without alpha bits is opaque by nature. A false answer may merely mean unknown: packed
// 16-bit formats with alpha are not scanned.
bool allOpaque(const SDL_Surface* s) {
    if (!s->format->Amask)
        return true;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32)
        return false;  // only the common case is worth a scan
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255)
                return false;
    }
    return true;
}

// The decoded picture at `scale` of its size, in `format`; frees `decoded`. Null with `error`.
SDL_Surface* toStore(SDL_Surface* decoded, float scale, Uint32 format, std::string& error) {
    const int w = storedSide(decoded->w, scale), h = storedSide(decoded->h, scale);
    if (w != decoded->w || h != decoded->h) {
        // The resampler reads decoded JPEG pixels as they are.
        const Uint32 from = decoded->format->format;
        SDL_Surface* rgba = from == SDL_PIXELFORMAT_RGBA32 || from == SDL_PIXELFORMAT_RGB24
                                ? decoded
                                : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        // When no conversion was needed both names mean one surface, which must be freed once
        // only, through `rgba` below.
        if (rgba != decoded)
            SDL_FreeSurface(decoded);
        SDL_Surface* resized = rgba ? ImageResampler::resize(rgba, w, h) : nullptr;
        if (rgba)
            SDL_FreeSurface(rgba);
        if (!resized) {
            error = std::string("cannot resample: ") + SDL_GetError();
            return nullptr;
        }
        decoded = resized;
    }
    if (decoded->format->format == format)
        return decoded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, format, 0);
    SDL_FreeSurface(decoded);
    if (!converted)
        error = SDL_GetError();
    return converted;
}

// The two 8-bit-per-channel formats have a fixed byte order in memory on every platform; the three
// 16-bit ones are packed values in native byte order.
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

// Takes ownership of `surface`, which must not be null since its size is read here. fileWidth and
// fileHeight are the picture's size in the file, while the surface may be scaled by storeScale.
// The new texture becomes the head of the live list.
Texture::Texture(SDL_Surface* surface, std::string path, PixelFormat format, int fileWidth,
                 int fileHeight, float storeScale, bool opaque)
    : surface_(surface),
      path_(std::move(path)),
      width_(fileWidth),
      height_(fileHeight),
      storeWidth_(surface->w),
      storeHeight_(surface->h),
      storeScale_(storeScale),
      opaque_(opaque),
      format_(format),
      drawIdentity_(nextDrawIdentity()) {
    nextLive_ = g_liveHead;
    if (g_liveHead)
        g_liveHead->prevLive_ = this;
    g_liveHead = this;
}

// Unlinks the texture from its neighbours in the live list; left there, it would make
// forgetRenderer follow a freed pointer.
Texture::~Texture() {
    dropDeviceTexture();
    if (surface_)
        SDL_FreeSurface(surface_);
    if (prevLive_)
        prevLive_->nextLive_ = nextLive_;
    if (nextLive_)
        nextLive_->prevLive_ = prevLive_;
    if (g_liveHead == this)
        g_liveHead = nextLive_;
}

// Consumes `decoded` whether it succeeds or not. fromFile_ is not set here and the scale is 1, so
// such a texture is not rescaled and its decoded surface is not dropped; the picture could not be
// read again.
RefPtr<Texture> Texture::fromDecodedSurface(SDL_Surface* decoded, std::string path,
                                            PixelFormat format) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, sdlFormat(format), 0);
    SDL_FreeSurface(decoded);
    if (!converted) {
        ENGINE_LOGE("Texture: cannot convert '%s' to %s: %s", path.c_str(), pixelFormatName(format),
                    SDL_GetError());
        return nullptr;
    }
    return RefPtr<Texture>(new Texture(converted, std::move(path), format, converted->w,
                                       converted->h, 1.f, allOpaque(converted)));
}

Texture::Decoded::~Decoded() {
    if (surface)
        SDL_FreeSurface(surface);
}

Texture::Decoded::Decoded(Decoded&& other) noexcept
    : surface(other.surface),
      path(std::move(other.path)),
      error(std::move(other.error)),
      fileWidth(other.fileWidth),
      fileHeight(other.fileHeight),
      storeScale(other.storeScale),
      opaque(other.opaque) {
    other.surface = nullptr;
}

Texture::Decoded& Texture::Decoded::operator=(Decoded&& other) noexcept {
    if (this != &other) {
        if (surface)
            SDL_FreeSurface(surface);
        surface = other.surface;
        other.surface = nullptr;
        path = std::move(other.path);
        error = std::move(other.error);
        fileWidth = other.fileWidth;
        fileHeight = other.fileHeight;
        storeScale = other.storeScale;
        opaque = other.opaque;
    }
    return *this;
}

// Does the decoding and scaling without creating a Texture: the scale comes in as an argument and
// the outcome goes out in Decoded. createWithDecoded finishes the job.
Texture::Decoded Texture::decodeFile(const std::string& fullPath, PixelFormat format,
                                     float storeScale) {
    Decoded out;
    out.path = fullPath;
    out.storeScale = std::isfinite(storeScale) && storeScale > 0.f ? storeScale : 1.f;
    if (fullPath.empty()) {
        out.error = "Texture: no image file given";
        return out;
    }
    // The decoder logs its own refusals (the log takes lines from any thread); no second one.
    SDL_Surface* decoded = ImageDecoder::decodeFile(fullPath);
    if (!decoded)
        return out;
    out.fileWidth = decoded->w;
    out.fileHeight = decoded->h;
    std::string why;
    out.surface = toStore(decoded, out.storeScale, sdlFormat(format), why);
    if (!out.surface) {
        out.error =
            "Texture: cannot store '" + fullPath + "' as " + pixelFormatName(format) + ": " + why;
        return out;
    }
    // Judged on the stored format, so a picture kept as RGBA4444 or RGB5A1 counts as not opaque
    // whatever its pixels.
    out.opaque = allOpaque(out.surface);
    return out;
}

RefPtr<Texture> Texture::createWithDecoded(Decoded decoded, PixelFormat format) {
    if (!decoded.surface) {
        if (!decoded.error.empty())
            ENGINE_LOGE("%s", decoded.error.c_str());
        return nullptr;
    }
    SDL_Surface* surface = decoded.surface;
    // Detached first, or the destructor of `decoded` would free the surface the texture now owns.
    decoded.surface = nullptr;
    RefPtr<Texture> texture(new Texture(surface, std::move(decoded.path), format, decoded.fileWidth,
                                        decoded.fileHeight, decoded.storeScale, decoded.opaque));
    // Marks that path_ can be decoded again, which permits rescaling and dropping the decoded
    // surface.
    texture->fromFile_ = true;
    return texture;
}

RefPtr<Texture> Texture::createWithFile(const std::string& fullPath, PixelFormat format,
                                        Store store) {
    if (fullPath.empty()) {
        ENGINE_LOGE("Texture: no image file given");
        return nullptr;
    }
    const bool fileSize = store == Store::FileSize;
    RefPtr<Texture> texture = createWithDecoded(
        decodeFile(fullPath, format, fileSize ? 1.f : storeScaleForScreen()), format);
    if (texture)
        texture->fileSize_ = fileSize;
    return texture;
}

RefPtr<Texture> Texture::createWithImageData(const void* bytes, size_t size, std::string_view name,
                                             PixelFormat format) {
    std::string path(name);
    if (!bytes || size == 0) {
        ENGINE_LOGE("Texture: no image data for '%s'", path.c_str());
        return nullptr;
    }
    SDL_Surface* decoded = ImageDecoder::decode(bytes, size, path);
    if (!decoded)
        return nullptr;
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

// Uses the file's size, not the store's: 400 pixels at factor 2 are 200 units even if only 200
// pixels are stored.
Size Texture::getContentSize() const {
    return {static_cast<float>(width_) / g_contentScaleFactor,
            static_cast<float>(height_) / g_contentScaleFactor};
}

// Each call gives a new number, starting at 1, so code that remembers the number can tell when a
// texture's stored pixels or filter changed.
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

void Texture::setDropDecodedAfterUpload(bool drop) {
    g_dropDecodedAfterUpload = drop;
}

// Nothing is rebuilt here; the next draw request compares scales in followScreenScale. Zero,
// negative and non-finite values are ignored.
void Texture::setDrawScale(float scale) {
    if (std::isfinite(scale) && scale > 0.f)
        drawScale_ = scale;
}

void Texture::setSizedToScreen(bool on) {
    g_sizedToScreen = on;
}

float Texture::storeScaleFor(const Renderer* renderer, float drawScale) {
    if (!g_sizedToScreen || !renderer || !Director::hasInstance() ||
        Director::getInstance()->getRenderer() != renderer)
        return 1.f;
    // View scale 1 with content factor 2 and draw scale 1 gives 0.5, so a 400 pixel wide picture
    // is stored 200 wide.
    const float scale =
        Director::getInstance()->getViewScale() / g_contentScaleFactor * std::max(drawScale, 0.f);
    if (!std::isfinite(scale) || scale <= 0.f)
        return 1.f;
    // A GPU enlarges for free; a larger store would only cost memory there.
    if (scale > 1.f && !isSoftwareRenderer(*renderer))
        return 1.f;
    // View scale 3 with factor 1 and draw scale 1 gives 3: a software renderer gets 2 here, while
    // a GPU already got 1 above.
    return std::min(scale, kMaxStoreScale);
}

float Texture::storeScaleForScreen() {
    return Director::hasInstance() ? storeScaleFor(Director::getInstance()->getRenderer()) : 1.f;
}

// Decodes at the present storeScale_ so the surface has the recorded store size. Only file
// textures get past the first test, because the others never lose their surface.
bool Texture::ensureDecoded() const {
    if (surface_)
        return true;
    Decoded again = decodeFile(path_, format_, storeScale_);
    // The content size and the recorded store size rest on the old dimensions, so a file that
    // changed them is refused; the local Decoded then frees the new surface.
    if (!again.surface || again.fileWidth != width_ || again.fileHeight != height_) {
        const char* why = !again.error.empty() ? again.error.c_str()
                          : again.surface      ? "it changed size"
                                               : "see above";
        ENGINE_LOGE("Texture: cannot decode '%s' again: %s", path_.c_str(), why);
        return false;
    }
    surface_ = again.surface;
    again.surface = nullptr;
    return true;
}

Color4B Texture::getPixel(int x, int y) const {
    // The range test comes first, so a point outside costs no decoding. Outside or undecodable
    // pixels read as transparent black.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !ensureDecoded())
        return {0, 0, 0, 0};
    if (storeWidth_ != width_ || storeHeight_ != height_) {
        // Maps the pixel's centre into the store: with 400 file and 200 stored columns, x = 399
        // gives 399.5 * 200 / 400 = 199.75, so column 199. The minimum guards the last column
        // against float rounding.
        x = std::min(storeWidth_ - 1, static_cast<int>((static_cast<float>(x) + 0.5f) *
                                                       static_cast<float>(storeWidth_) /
                                                       static_cast<float>(width_)));
        y = std::min(storeHeight_ - 1, static_cast<int>((static_cast<float>(y) + 0.5f) *
                                                        static_cast<float>(storeHeight_) /
                                                        static_cast<float>(height_)));
    }
    const int bpp = surface_->format->BytesPerPixel;
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint8* p = row + x * bpp;
    Uint32 value = 0;
    switch (bpp) {
        case 2:
            value = *reinterpret_cast<const Uint16*>(p);
            break;
        // SDL_GetRGBA wants the pixel as one number in native order, so the three bytes are joined
        // by hand to match.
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

// Leaves surface_ and uploadFailedFor_ alone. The drawing copy and its owner are cleared together,
// because a copy made for one renderer must not reach another.
void Texture::dropDeviceTexture() {
    if (device_)
        SDL_DestroyTexture(device_);
    if (pixels_)
        SDL_FreeSurface(pixels_);
    device_ = nullptr;
    pixels_ = nullptr;
    deviceOwner_ = nullptr;
}

// Must run before the drawing copy is reused, or a copy at the old scale would be drawn. Textures
// not from a file, or pinned to file size, want the scale they have and leave at once.
void Texture::followScreenScale(Renderer& renderer) {
    const float wanted =
        fromFile_ && !fileSize_ ? storeScaleFor(&renderer, drawScale_) : storeScale_;
    if (wanted == storeScale_)
        return;
    // The screen's scale changed: the store is made again from the file at the new size.
    dropDeviceTexture();
    if (surface_)
        SDL_FreeSurface(surface_);
    surface_ = nullptr;
    storeScale_ = wanted;
    // Whatever kept the old store's pixels (a packed page, the last frame) must not match.
    drawIdentity_ = nextDrawIdentity();
    storeWidth_ = storedSide(width_, wanted);
    storeHeight_ = storedSide(height_, wanted);
    // An upload that failed at the old size may succeed at the new one.
    uploadFailedFor_ = nullptr;
}

bool Texture::uploadFor(Renderer& renderer) {
    raster::Picture picture;
    return renderer.drawsInMemory() ? pixelsFor(renderer, picture)
                                    : deviceTextureFor(renderer) != nullptr;
}

bool Texture::pixelsFor(Renderer& renderer, raster::Picture& out) {
    followScreenScale(renderer);
    if (!pixels_ || deviceOwner_ != &renderer) {
        // A failure is remembered, so it is logged once instead of at every draw.
        if (uploadFailedFor_ == &renderer)
            return false;
        dropDeviceTexture();
        const uint32_t format = renderer.getUploadFormat(opaque_);
        if (format != 0 && ensureDecoded()) {
            const bool keepDecoded = !(g_dropDecodedAfterUpload && fromFile_);
            // If the layout already fits and the decoded form may go, the surface itself becomes
            // the drawing copy, which saves a second allocation.
            if (surface_->format->format == format && !keepDecoded) {
                pixels_ = surface_;
                surface_ = nullptr;
            } else {
                pixels_ = SDL_ConvertSurfaceFormat(surface_, format, 0);
            }
            if (pixels_ && !keepDecoded && surface_) {
                SDL_FreeSurface(surface_);
                surface_ = nullptr;
            }
        }
        if (!pixels_ || pixels_->format->BytesPerPixel != 4) {
            ENGINE_LOGE("Texture: cannot store '%s' (%dx%d) for drawing: %s", path_.c_str(),
                        storeWidth_, storeHeight_, format ? SDL_GetError() : "no layout");
            if (pixels_)
                SDL_FreeSurface(pixels_);
            pixels_ = nullptr;
            uploadFailedFor_ = &renderer;
            return false;
        }
        deviceOwner_ = &renderer;
    }
    out.pixels = static_cast<const uint32_t*>(pixels_->pixels);
    // The pitch changes from bytes to pixels: 400 bytes become 100.
    out.pitch = pixels_->pitch / 4;
    out.width = pixels_->w;
    out.height = pixels_->h;
    out.opaque = opaque_;
    return true;
}

SDL_Texture* Texture::deviceTextureFor(Renderer& renderer) {
    followScreenScale(renderer);
    if (device_ && deviceOwner_ == &renderer)
        return device_;
    if (uploadFailedFor_ == &renderer)
        return nullptr;
    dropDeviceTexture();
    SDL_Renderer* sdl = renderer.getSdlRenderer();
    if (!sdl)
        return nullptr;
    if (ensureDecoded()) {
        // Uploaded in the layout the target draws in, a picture is copied, not converted,
        // every time it is drawn.
        const uint32_t format = renderer.getUploadFormat(opaque_);
        // A format of 0 means no preference here, unlike in pixelsFor. If the conversion fails,
        // the surface is uploaded as it is.
        SDL_Surface* converted = format != 0 && format != surface_->format->format
                                     ? SDL_ConvertSurfaceFormat(surface_, format, 0)
                                     : nullptr;
        device_ = SDL_CreateTextureFromSurface(sdl, converted ? converted : surface_);
        if (converted)
            SDL_FreeSurface(converted);
    }
    if (!device_) {
        ENGINE_LOGE("Texture: cannot upload '%s' (%dx%d): %s", path_.c_str(), storeWidth_,
                    storeHeight_, SDL_GetError());
        uploadFailedFor_ = &renderer;
        return nullptr;
    }
    deviceOwner_ = &renderer;
    SDL_SetTextureScaleMode(device_,
                            filter_ == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // The upload has copied the pixels. From now on getPixel, another renderer or a new scale has
    // to decode the file again.
    if (g_dropDecodedAfterUpload && fromFile_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    return device_;
}

// Call this before the SDL renderer is destroyed, since that frees its textures too and would
// leave device_ dangling. Clearing the failure mark matters as well: a new renderer could be
// allocated at the same address and be refused without a try.
void Texture::forgetRenderer(const Renderer& renderer) {
    for (Texture* t = g_liveHead; t; t = t->nextLive_) {
        if (t->deviceOwner_ == &renderer)
            t->dropDeviceTexture();
        if (t->uploadFailedFor_ == &renderer)
            t->uploadFailedFor_ = nullptr;
    }
}

}  // namespace engine
