/*
 * Converts progress over all loops into a frame index and changes the sprite's picture only when
 * that index changes. The constructor works out once where each frame starts within a loop,
 * update() searches that table, and show() applies the result. The picture found at the start is
 * kept so that stop() can put it back.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
// Frame boundaries land on tick boundaries (0.1 s = 6 ticks); absorb the rounding of t.
constexpr double kBoundarySlack = 1e-5;
}  // namespace

// Reads the animation before moving it into the member, and needs it non-null, which create()
// checks.
Animate::Animate(RefPtr<Animation> animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(animation->getLoops())),
      animation_(std::move(animation)) {
    const float total = animation_->getTotalDelayUnits();
    double acc = 0;
    for (const auto& f : animation_->getFrames()) {
        // Delays of 1, 2 and 1 units give starts 0, 0.25 and 0.75. With no total delay every start
        // is 0, and update() shows the last frame.
        starts_.push_back(total > 0 ? acc / total : 0.0);
        acc += f->getDelayUnits();
    }
}

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    if (!animation) {
        ENGINE_LOGE("Animate: no animation");
        return nullptr;
    }
    return RefPtr<Animate>(new Animate(std::move(animation)));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // Forgets the index of an earlier run, or show(0) would take the first frame as already shown.
    currentFrame_ = -1;
    originalFrame_ = nullptr;
    if (!sprite_) {
        ENGINE_LOGW("Animate: target \"%s\" is not a sprite; nothing to animate",
                    target ? target->getName().c_str() : "");
        return;
    }
    originalFrame_ = sprite_->getSpriteFrame();
    show(0);
}

void Animate::show(int index) {
    if (!sprite_ || index == currentFrame_)
        return;
    const auto& frames = animation_->getFrames();
    if (index < 0 || static_cast<size_t>(index) >= frames.size())
        return;
    sprite_->setSpriteFrame(frames[static_cast<size_t>(index)]->getSpriteFrame());
    currentFrame_ = index;
}

void Animate::update(float t) {
    if (!sprite_ || starts_.empty())
        return;
    const unsigned int loops = animation_->getLoops();
    // With 2 loops and starts 0, 0.25, 0.75, t = 0.7 gives position 1.4: loop 1, 0.4 into it, so
    // frame 1. At t = 1 the loop is held at 1 rather than 2, which leaves the last frame showing
    // instead of the first.
    const double position = static_cast<double>(t) * loops;
    const double loop =
        std::min(std::floor(position + kBoundarySlack), static_cast<double>(loops - 1));
    // The slack can round a position just short of a boundary up into the next loop, making the
    // difference slightly negative.
    const double within = std::max(0.0, position - loop);
    // The last frame whose start has been reached.
    auto next = std::upper_bound(starts_.begin(), starts_.end(), within + kBoundarySlack);
    show(std::max(0, static_cast<int>(next - starts_.begin()) - 1));
}

void Animate::stop() {
    // The target may be a sprite in its destructor (a Node by then): the cast sees that.
    if (animation_->getRestoreOriginalFrame() && originalFrame_ && target_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_))
            sprite->setSpriteFrame(originalFrame_);
    }
    originalFrame_ = nullptr;
    sprite_ = nullptr;
    ActionInterval::stop();
}

RefPtr<Action> Animate::clone() const {
    return create(animation_);
}

RefPtr<Action> Animate::reverse() const {
    return create(animation_->reversed());
}

}  // namespace engine
