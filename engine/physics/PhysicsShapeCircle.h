#pragma once

#include "engine/core/RefPtr.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

// A disc of `radius` centred `offset` from the body's origin.
class PhysicsShapeCircle : public PhysicsShape {
  public:
    // Null (and a log line) when the radius is not a positive finite number.
    static RefPtr<PhysicsShapeCircle> create(
        float radius, const PhysicsMaterial& material = kPhysicsMaterialDefault, Vec2 offset = {});

    float getRadius() const { return radius_; }
    Vec2 getOffset() const { return offset_; }

    float getArea() const override;
    float getMoment(float mass) const override;
    Vec2 getCenter() const override { return offset_; }
    void debugDraw(Renderer& renderer, const AffineTransform& sceneToWorld, Color4B color,
                   float globalZ) const override;

  private:
    PhysicsShapeCircle(float radius, const PhysicsMaterial& material, Vec2 offset);

    float radius_;
    Vec2 offset_;
};

}  // namespace engine
