#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

// A convex polygon. The points may come in either winding; the shape is their convex hull,
// kept counter-clockwise, moved by `offset` from the body's origin.
class PhysicsShapePolygon : public PhysicsShape {
  public:
    // Null (and a log line) when the points are not finite or their hull has no area.
    static RefPtr<PhysicsShapePolygon> create(
        const Vec2* points, int count, const PhysicsMaterial& material = kPhysicsMaterialDefault,
        Vec2 offset = {});
    static RefPtr<PhysicsShapePolygon> create(
        const std::vector<Vec2>& points, const PhysicsMaterial& material = kPhysicsMaterialDefault,
        Vec2 offset = {});

    // The hull's corners relative to the body's origin, counter-clockwise.
    const std::vector<Vec2>& getPoints() const { return points_; }
    int getPointCount() const { return static_cast<int>(points_.size()); }

    float getArea() const override;
    float getMoment(float mass) const override;
    Vec2 getCenter() const override;
    void debugDraw(Renderer& renderer, const AffineTransform& sceneToWorld, Color4B color,
                   float globalZ) const override;

  protected:
    PhysicsShapePolygon(Type type, std::vector<Vec2> hull, const PhysicsMaterial& material);
    // The counter-clockwise hull of the points moved by offset; empty when it has no area.
    static std::vector<Vec2> hullOf(const Vec2* points, int count, Vec2 offset);

  private:
    std::vector<Vec2> points_;
};

}  // namespace engine
