#pragma once

#include "engine/ui/TransitionMoveInL.h"

namespace engine {

// The new scene slides in over the old one from the right edge, slowing as it arrives.
class TransitionMoveInR : public TransitionMoveInL {
  public:
    // Null (logged) without a scene.
    static RefPtr<TransitionMoveInR> create(float duration, RefPtr<Scene> scene);

  protected:
    TransitionMoveInR() = default;
    friend class TransitionMoveInL;

    Vec2 startOffset() const override;
};

}  // namespace engine
