#pragma once

#include <string>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

// A progress bar: the part of its image from one end up to `percent` of its width is shown,
// the rest is not. The content size is the whole image's, so the bar does not move as it
// fills. Percent is clamped to 0..100.
class LoadingBar : public Widget {
  public:
    enum class Direction { Left, Right };  // the end it fills from

    static RefPtr<LoadingBar> create();
    static RefPtr<LoadingBar> create(std::string_view image, float percent = 0.f);
    static RefPtr<LoadingBar> create(std::string_view image, TextureResType type,
                                     float percent = 0.f);

    // Keeps the previous image (and logs) when the new one cannot be loaded.
    void loadTexture(std::string_view image, TextureResType type = TextureResType::Local);
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    // The filled part in node space, design units (empty at 0 %).
    Rect getFilledRect() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    LoadingBar();

  private:
    RefPtr<Sprite> image_;
    float percent_ = 0.f;
    Direction direction_ = Direction::Left;
};

}  // namespace engine
