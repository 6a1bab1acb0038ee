#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/ImageDecoder.h"

namespace engine {

Image::Image(int width, int height, std::vector<Color4B> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    if (width_ <= 0 || height_ <= 0 ||
        pixels_.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) {
        width_ = height_ = 0;
        pixels_.clear();
    }
}

Image Image::loadFile(const std::string& path) {
    SDL_Surface* decoded = ImageDecoder::decodeFile(path);
    if (!decoded)
        return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        ENGINE_LOGE("Image: cannot convert '%s': %s", path.c_str(), SDL_GetError());
        return {};
    }
    std::vector<Color4B> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(rgba->w)],
                    static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    Image image(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return image;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

bool Image::savePng(const std::string& path) const {
    if (empty()) {
        ENGINE_LOGE("Image: nothing to write to '%s'", path.c_str());
        return false;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color4B*>(pixels_.data()), width_, height_,
                                           32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        ENGINE_LOGE("Image: cannot wrap pixels for '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok)
        ENGINE_LOGE("Image: cannot write '%s': %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
