#include "engine/ui/PageViewIndicator.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<PageViewIndicator> PageViewIndicator::create() {
    return RefPtr<PageViewIndicator>(new PageViewIndicator());
}

PageViewIndicator::PageViewIndicator() {
    setAnchorPoint({0.5f, 0.5f});
    resize();
}

void PageViewIndicator::setPageCount(int count) {
    count_ = std::max(0, count);
    resize();
}

void PageViewIndicator::setSpaceBetweenIndexNodes(float space) {
    space_ = std::max(0.f, space);
    resize();
}

void PageViewIndicator::setIndexNodesRadius(float radius) {
    radius_ = std::max(0.f, radius);
    resize();
}

void PageViewIndicator::resize() {
    const float width = count_ > 0 ? static_cast<float>(count_ - 1) * space_ + 2 * radius_ : 0.f;
    setContentSize({width, 2 * radius_});
}

Vec2 PageViewIndicator::getIndexNodeCentre(int index) const {
    return {radius_ + static_cast<float>(index) * space_, radius_};
}

void PageViewIndicator::draw(Renderer& renderer, const AffineTransform& nodeToWorld,
                             uint8_t opacity, Color3B /*color*/) {
    if (count_ <= 1 || opacity == 0)
        return;
    // The dots are circles in world space; a scaled indicator scales their spacing and size.
    const float scale = nodeToWorld.apply(Vec2{1, 0}).distance(nodeToWorld.apply(Vec2{0, 0}));
    for (int i = 0; i < count_; ++i) {
        Color4B c = i == selected_ ? selectedColor_ : color_;
        c.a = static_cast<uint8_t>(unsigned(c.a) * opacity / 255);
        renderer.drawSolidCircle(nodeToWorld.apply(getIndexNodeCentre(i)), radius_ * scale, c,
                                 getGlobalZOrder());
    }
}

}  // namespace engine
