#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

// A picture inside a texture: a rectangle of pixels (possibly stored rotated, possibly
// trimmed of transparent margins) plus what it takes to place it exactly where the untrimmed
// picture would be. Immutable once made, so sprites and animations may share one.
//
// The pixel values follow SpriteSheet: `rect` has the upright width and height; a rotated
// frame is stored turned 90° clockwise; `offset` (x right, y up) is the trimmed centre's
// distance from the original centre; `originalSize` is the untrimmed size.
class SpriteFrame : public Ref {
  public:
    // Null (logged) without a texture or with a rectangle outside it.
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, const Rect& rectInPixels,
                                      bool rotated, Vec2 offsetInPixels, Size originalSizeInPixels);
    // The whole texture, upright and untrimmed.
    static RefPtr<SpriteFrame> createWithTexture(RefPtr<Texture> texture);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffsetInPixels() const { return offset_; }
    Size getOriginalSizeInPixels() const { return originalSize_; }

    // The same in design units (pixels divided by the content scale factor).
    Rect getRect() const;
    Vec2 getOffset() const;
    Size getOriginalSize() const;

    // Texture coordinates (0..1, top-left origin) of the upright picture's corners, in the
    // order bottom-left, bottom-right, top-left, top-right.
    void getTexCoords(Vec2 (&corners)[4]) const;

  private:
    SpriteFrame(RefPtr<Texture> texture, const Rect& rect, bool rotated, Vec2 offset,
                Size originalSize);

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
