#pragma once

#include "engine/core/Geometry.h"

struct cpArbiter;

namespace engine {

// What a pre-solve callback may change about the coming solver step of one contact.
class PhysicsContactPreSolve {
  public:
    float getRestitution() const;
    void setRestitution(float restitution);
    float getFriction() const;
    void setFriction(float friction);
    // The surfaces' relative sliding speed, as a conveyor belt would give it.
    void setSurfaceVelocity(Vec2 velocity);

  private:
    friend class PhysicsWorld;
    explicit PhysicsContactPreSolve(cpArbiter* arbiter) : arbiter_(arbiter) {}

    cpArbiter* arbiter_;
};

}  // namespace engine
