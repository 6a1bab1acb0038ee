#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// One picture of a frame animation and how long it shows, in delay units (the animation's
// delay per unit converts them to seconds).
class AnimationFrame : public Ref {
  public:
    // Null without a frame; delay units that are not positive count as 1.
    static RefPtr<AnimationFrame> create(RefPtr<SpriteFrame> frame, float delayUnits);

    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    float getDelayUnits() const { return delayUnits_; }

  private:
    AnimationFrame(RefPtr<SpriteFrame> frame, float delayUnits);

    RefPtr<SpriteFrame> frame_;
    float delayUnits_;
};

}  // namespace engine
