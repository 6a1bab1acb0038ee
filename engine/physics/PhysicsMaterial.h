#pragma once

namespace engine {

// What a shape is made of. Density is mass per square design unit; restitution is the
// bounciness (0 none, 1 elastic); friction is the Coulomb coefficient.
struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
    constexpr bool operator==(const PhysicsMaterial&) const = default;
};

// Density 0.1, restitution 0.5, friction 0.5.
inline constexpr PhysicsMaterial kPhysicsMaterialDefault{};

}  // namespace engine
