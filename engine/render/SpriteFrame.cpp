/*
 * Checks that a picture's rectangle fits its texture and turns the stored pixel values into design
 * units and corner texture coordinates. The two factories are the way in, because the constructor
 * is private and checks nothing. After that the stored values stay fixed, while the getters in
 * design units divide by the content scale factor of the moment, so their results follow a later
 * change of that factor.
 */
#include "engine/render/SpriteFrame.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

SpriteFrame::SpriteFrame(RefPtr<Texture> texture, const Rect& rect, bool rotated, Vec2 offset,
                         Size originalSize)
    : texture_(std::move(texture)),
      rect_(rect),
      rotated_(rotated),
      offset_(offset),
      originalSize_(originalSize) {}

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, const Rect& rect, bool rotated,
                                        Vec2 offset, Size originalSize) {
    if (!texture) {
        ENGINE_LOGE("SpriteFrame: no texture");
        return nullptr;
    }
    // In the texture a rotated frame is as wide as it is tall upright.
    const float w = rotated ? rect.size.height : rect.size.width;
    // A frame of 30x50 upright, stored rotated, covers 50x30 pixels here, so the width test uses
    // 50.
    const float h = rotated ? rect.size.width : rect.size.height;
    // Comparisons with NaN are false, so a rectangle holding one counts as outside; the offset is
    // not compared with anything and needs isfinite below.
    const bool inside = rect.origin.x >= 0 && rect.origin.y >= 0 && w > 0 && h > 0 &&
                        rect.origin.x + w <= static_cast<float>(texture->getPixelsWide()) &&
                        rect.origin.y + h <= static_cast<float>(texture->getPixelsHigh());
    if (!inside || !std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        ENGINE_LOGE("SpriteFrame: rectangle (%g, %g, %g, %g)%s lies outside the %dx%d texture '%s'",
                    static_cast<double>(rect.origin.x), static_cast<double>(rect.origin.y),
                    static_cast<double>(rect.size.width), static_cast<double>(rect.size.height),
                    rotated ? " rotated" : "", texture->getPixelsWide(), texture->getPixelsHigh(),
                    texture->getPath().c_str());
        return nullptr;
    }
    // The negated comparisons also catch NaN. If either side is smaller than the trimmed one, both
    // sides fall back to the rectangle's size.
    if (!(originalSize.width >= rect.size.width) || !(originalSize.height >= rect.size.height)) {
        originalSize = rect.size;
    }
    return RefPtr<SpriteFrame>(
        new SpriteFrame(std::move(texture), rect, rotated, offset, originalSize));
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(RefPtr<Texture> texture) {
    if (!texture) {
        ENGINE_LOGE("SpriteFrame: no texture");
        return nullptr;
    }
    // Read before the pointer is moved away. The rectangle is the texture's own size, so no fit is
    // tested.
    const Size s = texture->getContentSizeInPixels();
    return RefPtr<SpriteFrame>(
        new SpriteFrame(std::move(texture), {0, 0, s.width, s.height}, false, {}, s));
}

Rect SpriteFrame::getRect() const {
    const float f = Texture::getContentScaleFactor();
    return {rect_.origin / f, rect_.size / f};
}

Vec2 SpriteFrame::getOffset() const {
    return offset_ / Texture::getContentScaleFactor();
}

Size SpriteFrame::getOriginalSize() const {
    return originalSize_ / Texture::getContentScaleFactor();
}

void SpriteFrame::getTexCoords(Vec2 (&c)[4]) const {
    const float tw = static_cast<float>(texture_->getPixelsWide());
    const float th = static_cast<float>(texture_->getPixelsHigh());
    const float w = rotated_ ? rect_.size.height : rect_.size.width;
    const float h = rotated_ ? rect_.size.width : rect_.size.height;
    // In a 100x200 texture, an upright 20x40 frame at (10, 50) gives left 0.1, right 0.3, top 0.25
    // and bottom 0.45.
    const float left = rect_.origin.x / tw, right = (rect_.origin.x + w) / tw;
    const float top = rect_.origin.y / th, bottom = (rect_.origin.y + h) / th;
    if (rotated_) {
        // Turned clockwise: the picture's left edge runs along the stored region's top.
        c[0] = {left, top};
        c[1] = {left, bottom};
        c[2] = {right, top};
        c[3] = {right, bottom};
    } else {
        c[0] = {left, bottom};
        c[1] = {right, bottom};
        c[2] = {left, top};
        c[3] = {right, top};
    }
}

}  // namespace engine
