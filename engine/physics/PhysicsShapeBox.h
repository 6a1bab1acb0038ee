#pragma once

#include "engine/core/RefPtr.h"
#include "engine/physics/PhysicsShapePolygon.h"

namespace engine {

// An axis-aligned rectangle of `size` centred `offset` from the body's origin.
class PhysicsShapeBox : public PhysicsShapePolygon {
  public:
    // Null (and a log line) when a side is not a positive finite number.
    static RefPtr<PhysicsShapeBox> create(Size size,
                                          const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                          Vec2 offset = {});

    Size getSize() const { return size_; }

  private:
    PhysicsShapeBox(std::vector<Vec2> corners, Size size, const PhysicsMaterial& material);

    Size size_;
};

}  // namespace engine
