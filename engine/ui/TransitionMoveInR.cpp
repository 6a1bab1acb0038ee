#include "engine/ui/TransitionMoveInR.h"

#include "engine/core/Director.h"

namespace engine {

RefPtr<TransitionMoveInR> TransitionMoveInR::create(float duration, RefPtr<Scene> scene) {
    return make<TransitionMoveInR>(duration, std::move(scene));
}

Vec2 TransitionMoveInR::startOffset() const {
    return {moveInDistance().width, 0.f};
}

}  // namespace engine
