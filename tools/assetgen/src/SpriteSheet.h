// A sprite sheet: frames drawn as separate canvases, packed into one image with 2 px padding,
// written as "<base>.png" plus "<base>.plist" in the plist "format 2" layout (untrimmed,
// unrotated frames, every number in pixels of the sheet image).
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"
#include "Context.h"

namespace assetgen {

struct PackedRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Shelf packing of sizes into the smallest sheet found (width at most maxWidth unless a rect
// is wider). Returns the sheet size; rects[i] receives the place of sizes[i]. Deterministic.
struct PackResult {
    int width = 0, height = 0;
    std::vector<PackedRect> rects;
};
PackResult packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int maxWidth);

class SpriteSheet {
  public:
    explicit SpriteSheet(std::string basePath) : base_(std::move(basePath)) {}
    void add(const std::string& frameName, Canvas&& frame);
    // Packs and writes the image and the frame list, registers the frames, and adds a
    // contact sheet to the preview.
    void write(Context& ctx, bool darkPreview = false);

  private:
    struct Frame {
        std::string name;
        Canvas canvas;
    };
    std::string base_;
    std::vector<Frame> frames_;
};

}  // namespace assetgen
