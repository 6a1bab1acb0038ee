#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/SoftwareRaster.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Renderer;

// An image held in memory and uploaded to whichever renderer draws it, on first use. Loading
// needs no renderer, so textures can be made before a window exists or in headless tests.
//
// Sizes come in two units: pixels (the image file) and design units (pixels divided by the
// content scale factor; the assets are drawn at 2x density, so a 114-pixel image is 57 units).
//
// A texture decoded from a file is stored at the size it appears on the director's screen
// (its design size times the window pixels per design unit), resampled once when decoded,
// so drawing it is a copy rather than a scaling every frame. Only the store changes: every
// size, rectangle and texture coordinate the engine and the game see stays in file pixels.
// When the screen's scale changes (a resize), the next upload decodes the file again.
class Texture : public Ref {
  public:
    // Storage of the pixels once decoded. Narrower formats save memory and lose precision
    // exactly as they would on a device.
    enum class PixelFormat { RGBA8888, RGB888, RGB565, RGBA4444, RGB5A1 };
    enum class Filter { Linear, Nearest };
    // How a file's pixels are stored: at the size the screen shows the file at its own size
    // (what a sprite drawn unscaled needs), or at the file's size, for pictures regularly
    // drawn enlarged, such as font pages, which the screen's size would blur.
    enum class Store { ScreenSize, FileSize };

    // Decodes an image file (PNG or JPEG by content, ImageDecoder). Null, with one log line,
    // when the file is missing, not such a picture, or claims more than 8192 pixels a side.
    static RefPtr<Texture> createWithFile(const std::string& fullPath, PixelFormat format,
                                          Store store = Store::ScreenSize);
    // An image file decoded into the given format but not yet a texture. decodeFile may run
    // on any thread (the decoder's refusals are logged there; other failures are kept in
    // `error`); createWithDecoded, on the main thread, makes the texture or logs `error`.
    // Together they are createWithFile.
    struct Decoded {
        SDL_Surface* surface = nullptr;  // at `storeScale` of the file's size
        std::string path;
        std::string error;
        int fileWidth = 0;
        int fileHeight = 0;
        float storeScale = 1.f;
        bool opaque = false;
        Decoded() = default;
        Decoded(Decoded&& other) noexcept;
        Decoded& operator=(Decoded&& other) noexcept;
        Decoded(const Decoded&) = delete;
        Decoded& operator=(const Decoded&) = delete;
        ~Decoded();
    };
    // `storeScale` is store pixels per file pixel (storeScaleForScreen() for the screen).
    static Decoded decodeFile(const std::string& fullPath, PixelFormat format,
                              float storeScale = 1.f);
    static RefPtr<Texture> createWithDecoded(Decoded decoded, PixelFormat format);
    // Decodes an encoded image held in memory; `name` is only used in log lines and getPath().
    static RefPtr<Texture> createWithImageData(const void* bytes, size_t size,
                                               std::string_view name, PixelFormat format);
    // Straight-alpha RGBA pixels, row by row from the top.
    static RefPtr<Texture> createWithPixels(int width, int height, const Color4B* pixels,
                                            PixelFormat format);

    // File pixels: what sprite frames, texture coordinates and content sizes are made of.
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    // Design units.
    Size getContentSize() const;
    PixelFormat getPixelFormat() const { return format_; }
    // Pixels actually stored and uploaded (see the class comment); only the renderer needs it.
    int getStoredPixelsWide() const { return storeWidth_; }
    int getStoredPixelsHigh() const { return storeHeight_; }
    // Every stored pixel is fully opaque: drawing it needs no blending.
    bool isOpaque() const { return opaque_; }
    // The file it came from (empty for textures made from pixels).
    const std::string& getPath() const { return path_; }

    void setFilter(Filter f);
    Filter getFilter() const { return filter_; }

    // Names this texture and the way it is drawn: unique for the process's life (never
    // reused after the texture goes), and new whenever the filter changes. The renderer
    // compares frames by it.
    uint64_t getDrawIdentity() const { return drawIdentity_; }

