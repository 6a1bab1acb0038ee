#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

RefPtr<LoadingBar> LoadingBar::create() {
    return RefPtr<LoadingBar>(new LoadingBar());
}

RefPtr<LoadingBar> LoadingBar::create(std::string_view image, float percent) {
    return create(image, TextureResType::Local, percent);
}

RefPtr<LoadingBar> LoadingBar::create(std::string_view image, TextureResType type, float percent) {
    RefPtr<LoadingBar> bar = create();
    bar->loadTexture(image, type);
    bar->setPercent(percent);
    return bar;
}

LoadingBar::LoadingBar() = default;

void LoadingBar::loadTexture(std::string_view image, TextureResType type) {
    RefPtr<Sprite> sprite = loadImage(image, type);
    if (!sprite)
        return;
    image_ = std::move(sprite);
    setContentSize(image_->getContentSize());
}

void LoadingBar::setPercent(float percent) {
    if (std::isnan(percent))
        percent = 0.f;
    percent_ = std::clamp(percent, 0.f, 100.f);
}

Rect LoadingBar::getFilledRect() const {
    const Size& s = getContentSize();
    const float w = s.width * percent_ / 100.f;
    const float x = direction_ == Direction::Left ? 0.f : s.width - w;
    return {x, 0.f, w, s.height};
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                      Color3B color) {
    if (!image_ || !image_->getTexture() || percent_ <= 0.f)
        return;
    // The image's quad in bar space (its trimmed rectangle within the whole), cut at the
    // filled edge; texture coordinates follow the cut, so the picture does not squeeze.
    Vec2 pos[4], uv[4];
    image_->getQuad(pos, uv);
    const Size& s = getContentSize();
    const Vec2 shift{s.width / 2 - image_->getContentSize().width / 2,
                     s.height / 2 - image_->getContentSize().height / 2};
    for (Vec2& p : pos)
        p += shift;
    const Rect fill = getFilledRect();
    const float x0 = pos[0].x, x1 = pos[1].x;
    if (x1 <= x0)
        return;
    const float a = std::clamp((fill.getMinX() - x0) / (x1 - x0), 0.f, 1.f);
    const float b = std::clamp((fill.getMaxX() - x0) / (x1 - x0), 0.f, 1.f);
    if (b <= a)
        return;
    auto lerp = [](Vec2 p, Vec2 q, float t) { return p + (q - p) * t; };
    const Color4B tint(color, opacity);
    const Vertex quad[4] = {
        {nodeToWorld.apply(lerp(pos[0], pos[1], a)), tint, lerp(uv[0], uv[1], a)},
        {nodeToWorld.apply(lerp(pos[0], pos[1], b)), tint, lerp(uv[0], uv[1], b)},
        {nodeToWorld.apply(lerp(pos[2], pos[3], a)), tint, lerp(uv[2], uv[3], a)},
        {nodeToWorld.apply(lerp(pos[2], pos[3], b)), tint, lerp(uv[2], uv[3], b)},
    };
    renderer.drawQuad(image_->getTexture(), image_->getBlendMode(), quad, getGlobalZOrder());
}

}  // namespace engine
