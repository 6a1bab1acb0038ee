#pragma once

#include "engine/core/RefPtr.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

// A line from a to b thickened by `borderWidth` on every side (a capsule): a circle touches
// it when the circle's centre comes closer to the line than radius + borderWidth.
class PhysicsShapeEdgeSegment : public PhysicsShape {
  public:
    // Null (and a log line) for non-finite points, a negative border, or a and b equal with
    // no border.
    static RefPtr<PhysicsShapeEdgeSegment> create(
        Vec2 a, Vec2 b, const PhysicsMaterial& material = kPhysicsMaterialDefault,
        float borderWidth = 1.f);

    Vec2 getPointA() const { return a_; }
    Vec2 getPointB() const { return b_; }
    float getBorderWidth() const { return border_; }

    float getArea() const override;
    float getMoment(float mass) const override;
    Vec2 getCenter() const override { return (a_ + b_) * 0.5f; }
    void debugDraw(Renderer& renderer, const AffineTransform& sceneToWorld, Color4B color,
                   float globalZ) const override;

  private:
    PhysicsShapeEdgeSegment(Vec2 a, Vec2 b, const PhysicsMaterial& material, float borderWidth);

    Vec2 a_;
    Vec2 b_;
    float border_;
};

}  // namespace engine
