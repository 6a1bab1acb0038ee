#pragma once

#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace engine {

// A menu item drawn from image files: the normal image, the selected one while pressed, and
// an optional disabled one (the normal image stands in for a missing one). Its content size
// is the normal image's. An image that cannot be loaded is logged; without a normal image
// the item has no size and cannot be tapped, but the screen still builds.
class MenuItemImage : public MenuItem {
  public:
    static RefPtr<MenuItemImage> create(std::string_view normalImage,
                                        std::string_view selectedImage, Callback callback = {});
    static RefPtr<MenuItemImage> create(std::string_view normalImage,
                                        std::string_view selectedImage,
                                        std::string_view disabledImage, Callback callback);

    void setNormalImage(std::string_view image);
    void setSelectedImage(std::string_view image);
    void setDisabledImage(std::string_view image);
    // The image shown now.
    Sprite* getShownImage() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    MenuItemImage();

  private:
    static RefPtr<Sprite> load(std::string_view image);
    void place(Sprite* image) const;

    RefPtr<Sprite> normal_;
    RefPtr<Sprite> selected_;
    RefPtr<Sprite> disabled_;
};

}  // namespace engine
