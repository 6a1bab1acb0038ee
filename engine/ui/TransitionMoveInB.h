#pragma once

#include "engine/ui/TransitionMoveInL.h"

namespace engine {

// The new scene slides in over the old one from the bottom edge, slowing as it arrives.
class TransitionMoveInB : public TransitionMoveInL {
  public:
    // Null (logged) without a scene.
    static RefPtr<TransitionMoveInB> create(float duration, RefPtr<Scene> scene);

  protected:
    TransitionMoveInB() = default;
    friend class TransitionMoveInL;

    Vec2 startOffset() const override;
};

}  // namespace engine
