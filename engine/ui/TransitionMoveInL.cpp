#include "engine/ui/TransitionMoveInL.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace engine {

RefPtr<TransitionMoveInL> TransitionMoveInL::create(float duration, RefPtr<Scene> scene) {
    return make<TransitionMoveInL>(duration, std::move(scene));
}

Size TransitionMoveInL::moveInDistance() {
    const Director* d = Director::getInstance();
    const Size win = d->getWinSize();
    const Size visible = d->getVisibleSize();
    return {std::max(win.width, visible.width), std::max(win.height, visible.height)};
}

Vec2 TransitionMoveInL::startOffset() const {
    return {-moveInDistance().width, 0.f};
}

void TransitionMoveInL::updateProgress(float t) {
    const float u = 1.f - t;
    const float eased = 1.f - u * u;
    getInScene()->setPosition(startOffset() * (1.f - eased));
}

}  // namespace engine
