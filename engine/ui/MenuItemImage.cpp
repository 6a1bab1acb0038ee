#include "engine/ui/MenuItemImage.h"

#include "engine/render/Sprite.h"

namespace engine {

RefPtr<MenuItemImage> MenuItemImage::create(std::string_view normalImage,
                                            std::string_view selectedImage, Callback callback) {
    return create(normalImage, selectedImage, {}, std::move(callback));
}

RefPtr<MenuItemImage> MenuItemImage::create(std::string_view normalImage,
                                            std::string_view selectedImage,
                                            std::string_view disabledImage, Callback callback) {
    RefPtr<MenuItemImage> item(new MenuItemImage());
    item->setNormalImage(normalImage);
    item->setSelectedImage(selectedImage);
    item->setDisabledImage(disabledImage);
    item->setCallback(std::move(callback));
    return item;
}

MenuItemImage::MenuItemImage() = default;

RefPtr<Sprite> MenuItemImage::load(std::string_view image) {
    if (image.empty())
        return nullptr;
    return Sprite::create(image);
}

void MenuItemImage::place(Sprite* image) const {
    if (!image)
        return;
    // Images of another size than the normal one are centred on it.
    image->setAnchorPoint({0.5f, 0.5f});
    image->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void MenuItemImage::setNormalImage(std::string_view image) {
    RefPtr<Sprite> sprite = load(image);
    if (!sprite)
        return;
    normal_ = std::move(sprite);
    setContentSize(normal_->getContentSize());
    for (Sprite* s : {normal_.get(), selected_.get(), disabled_.get()})
        place(s);
}

void MenuItemImage::setSelectedImage(std::string_view image) {
    if (RefPtr<Sprite> sprite = load(image)) {
        selected_ = std::move(sprite);
        place(selected_.get());
    }
}

void MenuItemImage::setDisabledImage(std::string_view image) {
    if (RefPtr<Sprite> sprite = load(image)) {
        disabled_ = std::move(sprite);
        place(disabled_.get());
    }
}

Sprite* MenuItemImage::getShownImage() const {
    if (!isEnabled() && disabled_)
        return disabled_.get();
    if (isSelected() && selected_)
        return selected_.get();
    return normal_.get();
}

void MenuItemImage::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                         Color3B color) {
    if (Sprite* image = getShownImage())
        image->visit(renderer, nodeToWorld, opacity, color);
}

}  // namespace engine
