#pragma once

#include "engine/ui/TransitionScene.h"

namespace engine {

// The new scene slides in over the old one from the left edge, slowing as it arrives.
class TransitionMoveInL : public TransitionScene {
  public:
    // Null (logged) without a scene.
    static RefPtr<TransitionMoveInL> create(float duration, RefPtr<Scene> scene);

  protected:
    TransitionMoveInL() = default;

    // Where the new scene starts, relative to its final place.
    virtual Vec2 startOffset() const;
    void updateProgress(float t) override;
    // How far a scene must start away to be wholly off screen: the design size, or the
    // visible area where that reaches beyond it.
    static Size moveInDistance();

    template <typename T>
    static RefPtr<T> make(float duration, RefPtr<Scene> scene) {
        RefPtr<T> t(new T());
        if (!t->initWithDuration(duration, std::move(scene)))
            return nullptr;
        t->updateProgress(0.f);
        return t;
    }
};

}  // namespace engine
