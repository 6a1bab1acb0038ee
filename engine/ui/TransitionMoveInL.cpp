#include "engine/ui/TransitionMoveInL.h"

#include "engine/core/Director.h"

namespace engine {

RefPtr<TransitionMoveInL> TransitionMoveInL::create(float duration, RefPtr<Scene> scene) {
    return make<TransitionMoveInL>(duration, std::move(scene));
}

Vec2 TransitionMoveInL::startOffset() const {
    return {-Director::getInstance()->getWinSize().width, 0.f};
}

void TransitionMoveInL::updateProgress(float t) {
    const float u = 1.f - t;
    const float eased = 1.f - u * u;
    getInScene()->setPosition(startOffset() * (1.f - eased));
}

}  // namespace engine
