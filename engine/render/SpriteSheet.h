#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// The contents of a sprite-sheet property list, before any texture is involved. Reads the
// common layouts: format 0 (x/y/width/height/offsetX/offsetY/originalWidth/originalHeight),
// 1 and 2 (frame, offset, rotated, sourceSize) and 3 (textureRect, spriteOffset,
// spriteSourceSize, textureRotated, aliases).
//
// All values are texture pixels. A frame's `rect` is where its pixels lie in the texture
// (origin top-left) with the frame's upright width and height; a rotated frame is stored
// turned 90° clockwise, so in the texture it covers rect.size.height × rect.size.width.
// `offset` is how far the centre of the trimmed rectangle lies from the centre of the
// original image (x right, y up); `sourceSize` is the original, untrimmed size.
class SpriteSheet {
  public:
    struct Frame {
        std::string name;
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size sourceSize;
        std::vector<std::string> aliases;
    };

    // Fills `out` from plist text. On damage returns false with `error` saying what and
    // where; `out` is then left empty.
    static bool parse(std::string_view plist, SpriteSheet& out, std::string& error);

    // Reads "{x,y}" and "{{x,y},{w,h}}"; false unless exactly that many finite numbers.
    static bool parsePoint(std::string_view text, Vec2& out);
    static bool parseRect(std::string_view text, Rect& out);

    int format = 0;
    // As written in the metadata (relative to the plist's folder); may be empty.
    std::string textureFileName;
    // The texture's pixel size as the metadata states it; zero when absent.
    Size textureSize;
    std::vector<Frame> frames;
};

}  // namespace engine
