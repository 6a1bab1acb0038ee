#include "engine/ui/TransitionMoveInB.h"

#include "engine/core/Director.h"

namespace engine {

RefPtr<TransitionMoveInB> TransitionMoveInB::create(float duration, RefPtr<Scene> scene) {
    return make<TransitionMoveInB>(duration, std::move(scene));
}

Vec2 TransitionMoveInB::startOffset() const {
    return {0.f, -moveInDistance().height};
}

}  // namespace engine
