#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Sprite;

// Plays a frame animation on a Sprite: each frame shows for its delay, the whole runs the
// animation's loops, and when the animation asks, the sprite's picture from before the start
// comes back when the action ends or is stopped. The first frame shows from the start.
// On a node that is not a Sprite it does nothing (logged once).
class Animate : public ActionInterval {
  public:
    // Null (logged) without an animation. The animation is shared, not copied.
    static RefPtr<Animate> create(RefPtr<Animation> animation);

    Animation* getAnimation() const { return animation_.get(); }
    // The frame shown now, or -1 before the start.
    int getCurrentFrameIndex() const { return currentFrame_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // The frames in the opposite order, same delays, loops and restoring.
    RefPtr<Action> reverse() const override;

  private:
    explicit Animate(RefPtr<Animation> animation);
    void show(int index);

    RefPtr<Animation> animation_;
    // Where each frame starts, as a fraction of one loop.
    std::vector<double> starts_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> originalFrame_;
    int currentFrame_ = -1;
};

}  // namespace engine
