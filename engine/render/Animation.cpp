#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<Animation> Animation::create() {
    return RefPtr<Animation>(new Animation());
}

RefPtr<Animation> Animation::create(std::vector<RefPtr<AnimationFrame>> frames, float delayPerUnit,
                                    unsigned int loops) {
    RefPtr<Animation> a = create();
    for (auto& f : frames) {
        if (!f)
            continue;
        a->totalDelayUnits_ += f->getDelayUnits();
        a->frames_.push_back(std::move(f));
    }
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

RefPtr<Animation> Animation::createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit, unsigned int loops) {
    RefPtr<Animation> a = create();
    for (const auto& f : frames)
        a->addSpriteFrame(f, 1.f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(RefPtr<SpriteFrame> frame, float delayUnits) {
    RefPtr<AnimationFrame> f = AnimationFrame::create(std::move(frame), delayUnits);
    if (!f)
        return;
    totalDelayUnits_ += f->getDelayUnits();
    frames_.push_back(std::move(f));
}

void Animation::setDelayPerUnit(float seconds) {
    delayPerUnit_ = seconds > 0.f && std::isfinite(seconds) ? seconds : 0.f;
}

void Animation::setLoops(unsigned int loops) {
    loops_ = std::clamp(loops, 1u, kMaxLoops);
}

RefPtr<Animation> Animation::clone() const {
    RefPtr<Animation> a = create(frames_, delayPerUnit_, loops_);
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

RefPtr<Animation> Animation::reversed() const {
    std::vector<RefPtr<AnimationFrame>> frames(frames_.rbegin(), frames_.rend());
    RefPtr<Animation> a = create(std::move(frames), delayPerUnit_, loops_);
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

}  // namespace engine
