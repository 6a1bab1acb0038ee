#include "engine/ui/PressedLook.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

bool PressedLook::step(float dt) {
    if (held_)
        amount_ = std::min(1.f, amount_ + dt / kPressSeconds);
    else
        amount_ = std::max(0.f, amount_ - dt / kReleaseSeconds);
    return animating();
}

AffineTransform PressedLook::transformFor(const Node& node,
                                          const AffineTransform& parentToWorld) const {
    if (amount_ <= 0.f)
        return parentToWorld;
    // Ease out: most of the travel comes at once, so even a quick tap shows.
    const float t = 1.f - (1.f - amount_) * (1.f - amount_);
    const float s = 1.f + (kHeldScale - 1.f) * t;
    const Size& size = node.getContentSize();
    const Vec2 middle = node.getNodeToParentTransform().apply({size.width / 2, size.height / 2});
    return parentToWorld * AffineTransform::translation(middle.x, middle.y) *
           AffineTransform::scaling(s, s) * AffineTransform::translation(-middle.x, -middle.y);
}

Color3B PressedLook::tint(Color3B color) const {
    if (amount_ <= 0.f)
        return color;
    const float t = 1.f - (1.f - amount_) * (1.f - amount_);
    const float k = 1.f + (kHeldBrightness - 1.f) * t;
    auto scale = [k](uint8_t c) { return static_cast<uint8_t>(static_cast<float>(c) * k + 0.5f); };
    return {scale(color.r), scale(color.g), scale(color.b)};
}

}  // namespace engine
