#include "app/ScreenBackground.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"

engine::RefPtr<ScreenBackground> ScreenBackground::create(std::string_view file) {
    engine::RefPtr<engine::Texture> texture = engine::TextureCache::getInstance()->addImage(file);
    if (!texture)
        return nullptr;
    engine::RefPtr<ScreenBackground> background(new ScreenBackground());
    background->setTexture(std::move(texture));
    background->pictureSize_ = background->getContentSize();
    background->fit();
    return background;
}

void ScreenBackground::setBottomEdge(float y) {
    bottomEdge_ = y;
    fit();
}

void ScreenBackground::fit() {
    const engine::Rect visible = engine::Director::getInstance()->getVisibleRect();
    fittedTo_ = visible;
    if (pictureSize_.width <= 0 || pictureSize_.height <= 0)
        return;
    const float scale = std::max(visible.size.width / pictureSize_.width,
                                 visible.size.height / pictureSize_.height);
    if (!(scale > 0))
        return;
    const engine::Vec2 centre{visible.getMidX(), visible.getMidY()};
    const float pictureTop = centre.y + pictureSize_.height * scale / 2;
    const float pictureBottom = centre.y - pictureSize_.height * scale / 2;
    const float bottom = std::clamp(bottomEdge_, pictureBottom, pictureTop);
    // Texture rows run from the top of the picture down.
    setTextureRect(
        engine::Rect{0, 0, pictureSize_.width, std::max((pictureTop - bottom) / scale, 0.f)});
    setScale(scale);
    setPosition(centre.x, (bottom + pictureTop) / 2);
    // Stretched over a wide screen, the picture is stored larger to stay sharp.
    if (getTexture())
        getTexture()->setDrawScale(scale);
}

void ScreenBackground::visit(engine::Renderer& renderer,
                             const engine::AffineTransform& parentToWorld, uint8_t parentOpacity,
                             engine::Color3B parentColor) {
    const engine::Rect visible = engine::Director::getInstance()->getVisibleRect();
    if (visible != fittedTo_)
        fit();
    engine::Sprite::visit(renderer, parentToWorld, parentOpacity, parentColor);
}
