#pragma once

#include "engine/core/Geometry.h"

struct cpArbiter;

namespace engine {

// What the solver did to one contact in the step just run.
class PhysicsContactPostSolve {
  public:
    float getRestitution() const;
    float getFriction() const;
    // The impulse the solver applied to keep the shapes apart (scene axes).
    Vec2 getTotalImpulse() const;

  private:
    friend class PhysicsWorld;
    explicit PhysicsContactPostSolve(cpArbiter* arbiter) : arbiter_(arbiter) {}

    cpArbiter* arbiter_;
};

}  // namespace engine
