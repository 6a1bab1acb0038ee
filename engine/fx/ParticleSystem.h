#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/RefPtr.h"
#include "engine/fx/ParticleConfig.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Texture;

// A node that emits, moves and draws particles as a particle plist describes them
// (see ParticleConfig). It runs while it is in the running scene: every frame it ages and
// moves the live particles, then emits new ones at its emission rate while it is active and
// below its maximum. A system with a duration stops emitting once that much time has passed;
// one whose duration is infinite emits until stopSystem.
//
// All particles are drawn in one batch with the system's texture and blend mode; one faded out
// entirely is left out (unless the blend mode ignores alpha). Random choices come from a
// generator seeded from Random::global() when the system is made, so a seeded run is
// reproducible, and tuning an effect does not shift the game's own draws.
class ParticleSystem : public Node {
  public:
    static constexpr float kDurationInfinity = ParticleConfig::kDurationInfinity;

    // Reads a particle plist through FileUtils. The image is found, in this order, as a file
    // beside the plist, as a sprite frame of that name, as an asset name (search paths), and
    // as image data embedded in the plist. Null, with one log line, when the plist is
    // missing or damaged. A missing image is logged and replaced by a soft round dot, so the
    // effect still shows.
    static RefPtr<ParticleSystem> create(std::string_view plistFile);
    // A system from a parsed description; `frame` may be null for the soft round dot.
    static RefPtr<ParticleSystem> createWithConfig(const ParticleConfig& config,
                                                   RefPtr<SpriteFrame> frame);

    // Starts emitting afresh: the live particles are dropped and the duration restarts.
    void resetSystem();
    // Stops emitting; the live particles play out their lives.
    void stopSystem();
    // Emitting (not yet past its duration and not stopped).
    bool isActive() const { return active_; }
    // Not emitting and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }

    size_t getParticleCount() const { return particles_.size(); }
    int getTotalParticles() const { return config_.maxParticles; }
    // Keeps the live particles that fit.
    void setTotalParticles(int count);

    float getEmissionRate() const { return config_.emissionRate; }
    void setEmissionRate(float perSecond);
    float getDuration() const { return config_.duration; }
    void setDuration(float seconds) { config_.duration = seconds; }
    // Seconds emitted so far since the last reset.
    float getElapsed() const { return static_cast<float>(elapsed_); }

    // When on, the system removes itself from its parent once it has finished.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    ParticleConfig::PositionType getPositionType() const { return config_.positionType; }
    void setPositionType(ParticleConfig::PositionType type) { config_.positionType = type; }

    BlendMode getBlendMode() const { return config_.blend; }
    void setBlendMode(BlendMode blend) { config_.blend = blend; }

    // Null frame: the soft round dot.
    void setSpriteFrame(RefPtr<SpriteFrame> frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

    const ParticleConfig& getConfig() const { return config_; }
    // The plist it came from (empty when made from a config).
    const std::string& getFile() const { return file_; }

    // Where particle `index` is, in the system's own space; for tests and tools.
    Vec2 getParticlePosition(size_t index) const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    ParticleSystem(const ParticleConfig& config, RefPtr<SpriteFrame> frame);

  private:
    struct Particle {
        // Offset from the emitter; in Free mode the emitter as it stood at emission.
        Vec2 position;
        Vec2 emitterWorld;  // Free mode: the system's world origin at emission
        Color4F color;
        Color4F deltaColor;
        float size;
        float deltaSize;
        float rotation;
        float deltaRotation;
        float timeToLive;
        // Gravity mode.
        Vec2 velocity;
        float radialAcceleration;
        float tangentialAcceleration;
        // Radius mode.
        float angle;
        float degreesPerSecond;
        float radius;
        float deltaRadius;
    };

    void emit(size_t count);
    void initParticle(Particle& p);
    void advance(Particle& p, float dt) const;
    float spread(float value, float variance);
    Vec2 worldOrigin() const;

    ParticleConfig config_;
    std::string file_;
    RefPtr<SpriteFrame> frame_;
    Random random_;
    std::vector<Particle> particles_;
    // Particles owed by the emission rate, in fractions of one; double so that a run of
    // frames adds up exactly.
    double emitDebt_ = 0;
    Vec2 emitOrigin_;
    double elapsed_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
