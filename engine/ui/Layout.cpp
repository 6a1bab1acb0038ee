#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

RefPtr<Layout> Layout::create() {
    return RefPtr<Layout>(new Layout());
}

Layout::Layout() {
    setAnchorPoint({0.f, 0.f});
}

void Layout::setBackGroundImage(std::string_view image, TextureResType type) {
    RefPtr<Sprite> sprite = loadImage(image, type);
    if (!sprite)
        return;
    background_ = std::move(sprite);
    placeBackground();
}

void Layout::removeBackGroundImage() {
    background_.reset();
}

void Layout::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    placeBackground();
}

void Layout::placeBackground() {
    if (!background_)
        return;
    background_->setAnchorPoint({0.5f, 0.5f});
    background_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                   Color3B parentColor) {
    if (!isVisible())
        return;
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    const Size& s = getContentSize();
    const float z = getGlobalZOrder();
    if (isClippingEnabled())
        renderer.pushClipRect(world.apply(Rect(0, 0, s.width, s.height)), z);
    Widget::visit(renderer, parentToWorld, parentOpacity, parentColor);
    if (isClippingEnabled())
        renderer.popClipRect(z);
    const auto opacity = static_cast<uint8_t>(unsigned(getOpacity()) * parentOpacity / 255);
    drawOverlay(renderer, world, opacity, parentColor);
}

void Layout::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                  Color3B color) {
    drawImage(background_.get(), renderer, nodeToWorld, opacity, color);
}

}  // namespace engine
