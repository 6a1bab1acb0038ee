/*
 * Turns a texture, a part of one or a sprite frame into a single quad for the renderer. Textures
 * and texture rectangles are wrapped in a SpriteFrame, so each new picture goes through
 * setSpriteFrame(RefPtr), which sets the texture, the frame and the content size together. draw()
 * asks getQuad() for corners and texture coordinates in node space, then moves the corners to
 * world space. Without a frame, a plain rectangle stands in, drawn with a null texture.
 */
#include "engine/render/Sprite.h"

#include <utility>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>(new Sprite());
}

RefPtr<Sprite> Sprite::create(std::string_view file) {
    RefPtr<Texture> texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        return nullptr;
    return createWithTexture(std::move(texture));
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture) {
    if (!texture)
        return nullptr;
    RefPtr<Sprite> s = create();
    s->setTexture(std::move(texture));
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture, const Rect& rect) {
    RefPtr<Sprite> s = createWithTexture(std::move(texture));
    // The rectangle can only be cut once the texture is set; if no frame can be made from it, the
    // sprite keeps showing the whole texture.
    if (s)
        s->setTextureRect(rect);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(RefPtr<SpriteFrame> frame) {
    if (!frame)
        return nullptr;
    RefPtr<Sprite> s = create();
    s->setSpriteFrame(std::move(frame));
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(std::string_view name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

void Sprite::setTexture(RefPtr<Texture> texture) {
    if (!texture) {
        texture_ = nullptr;
        frame_ = nullptr;
        setContentSize({});
        return;
    }
    setSpriteFrame(SpriteFrame::createWithTexture(std::move(texture)));
}

bool Sprite::setTexture(std::string_view file) {
    RefPtr<Texture> texture = TextureCache::getInstance()->addImage(file);
    // Must return before the other overload is called, since a null texture there would clear the
    // current picture.
    if (!texture)
        return false;
    setTexture(std::move(texture));
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    if (!texture_) {
        // The origin is dropped, as there is no texture for it to point into.
        untexturedRect_ = {0, 0, rect.size.width, rect.size.height};
        setContentSize(rect.size);
        return;
    }
    const float f = Texture::getContentScaleFactor();
    // Frames are created in pixels: with a scale factor of 2, a 10 × 20 rectangle becomes 20 × 40.
    // Passing that size as the original too, with no offset, makes the frame untrimmed.
    const Rect pixels{rect.origin * f, rect.size * f};
    if (RefPtr<SpriteFrame> frame = SpriteFrame::create(texture_, pixels, false, {}, pixels.size)) {
        setSpriteFrame(std::move(frame));
    }
}

Rect Sprite::getTextureRect() const {
    return frame_ ? frame_->getRect() : untexturedRect_;
}

void Sprite::setSpriteFrame(RefPtr<SpriteFrame> frame) {
    if (!frame)
        return;
    // Read before the move below, which leaves `frame` empty.
    texture_ = frame->getTexture();
    frame_ = std::move(frame);
    setContentSize(frame_->getOriginalSize());
}

bool Sprite::setSpriteFrame(std::string_view name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame)
        return false;
    setSpriteFrame(RefPtr<SpriteFrame>(frame));
    return true;
}

void Sprite::getQuad(Vec2 (&p)[4], Vec2 (&t)[4]) const {
    if (!frame_) {
        const Size s = untexturedRect_.size;
        p[0] = {0, 0};
        p[1] = {s.width, 0};
        p[2] = {0, s.height};
        p[3] = {s.width, s.height};
        for (Vec2& c : t)
            c = {};
        return;
    }
    const Size original = frame_->getOriginalSize();
    const Size trimmed = frame_->getRect().size;
    const Vec2 offset = frame_->getOffset();
    // A flip mirrors the trimmed picture's place within the original as well as the picture.
    const float x0 = (original.width - trimmed.width) / 2 + (flippedX_ ? -offset.x : offset.x);
    // With original height 100, trimmed height 60 and offset 5, the picture spans 25 to 85;
    // flipped it spans 15 to 75, its mirror image about 50.
    const float y0 = (original.height - trimmed.height) / 2 + (flippedY_ ? -offset.y : offset.y);
    p[0] = {x0, y0};
    p[1] = {x0 + trimmed.width, y0};
    p[2] = {x0, y0 + trimmed.height};
    p[3] = {x0 + trimmed.width, y0 + trimmed.height};
    frame_->getTexCoords(t);
    // Only texture coordinates are swapped, so the corners keep their order; with both flips each
    // corner takes the diagonally opposite coordinate.
    if (flippedX_) {
        std::swap(t[0], t[1]);
        std::swap(t[2], t[3]);
    }
    if (flippedY_) {
        std::swap(t[0], t[2]);
        std::swap(t[1], t[3]);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                  Color3B color) {
    // BlendMode::None overwrites the target even at zero opacity, so it must still be drawn.
    if (opacity == 0 && blend_ != BlendMode::None)
        return;
    if (!frame_ && (untexturedRect_.size.width <= 0 || untexturedRect_.size.height <= 0))
        return;
    Vec2 p[4], t[4];
    getQuad(p, t);
    const Color4B c(color, opacity);
    const Vertex quad[4] = {{nodeToWorld.apply(p[0]), c, t[0]},
                            {nodeToWorld.apply(p[1]), c, t[1]},
                            {nodeToWorld.apply(p[2]), c, t[2]},
                            {nodeToWorld.apply(p[3]), c, t[3]}};
    renderer.drawQuad(texture_.get(), blend_, quad, getGlobalZOrder());
}

}  // namespace engine
