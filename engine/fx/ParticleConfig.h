#pragma once

#include <string>
#include <string_view>

#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

// What a particle plist describes: how a ParticleSystem emits and moves its particles.
// Lengths are design units, angles degrees (counter-clockwise from +x for directions,
// clockwise for a particle's own rotation, as for nodes), times seconds, colours 0..1.
// Every "Variance" widens its value to value ± variance, drawn per particle.
struct ParticleConfig {
    enum class EmitterMode { Gravity, Radius };
    enum class PositionType {
        // Emitted particles stay where they were emitted when the system moves.
        Free,
        // Particles move with the system.
        Relative,
    };

    static constexpr float kDurationInfinity = -1.f;
    // An end size equal to this keeps each particle at its start size.
    static constexpr float kStartSizeEqualToEndSize = -1.f;
    // Beyond this, a file is taken as damaged rather than as a very busy effect.
    static constexpr int kMaxParticlesLimit = 100000;
    // Design units; the largest size (or variance) a particle may start or finish with.
    static constexpr float kMaxParticleSize = 512.f;

    EmitterMode mode = EmitterMode::Gravity;
    PositionType positionType = PositionType::Free;

    float duration = kDurationInfinity;
    int maxParticles = 0;
    // Particles per second.
    float emissionRate = 0.f;

    float life = 0.f, lifeVariance = 0.f;
    float angle = 0.f, angleVariance = 0.f;

    // Where the system stands before its owner places it, and the spread of emission points
    // around it.
    Vec2 sourcePosition;
    Vec2 sourcePositionVariance;

    float startSize = 0.f, startSizeVariance = 0.f;
    float endSize = 0.f, endSizeVariance = 0.f;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F endColor, endColorVariance{0, 0, 0, 0};
    float startSpin = 0.f, startSpinVariance = 0.f;
    float endSpin = 0.f, endSpinVariance = 0.f;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0.f, speedVariance = 0.f;
    float radialAcceleration = 0.f, radialAccelerationVariance = 0.f;
    float tangentialAcceleration = 0.f, tangentialAccelerationVariance = 0.f;
    // Each particle turns to face the way it moves.
    bool rotationIsDirection = false;

    // Radius mode: particles circle the emission point while their radius goes from the
    // start radius to the end radius.
    float startRadius = 0.f, startRadiusVariance = 0.f;
    float endRadius = 0.f, endRadiusVariance = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVariance = 0.f;

    BlendMode blend = BlendMode::Normal;

    // The image, as the file names it (relative to the plist's folder, or a sprite frame
    // name); empty when none is named.
    std::string textureFileName;
    // Base64 image bytes embedded in the file, when present.
    std::string textureImageData;

    // Reads a particle plist held in memory. False, with `error` saying what is wrong, when
    // the text is not a property list, or a needed key is missing or out of range.
    static bool parse(std::string_view plistText, ParticleConfig& out, std::string* error);

    // The renderer's blend mode for a pair of GL blend factors as particle files store them.
    static BlendMode blendModeForFactors(int source, int destination);
};

}  // namespace engine
