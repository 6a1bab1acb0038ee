#include "engine/render/AnimationFrame.h"

#include <cmath>

namespace engine {

AnimationFrame::AnimationFrame(RefPtr<SpriteFrame> frame, float delayUnits)
    : frame_(std::move(frame)), delayUnits_(delayUnits) {}

RefPtr<AnimationFrame> AnimationFrame::create(RefPtr<SpriteFrame> frame, float delayUnits) {
    if (!frame)
        return nullptr;
    if (!(delayUnits > 0.f) || !std::isfinite(delayUnits))
        delayUnits = 1.f;
    return RefPtr<AnimationFrame>(new AnimationFrame(std::move(frame), delayUnits));
}

}  // namespace engine
