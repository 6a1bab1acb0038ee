#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// Straight-alpha RGBA pixels in memory, top row first: a captured frame or a decoded file.
class Image {
  public:
    Image() = default;
    Image(int width, int height, std::vector<Color4B> pixels);

    // Decodes an image file; an empty image (and one log line) when it cannot.
    static Image loadFile(const std::string& path);

    bool empty() const { return pixels_.empty(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<Color4B>& getPixels() const { return pixels_; }
    // Top-left origin, window pixels; transparent black outside.
    Color4B getPixel(int x, int y) const;

    // Writes a PNG; false (and one log line) on failure.
    bool savePng(const std::string& path) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color4B> pixels_;
};

}  // namespace engine
