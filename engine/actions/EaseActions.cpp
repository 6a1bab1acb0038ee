/*
 * Wraps an interval action and passes it a reshaped progress. The wrapper keeps the time: its
 * inherited step() computes t, and update() bends t through the curve and hands it to the inner
 * action's update(), so the inner action's own step() is not used. Start and stop are passed on to
 * the inner action, and a macro supplies the creation, cloning and reversal of each ease.
 */
#include "engine/actions/EaseActions.h"

#include "engine/core/Log.h"

namespace engine {

namespace easing {

namespace {
// The usual overshoot of the back curves (about 10 %).
constexpr float kBack = 1.70158f;
// About 2.595. Each half of the in-out curve is scaled by 0.5, so it needs the larger constant to
// still overshoot by about 10 %.
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

// Each curve returns its end points exactly: evaluated there in float, the polynomials land a
// rounding step off, and an action must end exactly on its target.

float backIn(float t) {
    if (t == 0.f || t == 1.f)
        return t;
    // Negative early on: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
    return t * t * ((kBack + 1.f) * t - kBack);
}

float backOut(float t) {
    if (t == 0.f || t == 1.f)
        return t;
    // The mirror of backIn, 1 - backIn(1 - t): t = 0.5 gives about 1.088.
    const float u = t - 1.f;
    return u * u * ((kBack + 1.f) * u + kBack) + 1.f;
}

float backInOut(float t) {
    if (t == 0.f || t == 1.f)
        return t;
    // The first half runs u from 0 to 1, the second from -1 to 0, and they meet at 0.5. t = 0.25
    // gives about -0.1 and t = 0.75 about 1.1.
    float u = t * 2.f;
    if (u < 1.f)
        return 0.5f * (u * u * ((kBackInOut + 1.f) * u - kBackInOut));
    u -= 2.f;
    return 0.5f * (u * u * ((kBackInOut + 1.f) * u + kBackInOut) + 2.f);
}

// Needs no end check, since 0 and 1 square exactly; quadraticOut is likewise exact at both ends.
float quadraticIn(float t) {
    return t * t;
}

float quadraticOut(float t) {
    return -t * (t - 2.f);
}

float quadraticInOut(float t) {
    if (t == 0.f || t == 1.f)
        return t;
    const float u = t * 2.f;
    if (u < 1.f)
        return 0.5f * u * u;
    // For t = 0.75, u is 1.5 and v is 0.5, giving 0.875, the mirror of 0.125 at t = 0.25.
    const float v = u - 1.f;
    return -0.5f * (v * (v - 2.f) - 1.f);
}

}  // namespace easing

// The duration is read before the pointer is moved, so the inner action must not be null; each
// create() checks that.
ActionEase::ActionEase(RefPtr<ActionInterval> inner)
    : ActionInterval(inner->getDuration()), inner_(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action may have been stopped on its own already, and is not stopped twice.
    if (inner_->isRunning())
        inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // Once stopped, a late update no longer reaches the inner action.
    if (target_)
        inner_->update(ease(t));
}

RefPtr<ActionInterval> ActionEase::reversedInner() const {
    auto r = refCast<ActionInterval>(inner_->reverse());
    if (!r)
        ENGINE_LOGE("ease: the eased action has no reverse");
    return r;
}

RefPtr<ActionInterval> ActionEase::clonedInner() const {
    return refCast<ActionInterval>(inner_->clone());
}

// Cloning and reversing also copy or reverse the inner action, because one action object can run
// on only one node at a time. When the inner action has no reverse, the result is null rather than
// an ease around nothing.
#define STARPOP_EASE_BODY(Name, Reverse)                                             \
    RefPtr<Name> Name::create(RefPtr<ActionInterval> action) {                       \
        if (!action) {                                                               \
            ENGINE_LOGE("%s: no action to ease", #Name);                             \
            return nullptr;                                                          \
        }                                                                            \
        return RefPtr<Name>(new Name(std::move(action)));                            \
    }                                                                                \
    RefPtr<Action> Name::clone() const {                                             \
        return create(clonedInner());                                                \
    }                                                                                \
    RefPtr<Action> Name::reverse() const {                                           \
        auto r = reversedInner();                                                    \
        return r ? RefPtr<Action>(Reverse::create(std::move(r))) : RefPtr<Action>(); \
    }

// The second name is the ease whose curve is the mirror, 1 - f(1 - t), so the reverse retraces the
// same motion backwards. For the quadratic in curve at t = 0.25 that is 1 - 0.5625 = 0.4375, just
// what the out curve gives. The in-out curves mirror themselves.
STARPOP_EASE_BODY(EaseBackIn, EaseBackOut)
STARPOP_EASE_BODY(EaseBackOut, EaseBackIn)
STARPOP_EASE_BODY(EaseBackInOut, EaseBackInOut)
STARPOP_EASE_BODY(EaseQuadraticActionIn, EaseQuadraticActionOut)
STARPOP_EASE_BODY(EaseQuadraticActionOut, EaseQuadraticActionIn)
STARPOP_EASE_BODY(EaseQuadraticActionInOut, EaseQuadraticActionInOut)

#undef STARPOP_EASE_BODY

}  // namespace engine
