#include "engine/ui/Button.h"

#include "engine/render/Sprite.h"

namespace engine {

RefPtr<Button> Button::create() {
    return RefPtr<Button>(new Button());
}

RefPtr<Button> Button::create(std::string_view normalImage, std::string_view pressedImage,
                              std::string_view disabledImage, TextureResType type) {
    RefPtr<Button> button(new Button());
    button->loadTextures(normalImage, pressedImage, disabledImage, type);
    return button;
}

Button::Button() {
    setTouchEnabled(true);
    setPressedLookEnabled(true);
}

void Button::loadTextures(std::string_view normal, std::string_view pressed,
                          std::string_view disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(std::string_view image, TextureResType type) {
    if (image.empty())
        return;
    RefPtr<Sprite> sprite = loadImage(image, type);
    if (!sprite)
        return;
    normal_ = std::move(sprite);
    normalFile_ = std::string(image);
    setContentSize(normal_->getContentSize());
}

void Button::loadTexturePressed(std::string_view image, TextureResType type) {
    if (image.empty())
        return;
    if (RefPtr<Sprite> sprite = loadImage(image, type))
        pressed_ = std::move(sprite);
    placeImages();
}

void Button::loadTextureDisabled(std::string_view image, TextureResType type) {
    if (image.empty())
        return;
    if (RefPtr<Sprite> sprite = loadImage(image, type))
        disabled_ = std::move(sprite);
    placeImages();
}

void Button::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    placeImages();
}

void Button::placeImages() {
    const Vec2 middle{getContentSize().width / 2, getContentSize().height / 2};
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (!s)
            continue;
        s->setAnchorPoint({0.5f, 0.5f});
        s->setPosition(middle);
    }
    if (title_)
        title_->setPosition(middle);
}

void Button::ensureTitle() {
    if (title_ || titleFont_.empty())
        return;
    title_ = Label::createWithBitmapFont(titleFont_, titleText_, TextHAlignment::Center);
    title_->setColor(titleColor_);
    placeImages();
}

void Button::setTitleBitmapFont(const std::string& fntFile) {
    titleFont_ = fntFile;
    if (title_) {
        title_->setBitmapFontFile(fntFile);
    } else {
        ensureTitle();
    }
}

void Button::setTitleText(std::string_view text) {
    titleText_ = std::string(text);
    if (title_)
        title_->setString(text);
}

std::string Button::getTitleText() const {
    return titleText_;
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_)
        title_->setColor(color);
}

Sprite* Button::getShownImage() const {
    if (!isEnabled() && disabled_)
        return disabled_.get();
    if (isHighlighted() && pressed_)
        return pressed_.get();
    return normal_.get();
}

void Button::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                  Color3B color) {
    drawImage(getShownImage(), renderer, nodeToWorld, opacity, color);
    if (title_ && !titleText_.empty())
        title_->visit(renderer, nodeToWorld, opacity, color);
}

}  // namespace engine
