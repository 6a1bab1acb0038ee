#include "engine/ui/TransitionPageTurn.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr float kShadowWidth = 60.f;

void drawGradient(Renderer& renderer, const AffineTransform& world, const Rect& r, Color4B left,
                  Color4B right) {
    if (r.size.width <= 0.f || r.size.height <= 0.f)
        return;
    const Vertex quad[4] = {
        {world.apply({r.getMinX(), r.getMinY()}), left, {0, 0}},
        {world.apply({r.getMaxX(), r.getMinY()}), right, {1, 0}},
        {world.apply({r.getMinX(), r.getMaxY()}), left, {0, 1}},
        {world.apply({r.getMaxX(), r.getMaxY()}), right, {1, 1}},
    };
    renderer.drawQuad(nullptr, BlendMode::Normal, quad, 0.f);
}

Rect worldRect(const AffineTransform& world, const Rect& r) {
    return world.apply(r);
}

// The x range the page spans: the design width, or the visible area where that is wider.
void pageSpan(float& left, float& right) {
    const Director* d = Director::getInstance();
    const Rect visible = d->getVisibleRect();
    left = std::min(0.f, visible.getMinX());
    right = std::max(d->getWinSize().width, visible.getMaxX());
}

}  // namespace

RefPtr<TransitionPageTurn> TransitionPageTurn::create(float duration, RefPtr<Scene> scene,
                                                      bool backwards) {
    RefPtr<TransitionPageTurn> t(new TransitionPageTurn());
    if (!t->initWithDuration(duration, std::move(scene)))
        return nullptr;
    t->backwards_ = backwards;
    return t;
}

void TransitionPageTurn::updateProgress(float t) {
    t_ = t;
}

float TransitionPageTurn::getFoldX() const {
    // Slow at both ends, like a hand lifting and laying down a page.
    const float eased = t_ * t_ * (3.f - 2.f * t_);
    const float turned = backwards_ ? 1.f - eased : eased;
    float left = 0, right = 0;
    pageSpan(left, right);
    return left + (right - left) * (1.f - turned);
}

void TransitionPageTurn::drawScenes(Renderer& renderer, const AffineTransform& world,
                                    uint8_t opacity, Color3B color) {
    // Forwards the old scene is the page; backwards the new one is, coming back.
    Scene* page = backwards_ ? getInScene() : getOutScene();
    Scene* under = backwards_ ? getOutScene() : getInScene();
    const Size s = Director::getInstance()->getWinSize();
    float left = 0, right = 0;
    pageSpan(left, right);
    const float width = right - left;
    const float fold = getFoldX();
    const float flapStart =
        std::max(left, 2.f * fold - right);  // the back covers [flapStart, fold]
    // Reach beyond the design rectangle so letterboxed edges are covered too.
    const float below = -s.height, tall = 3.f * s.height;

    visitScene(under, renderer, world, opacity, color);
    if (!page)
        return;
    // The page casts a shadow onto what it uncovers.
    drawGradient(renderer, world, Rect(fold, below, std::min(kShadowWidth, right - fold), tall),
                 Color4B(0, 0, 0, 110), Color4B(0, 0, 0, 0));

    // Front of the page, left of the crease.
    renderer.pushClipRect(worldRect(world, Rect(left - width, below, fold - left + width, tall)),
                          0.f);
    visitScene(page, renderer, world, opacity, color);
    renderer.popClipRect(0.f);

    // Back of the page: the picture mirrored about the crease, seen through paper.
    const Rect flap(flapStart, below, fold - flapStart, tall);
    if (flap.size.width <= 0.f)
        return;
    const AffineTransform mirror =
        world * AffineTransform::translation(2.f * fold, 0.f) * AffineTransform::scaling(-1.f, 1.f);
    renderer.pushClipRect(worldRect(world, flap), 0.f);
    visitScene(page, renderer, mirror, opacity, color);
    renderer.popClipRect(0.f);
    drawGradient(renderer, world, flap, Color4B(250, 248, 240, 235), Color4B(200, 196, 188, 235));
    // Darker along the crease where the paper bends.
    const float crease = std::min(kShadowWidth / 2, flap.size.width);
    drawGradient(renderer, world, Rect(fold - crease, below, crease, tall), Color4B(0, 0, 0, 0),
                 Color4B(0, 0, 0, 90));
}

}  // namespace engine