    // The colour of one pixel (file pixels, top-left origin) as stored, converted back to
    // RGBA; transparent black outside the image.
    Color4B getPixel(int x, int y) const;

    // Pixels per design unit for every texture; 2 unless changed. Changing it affects sizes
    // computed afterwards, not sprites already made.
    static void setContentScaleFactor(float factor);
    static float getContentScaleFactor();

    static const char* pixelFormatName(PixelFormat format);

    // On (off by default): a texture decoded from a file frees its decoded pixels once they are
    // uploaded, and decodes the file again should they be needed later (another renderer,
    // getPixel). Halves what images cost for a program that keeps one renderer.
    static void setDropDecodedAfterUpload(bool drop);
    // On by default: textures from files are stored at the screen's size (above). Off, they
    // keep the file's size; applies to textures decoded or uploaded afterwards.
    static void setSizedToScreen(bool on);
    // Store pixels per file pixel for a file decoded now for `renderer`: 1 unless it is the
    // director's renderer; smaller for a screen that shows the file reduced; larger (up to 2)
    // only on a software renderer, for which scaling at every draw is what costs most.
    static float storeScaleFor(const Renderer* renderer, float drawScale = 1.f);
    // The same for the director's renderer, if any.
    static float storeScaleForScreen();

    // How many times its design size this texture is drawn (1 unless told): a picture
    // stretched over a screen is stored larger, so that it stays as sharp as its file allows.
    // A change takes effect at the next upload, which decodes the file again.
    void setDrawScale(float scale);
    float getDrawScale() const { return drawScale_; }

    // Whether the decoded pixels are held now.
    bool hasDecodedPixels() const { return surface_ != nullptr; }

    // The renderer's copy of this texture, uploaded on first call. Only Renderer calls this.
    SDL_Texture* deviceTextureFor(Renderer& renderer);
    // For a renderer that draws into memory itself: the pixels in its target's layout, made on
    // first call (instead of a device texture); false, logged once, when they cannot be.
    bool pixelsFor(Renderer& renderer, raster::Picture& out);
    // Whichever of the two `renderer` draws from; false when that cannot be made.
    bool uploadFor(Renderer& renderer);
    // Drops every upload made for `renderer` (called as it goes away).
    static void forgetRenderer(const Renderer& renderer);

  private:
    Texture(SDL_Surface* surface, std::string path, PixelFormat format, int fileWidth,
            int fileHeight, float storeScale, bool opaque);
    ~Texture() override;
    static RefPtr<Texture> fromDecodedSurface(SDL_Surface* decoded, std::string path,
                                              PixelFormat format);
    void dropDeviceTexture();
    // Drops what was made at the old size once the screen's scale asks for another store.
    void followScreenScale(Renderer& renderer);
    // Decodes the file again when the pixels were dropped; false (logged) if that fails.
    bool ensureDecoded() const;
    static uint64_t nextDrawIdentity();

    // The decoded pixels; null once dropped after upload (then path_ can bring them back).
    mutable SDL_Surface* surface_ = nullptr;
    SDL_Texture* device_ = nullptr;
    SDL_Surface* pixels_ = nullptr;  // in the layout of deviceOwner_'s target
    const Renderer* deviceOwner_ = nullptr;
    const Renderer* uploadFailedFor_ = nullptr;  // so a failing upload logs once
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    int storeWidth_ = 0;
    int storeHeight_ = 0;
    float storeScale_ = 1.f;
    float drawScale_ = 1.f;
    bool opaque_ = false;
    PixelFormat format_;
    Filter filter_ = Filter::Linear;
    uint64_t drawIdentity_ = 0;
    bool fromFile_ = false;  // path_ is a file that decodes to these pixels again
    bool fileSize_ = false;  // Store::FileSize
    Texture* prevLive_ = nullptr;
    Texture* nextLive_ = nullptr;
};

}  // namespace engine
