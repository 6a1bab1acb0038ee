#include "engine/physics/PhysicsShapeEdgeSegment.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<PhysicsShapeEdgeSegment> PhysicsShapeEdgeSegment::create(Vec2 a, Vec2 b,
                                                                const PhysicsMaterial& material,
                                                                float borderWidth) {
    const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) &&
                        std::isfinite(b.y) && std::isfinite(borderWidth);
    if (!finite || borderWidth < 0.f || (a == b && borderWidth <= 0.f)) {
        ENGINE_LOGW("physics: refused an edge from (%g, %g) to (%g, %g) with border %g",
                    static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x),
                    static_cast<double>(b.y), static_cast<double>(borderWidth));
        return nullptr;
    }
    return RefPtr<PhysicsShapeEdgeSegment>(
        new PhysicsShapeEdgeSegment(a, b, material, borderWidth));
}

PhysicsShapeEdgeSegment::PhysicsShapeEdgeSegment(Vec2 a, Vec2 b, const PhysicsMaterial& material,
                                                 float borderWidth)
    : PhysicsShape(Type::EdgeSegment, material), a_(a), b_(b), border_(borderWidth) {
    adoptCpShape(cpSegmentShapeNew(nullptr, cpv(a.x, a.y), cpv(b.x, b.y), borderWidth));
}

float PhysicsShapeEdgeSegment::getArea() const {
    return static_cast<float>(cpAreaForSegment(cpv(a_.x, a_.y), cpv(b_.x, b_.y), border_));
}

float PhysicsShapeEdgeSegment::getMoment(float mass) const {
    // The solver's formula is about the segment's own centre; move it to the body's origin.
    const Vec2 c = getCenter();
    const double own =
        cpMomentForSegment(mass, cpv(a_.x - c.x, a_.y - c.y), cpv(b_.x - c.x, b_.y - c.y), border_);
    return static_cast<float>(own + static_cast<double>(mass) * c.lengthSquared());
}

void PhysicsShapeEdgeSegment::debugDraw(Renderer& renderer, const AffineTransform& sceneToWorld,
                                        Color4B color, float globalZ) const {
    Vec2 origin;
    float angle = 0.f;
    if (!bodyPlacement(origin, angle))
        return;
    const AffineTransform t = sceneToWorld * AffineTransform::translation(origin.x, origin.y) *
                              AffineTransform::rotation(angle);
    const Vec2 a = t.apply(a_);
    const Vec2 b = t.apply(b_);
    // The border as a faint band, the line itself on top.
    const float scale =
        std::sqrt(std::fabs(sceneToWorld.a * sceneToWorld.d - sceneToWorld.b * sceneToWorld.c));
    if (border_ > 0.f) {
        renderer.drawSegment(a, b, border_ * scale, Color4B{color.r, color.g, color.b, 60},
                             globalZ);
    }
    renderer.drawSegment(a, b, 1.f, color, globalZ);
}

}  // namespace engine
