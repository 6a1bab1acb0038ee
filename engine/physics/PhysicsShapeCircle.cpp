#include "engine/physics/PhysicsShapeCircle.h"

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<PhysicsShapeCircle> PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                                      Vec2 offset) {
    if (!(std::isfinite(radius) && radius > 0.f) || !std::isfinite(offset.x) ||
        !std::isfinite(offset.y)) {
        ENGINE_LOGW("physics: refused a circle of radius %g at (%g, %g)",
                    static_cast<double>(radius), static_cast<double>(offset.x),
                    static_cast<double>(offset.y));
        return nullptr;
    }
    return RefPtr<PhysicsShapeCircle>(new PhysicsShapeCircle(radius, material, offset));
}

PhysicsShapeCircle::PhysicsShapeCircle(float radius, const PhysicsMaterial& material, Vec2 offset)
    : PhysicsShape(Type::Circle, material), radius_(radius), offset_(offset) {
    adoptCpShape(cpCircleShapeNew(nullptr, radius, cpv(offset.x, offset.y)));
}

float PhysicsShapeCircle::getArea() const {
    return static_cast<float>(cpAreaForCircle(0, radius_));
}

float PhysicsShapeCircle::getMoment(float mass) const {
    return static_cast<float>(cpMomentForCircle(mass, 0, radius_, cpv(offset_.x, offset_.y)));
}

void PhysicsShapeCircle::debugDraw(Renderer& renderer, const AffineTransform& sceneToWorld,
                                   Color4B color, float globalZ) const {
    Vec2 origin;
    float angle = 0.f;
    if (!bodyPlacement(origin, angle))
        return;
    const AffineTransform t = sceneToWorld * AffineTransform::translation(origin.x, origin.y) *
                              AffineTransform::rotation(angle);
    constexpr int kSegments = 24;
    Vec2 previous = t.apply(offset_ + Vec2{radius_, 0.f});
    for (int i = 1; i <= kSegments; ++i) {
        const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
        const Vec2 next = t.apply(offset_ + Vec2{radius_ * std::cos(a), radius_ * std::sin(a)});
        renderer.drawSegment(previous, next, 1.f, color, globalZ);
        previous = next;
    }
    // A spoke shows how far the body has turned.
    renderer.drawSegment(t.apply(offset_), t.apply(offset_ + Vec2{radius_, 0.f}), 1.f, color,
                         globalZ);
}

}  // namespace engine
