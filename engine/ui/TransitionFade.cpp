#include "engine/ui/TransitionFade.h"

#include <cmath>
#include <limits>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<TransitionFade> TransitionFade::create(float duration, RefPtr<Scene> scene) {
    return create(duration, std::move(scene), Color3B::BLACK);
}

RefPtr<TransitionFade> TransitionFade::create(float duration, RefPtr<Scene> scene,
                                              const Color3B& color) {
    RefPtr<TransitionFade> t(new TransitionFade());
    if (!t->initWithDuration(duration, std::move(scene)))
        return nullptr;
    t->color_ = color;
    return t;
}

void TransitionFade::updateProgress(float t) {
    t_ = t;
}

uint8_t TransitionFade::getCoverAlpha() const {
    const float cover = t_ < 0.5f ? t_ * 2.f : (1.f - t_) * 2.f;
    return static_cast<uint8_t>(std::lround(std::clamp(cover, 0.f, 1.f) * 255.f));
}

void TransitionFade::drawScenes(Renderer& renderer, const AffineTransform& parentToWorld,
                                uint8_t opacity, Color3B color) {
    visitScene(t_ < 0.5f ? getOutScene() : getInScene(), renderer, parentToWorld, opacity, color);
    const uint8_t alpha = getCoverAlpha();
    if (alpha == 0)
        return;
    // Over everything, whatever global z the scenes' nodes use; a margin covers any letterbox.
    const Size s = Director::getInstance()->getWinSize();
    const Color4B c(color_, alpha);
    const Vertex quad[4] = {
        {parentToWorld.apply({-s.width, -s.height}), c, {0, 0}},
        {parentToWorld.apply({2 * s.width, -s.height}), c, {1, 0}},
        {parentToWorld.apply({-s.width, 2 * s.height}), c, {0, 1}},
        {parentToWorld.apply({2 * s.width, 2 * s.height}), c, {1, 1}},
    };
    renderer.drawQuad(nullptr, BlendMode::Normal, quad, std::numeric_limits<float>::max());
}

}  // namespace engine
