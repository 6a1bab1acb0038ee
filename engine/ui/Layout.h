#pragma once

#include <string>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

// A plain container widget: a content size, an optional background image (centred, at its own
// size) and optional clipping of its children to its rectangle. Its position is its
// bottom-left corner (anchor 0, 0). It takes no touches unless touch is enabled.
class Layout : public Widget {
  public:
    static RefPtr<Layout> create();

    void setBackGroundImage(std::string_view image, TextureResType type = TextureResType::Local);
    void removeBackGroundImage();
    Sprite* getBackGroundImage() const { return background_.get(); }

    void setContentSize(const Size& size) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               Color3B parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    Layout();

    // Drawn after the children (and outside the clip); a page view's indicator.
    virtual void drawOverlay(Renderer& /*renderer*/, const AffineTransform& /*nodeToWorld*/,
                             uint8_t /*opacity*/, Color3B /*color*/) {}

  private:
    void placeBackground();

    RefPtr<Sprite> background_;
};

}  // namespace engine
