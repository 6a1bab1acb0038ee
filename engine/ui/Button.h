#pragma once

#include <string>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace engine {

// A push button drawn from an image, with optional pressed and disabled images. Its content
// size is the normal image's; the anchor is the middle. Touches are on and swallowed unless
// changed; the click listener runs when a touch begins and ends on the button.
//
// While pressed the button is drawn a little smaller and darker (PressedLook), over the pressed
// image if it has one; without one the normal image stays. An image that cannot be loaded
// is logged and the previous one (or none) stays, so the button keeps working.
class Button : public Widget {
  public:
    static RefPtr<Button> create();
    static RefPtr<Button> create(std::string_view normalImage, std::string_view pressedImage = {},
                                 std::string_view disabledImage = {},
                                 TextureResType type = TextureResType::Local);

    void loadTextures(std::string_view normal, std::string_view pressed, std::string_view disabled,
                      TextureResType type = TextureResType::Local);
    // Also sets the content size to the new image's.
    void loadTextureNormal(std::string_view image, TextureResType type = TextureResType::Local);
    void loadTexturePressed(std::string_view image, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(std::string_view image, TextureResType type = TextureResType::Local);
    const std::string& getNormalImage() const { return normalFile_; }

    // A title in a bitmap font, centred on the button. The text shows once a font is set.
    void setTitleBitmapFont(const std::string& fntFile);
    void setTitleText(std::string_view text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Label* getTitleLabel() const { return title_.get(); }

    // The image shown now: disabled, pressed or normal.
    Sprite* getShownImage() const;

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    Button();

  private:
    void placeImages();
    void ensureTitle();

    RefPtr<Sprite> normal_;
    RefPtr<Sprite> pressed_;
    RefPtr<Sprite> disabled_;
    std::string normalFile_;
    RefPtr<Label> title_;
    std::string titleFont_;
    std::string titleText_;
    Color3B titleColor_ = Color3B::WHITE;
};

}  // namespace engine
