#pragma once

#include <string_view>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace engine {

// A node that draws one picture: a whole texture or a sprite frame, with the node's
// transform, colour and opacity. Its content size is the picture's original (untrimmed) size
// in design units, and its anchor is the centre unless changed, so a trimmed frame sits
// exactly where its untrimmed twin would.
class Sprite : public Node {
  public:
    // An empty sprite; it draws nothing until given a texture or frame, or, given only a
    // texture rectangle, a rectangle in its colour.
    static RefPtr<Sprite> create();
    // An image file through the texture cache. Null, with one log line, when it cannot load.
    static RefPtr<Sprite> create(std::string_view file);
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture);
    // `rect` in design units, within the texture.
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture, const Rect& rect);
    static RefPtr<Sprite> createWithSpriteFrame(RefPtr<SpriteFrame> frame);
    // A frame from the sprite-frame cache. Null, with one log line, when there is none.
    static RefPtr<Sprite> createWithSpriteFrameName(std::string_view name);

    // Shows the whole texture (null: shows nothing).
    void setTexture(RefPtr<Texture> texture);
    // The texture cache's image for `file`; keeps the current picture when it cannot load.
    bool setTexture(std::string_view file);
    Texture* getTexture() const { return texture_.get(); }
    // A part of the current texture, upright, in design units; the content size follows.
    void setTextureRect(const Rect& rect);
    // Design units of the current frame.
    Rect getTextureRect() const;

    void setSpriteFrame(RefPtr<SpriteFrame> frame);
    // From the sprite-frame cache; keeps the current frame (and logs) when there is none.
    bool setSpriteFrame(std::string_view name);
    // The picture shown now (also when set from a texture); null when empty.
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }

    // Mirrors the picture about its vertical (x) or horizontal (y) centre line.
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // The four corners of the drawn quad in node space (bottom-left, bottom-right, top-left,
    // top-right) and their texture coordinates, after trimming offsets and flips.
    void getQuad(Vec2 (&positions)[4], Vec2 (&texCoords)[4]) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    Sprite();

  private:
    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    // Used only when there is no texture: a plain rectangle, design units.
    Rect untexturedRect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
