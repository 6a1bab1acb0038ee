#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/AnimationFrame.h"

namespace engine {

// A frame animation: pictures each shown for its delay units × the delay per unit (seconds),
// played `loops` times, optionally putting the sprite's original picture back at the end.
// Played by the Animate action; shared, so change it only before it plays.
class Animation : public Ref {
  public:
    // Longer runs than this are almost certainly a damaged file; use RepeatForever instead.
    static constexpr unsigned int kMaxLoops = 1000000;

    static RefPtr<Animation> create();
    static RefPtr<Animation> create(std::vector<RefPtr<AnimationFrame>> frames, float delayPerUnit,
                                    unsigned int loops = 1);
    // Each frame one unit long.
    static RefPtr<Animation> createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit, unsigned int loops = 1);

    void addSpriteFrame(RefPtr<SpriteFrame> frame, float delayUnits = 1.f);
    const std::vector<RefPtr<AnimationFrame>>& getFrames() const { return frames_; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }

    // Seconds per delay unit; not positive counts as 0 (every frame at once).
    void setDelayPerUnit(float seconds);
    float getDelayPerUnit() const { return delayPerUnit_; }
    // Seconds of one loop.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }

    // At least 1, at most kMaxLoops.
    void setLoops(unsigned int loops);
    unsigned int getLoops() const { return loops_; }

    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    RefPtr<Animation> clone() const;
    // The same frames and delays in the opposite order.
    RefPtr<Animation> reversed() const;

  private:
    Animation() = default;

    std::vector<RefPtr<AnimationFrame>> frames_;
    float totalDelayUnits_ = 0.f;
    float delayPerUnit_ = 0.f;
    unsigned int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
