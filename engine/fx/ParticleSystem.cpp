/*
 * Simulates and draws a pool of particles described by a ParticleConfig. Creation loads the plist,
 * finds an image or falls back to a generated soft dot, and schedules updates. Each update ages
 * and moves the live particles, then emits new ones from a fractional debt built up by the
 * emission rate, and may finally remove the node from its parent. Particle positions are kept
 * relative to their emission origin; draw turns them into world-space quads and sends them as one
 * triangle batch. The particle vector stays in order of emission and is never grown by emission
 * beyond maxParticles.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr const char* kSoftDotKey = "particle:soft-dot";
constexpr int kSoftDotPixels = 32;
// Fractions of a particle owed by the rate are rounded up when this close to whole, so that
// a run of frames emits exactly rate × time.
constexpr double kEmitEpsilon = 1e-6;

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// Scales a 0..1 channel by a node tint or opacity and rounds in one step: 0.5 with scale 255 gives
// 128, with scale 128 gives 64. Clamping comes first because colours in flight may drift slightly
// outside 0..1.
uint8_t toByte(float v01, uint8_t scale) {
    return static_cast<uint8_t>(std::lround(clamp01(v01) * static_cast<float>(scale)));
}

// A white disc fading to transparent at its rim: what an effect shows when its image is lost.
RefPtr<Texture> softDotTexture() {
    // The dot is built once and then shared through the cache under its own key, so systems
    // without an image do not each make a texture.
    TextureCache* cache = TextureCache::getInstance();
    if (RefPtr<Texture> t = cache->getTextureForKey(kSoftDotKey))
        return t;
    std::vector<Color4B> pixels(kSoftDotPixels * kSoftDotPixels);
    // The centre lies between pixels, at 15.5 for 32 pixels, which keeps the disc symmetric.
    // Distance is measured in radii, so corners come out above 1 and clamp to transparent.
    const float c = (kSoftDotPixels - 1) / 2.f;
    for (int y = 0; y < kSoftDotPixels; ++y) {
        for (int x = 0; x < kSoftDotPixels; ++x) {
            const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
            const float a = clamp01(1.f - d);
            // Squaring softens the falloff: halfway to the rim a is 0.5, and the alpha is 0.25 of
            // 255, or 64.
            pixels[static_cast<size_t>(y * kSoftDotPixels + x)] = {255, 255, 255,
                                                                   toByte(a * a, 255)};
        }
    }
    RefPtr<Texture> t = Texture::createWithPixels(kSoftDotPixels, kSoftDotPixels, pixels.data(),
                                                  Texture::PixelFormat::RGBA8888);
    cache->addTexture(kSoftDotKey, t);
    return t;
}

// Decodes six bits per character, skipping the line breaks and indentation a plist may hold and
// stopping at the first '='. Returns false on a foreign character or when no byte results, and out
// may then hold a partial result.
bool decodeBase64(std::string_view in, std::vector<uint8_t>& out) {
    auto value = [](char ch) -> int {
        if (ch >= 'A' && ch <= 'Z')
            return ch - 'A';
        if (ch >= 'a' && ch <= 'z')
            return ch - 'a' + 26;
        if (ch >= '0' && ch <= '9')
            return ch - '0' + 52;
        if (ch == '+')
            return 62;
        if (ch == '/')
            return 63;
        return -1;
    };
    out.clear();
    uint32_t bits = 0;
    int count = 0;
    for (char ch : in) {
        if (ch == '=')
            break;
        if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t')
            continue;
        const int v = value(ch);
        if (v < 0)
            return false;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>((bits >> count) & 0xff));
        }
    }
    return !out.empty();
}

// Keeps the trailing slash so a file name can be appended directly; a path without a slash gives
// an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Tries the sources in order: a file beside the plist, a cached sprite frame, a file found by the
// name alone, then the embedded image. A source that fails to load falls through to the next one.
// Null means none worked, and setSpriteFrame turns that into the soft dot, so a missing image does
// not stop the effect.
RefPtr<SpriteFrame> frameForConfig(const ParticleConfig& config, const std::string& plistPath) {
    const std::string& name = config.textureFileName;
    FileUtils* files = FileUtils::getInstance();
    TextureCache* textures = TextureCache::getInstance();
    if (!name.empty()) {
        if (!FileUtils::isAbsolutePath(name)) {
            const std::string beside = folderOf(plistPath) + name;
            if (!FileUtils::escapesRoot(name) && files->isFileExist(beside)) {
                if (RefPtr<Texture> t = textures->addImage(beside))
                    return SpriteFrame::createWithTexture(t);
            }
        }
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(name))
            return frame;
        if (files->isFileExist(name)) {
            if (RefPtr<Texture> t = textures->addImage(name))
                return SpriteFrame::createWithTexture(t);
        }
    }
    if (!config.textureImageData.empty()) {
        std::vector<uint8_t> bytes;
        if (!decodeBase64(config.textureImageData, bytes)) {
            ENGINE_LOGW("ParticleSystem: %s: embedded image data is not base64", plistPath.c_str());
        } else if (bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b) {
            ENGINE_LOGW("ParticleSystem: %s: compressed embedded image data is not supported",
                        plistPath.c_str());
        } else if (RefPtr<Texture> t = Texture::createWithImageData(
                       bytes.data(), bytes.size(), plistPath, textures->getDefaultPixelFormat())) {
            return SpriteFrame::createWithTexture(t);
        }
    }
    ENGINE_LOGW("ParticleSystem: %s: image \"%s\" not found; drawing soft dots", plistPath.c_str(),
                name.c_str());
    return nullptr;
}

}  // namespace

// Returns null when the file is missing or its contents are rejected, so callers must check the
// result. A missing image alone is not a failure.
RefPtr<ParticleSystem> ParticleSystem::create(std::string_view plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plistFile);
    if (path.empty())
        return nullptr;  // FileUtils has said which file is missing
    const std::string text = files->getStringFromFile(path);
    ParticleConfig config;
    std::string error;
    if (!ParticleConfig::parse(text, config, &error)) {
        ENGINE_LOGE("ParticleSystem: %s is damaged: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    // The resolved full path is used for the image search, so that names relative to the plist's
    // folder work, and is then kept in file_.
    RefPtr<ParticleSystem> system = createWithConfig(config, frameForConfig(config, path));
    system->file_ = path;
    return system;
}

RefPtr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config,
                                                        RefPtr<SpriteFrame> frame) {
    return RefPtr<ParticleSystem>(new ParticleSystem(config, std::move(frame)));
}

// Copies the config, so later setters change only this system. Each system seeds its own random
// generator with one draw from the global one, and its particles then draw from that.
ParticleSystem::ParticleSystem(const ParticleConfig& config, RefPtr<SpriteFrame> frame)
    : config_(config), random_(Random::global().nextBits()) {
    // Clamped again because a config passed to createWithConfig need not come from parse(). It
    // must precede the reserve below, which converts the count to an unsigned size.
    config_.maxParticles = std::clamp(config_.maxParticles, 0, ParticleConfig::kMaxParticlesLimit);
    setSpriteFrame(std::move(frame));
    setAnchorPoint({0.5f, 0.5f});
    setPosition(config_.sourcePosition);
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    scheduleUpdate();
}

void ParticleSystem::setSpriteFrame(RefPtr<SpriteFrame> frame) {
    frame_ = frame ? std::move(frame) : SpriteFrame::createWithTexture(softDotTexture());
}

// Shrinking drops particles from the end of the vector, which are the youngest, at once and
// without fading.
void ParticleSystem::setTotalParticles(int count) {
    config_.maxParticles = std::clamp(count, 0, ParticleConfig::kMaxParticlesLimit);
    if (particles_.size() > static_cast<size_t>(config_.maxParticles))
        particles_.resize(static_cast<size_t>(config_.maxParticles));
}

// NaN and infinity become 0, as do negative rates, so the emission debt stays a finite,
// non-negative sum.
void ParticleSystem::setEmissionRate(float perSecond) {
    config_.emissionRate = std::isfinite(perSecond) ? std::max(0.f, perSecond) : 0.f;
}

// Starts again from nothing: live particles vanish, and the clock and the debt return to zero so
// that a finite duration runs in full.
void ParticleSystem::resetSystem() {
    particles_.clear();
    emitDebt_ = 0;
    elapsed_ = 0;
    active_ = true;
}

// Ends emission only; particles already alive go on through update until their time runs out.
// Clearing the debt keeps a fraction from before the stop out of any later emission.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitDebt_ = 0;
}

// The position is relative to the particle's emission origin, not to the world. An index past the
// live particles gives a default Vec2.
Vec2 ParticleSystem::getParticlePosition(size_t index) const {
    return index < particles_.size() ? particles_[index].position : Vec2{};
}

// The translation of the transform is where the node's local (0, 0) lands in the world.
Vec2 ParticleSystem::worldOrigin() const {
    const AffineTransform w = getNodeToWorldTransform();
    return {w.tx, w.ty};
}

// Draws evenly around the value: 50 with variance 10 lands between 40 and 60. A zero variance uses
// up no random number, so changing one from zero, or reordering the calls in initParticle, shifts
// every later draw.
float ParticleSystem::spread(float value, float variance) {
    if (variance == 0.f)
        return value;
    return value + variance * random_.nextFloat(-1.f, 1.f);
}

// Draws all of a particle's random values once, at birth, and turns start and end values into
// rates per second that advance() applies. It expects emitOrigin_ to be set already by emit().
void ParticleSystem::initParticle(Particle& p) {
    const ParticleConfig& c = config_;
    p.timeToLive = std::max(0.f, spread(c.life, c.lifeVariance));
    // With no life the rates are all zero, which avoids dividing by zero; such a particle is
    // dropped by the next update that ages it.
    const float inverseLife = p.timeToLive > 0.f ? 1.f / p.timeToLive : 0.f;

    p.position = {spread(0.f, c.sourcePositionVariance.x), spread(0.f, c.sourcePositionVariance.y)};
    p.emitterWorld = emitOrigin_;

    // Both ends are clamped before the rates are taken, so the change spans the whole life. An
    // alpha going from 1 to 0 over 2 seconds changes by -0.5 per second.
    const Color4F start{clamp01(spread(c.startColor.r, c.startColorVariance.r)),
                        clamp01(spread(c.startColor.g, c.startColorVariance.g)),
                        clamp01(spread(c.startColor.b, c.startColorVariance.b)),
                        clamp01(spread(c.startColor.a, c.startColorVariance.a))};
    const Color4F end{clamp01(spread(c.endColor.r, c.endColorVariance.r)),
                      clamp01(spread(c.endColor.g, c.endColorVariance.g)),
                      clamp01(spread(c.endColor.b, c.endColorVariance.b)),
                      clamp01(spread(c.endColor.a, c.endColorVariance.a))};
    p.color = start;
    p.deltaColor = {(end.r - start.r) * inverseLife, (end.g - start.g) * inverseLife,
                    (end.b - start.b) * inverseLife, (end.a - start.a) * inverseLife};

    p.size = std::max(0.f, spread(c.startSize, c.startSizeVariance));
    // The marker is compared before any variance is added, and reuses the size already drawn, so
    // the rate of change is exactly zero.
    const float endSize = c.endSize == ParticleConfig::kStartSizeEqualToEndSize
                              ? p.size
                              : std::max(0.f, spread(c.endSize, c.endSizeVariance));
    p.deltaSize = (endSize - p.size) * inverseLife;

    p.rotation = spread(c.startSpin, c.startSpinVariance);
    p.deltaRotation = (spread(c.endSpin, c.endSpinVariance) - p.rotation) * inverseLife;

    // One drawn angle serves both modes: the launch direction under gravity, the starting place on
    // the circle in radius mode.
    const float angle = spread(c.angle, c.angleVariance);
    if (c.mode == ParticleConfig::EmitterMode::Gravity) {
        p.velocity = Vec2::forAngle(degreesToRadians(angle)) * spread(c.speed, c.speedVariance);
        p.radialAcceleration = spread(c.radialAcceleration, c.radialAccelerationVariance);
        p.tangentialAcceleration =
            spread(c.tangentialAcceleration, c.tangentialAccelerationVariance);
        // Directions count counter-clockwise and rotation clockwise, hence the sign: a particle
        // launched straight up at 90 degrees is turned by -90.
        if (c.rotationIsDirection)
            p.rotation = -angle;
        p.angle = p.degreesPerSecond = p.radius = p.deltaRadius = 0.f;
    } else {
        p.radius = spread(c.startRadius, c.startRadiusVariance);
        p.deltaRadius = (spread(c.endRadius, c.endRadiusVariance) - p.radius) * inverseLife;
        p.angle = angle;
        p.degreesPerSecond = spread(c.rotatePerSecond, c.rotatePerSecondVariance);
        // Replaces the position spread drawn above, because in this mode angle and radius alone
        // decide the place and advance() recomputes it from them.
        p.position = Vec2::forAngle(degreesToRadians(p.angle)) * p.radius;
        p.velocity = {};
        p.radialAcceleration = p.tangentialAcceleration = 0.f;
    }
}

void ParticleSystem::advance(Particle& p, float dt) const {
    if (config_.mode == ParticleConfig::EmitterMode::Gravity) {
        // Positions are relative to the emission origin, so the normalized position points away
        // from it. Tangential is that direction turned a quarter counter-clockwise: (1, 0) becomes
        // (0, 1).
        const Vec2 radial = p.position.getNormalized();
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 acceleration =
            radial * p.radialAcceleration + tangential * p.tangentialAcceleration + config_.gravity;
        // Velocity is updated before position, so the acceleration of this step already moves the
        // particle; swapping the two lines would change every path.
        p.velocity += acceleration * dt;
        p.position += p.velocity * dt;
        // A particle at rest has no direction, so it keeps its last rotation.
        if (config_.rotationIsDirection && p.velocity != Vec2{})
            p.rotation = -radiansToDegrees(p.velocity.getAngle());
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.position = Vec2::forAngle(degreesToRadians(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    // Floored at zero because a negative size would mirror the quad in draw().
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    // Skipped when the heading sets the rotation, which the spin rate would otherwise disturb. In
    // radius mode the flag has no effect and the spin applies.
    if (!config_.rotationIsDirection || config_.mode != ParticleConfig::EmitterMode::Gravity)
        p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::emit(size_t count) {
    if (count == 0)
        return;
    // Set once for the batch, before initParticle copies it into each particle. Relative particles
    // store zero, since draw() places them with the full node transform.
    emitOrigin_ =
        config_.positionType == ParticleConfig::PositionType::Free ? worldOrigin() : Vec2{};
    for (size_t i = 0; i < count; ++i) {
        particles_.emplace_back();
        initParticle(particles_.back());
    }
}

void ParticleSystem::update(float dt) {
    // Written so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.f))
        return;

    // Age first, so a particle emitted this frame is drawn where it was born.
    size_t kept = 0;
    // Compacts in place: survivors slide down over the dead ones, and kept never passes i, so no
    // unread particle is overwritten. Keeping the order also keeps the drawing order stable from
    // frame to frame.
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f)
            continue;
        advance(p, dt);
        if (kept != i)
            particles_[kept] = p;
        ++kept;
    }
    particles_.resize(kept);

    if (active_) {
        // No debt builds up while the pool is full. Otherwise fractions carry over: at 50 per
        // second and 0.016 s steps, the debt is 0.8 and emits none, then 1.6 and emits one,
        // leaving 0.6.
        const size_t capacity = static_cast<size_t>(config_.maxParticles);
        if (particles_.size() < capacity)
            emitDebt_ += static_cast<double>(dt) * static_cast<double>(config_.emissionRate);
        const double owed = std::floor(emitDebt_ + kEmitEpsilon);
        // The inner min keeps the unsigned subtraction from wrapping if the pool is ever above
        // capacity.
        const size_t room = capacity - std::min(capacity, particles_.size());
        // The smaller value is chosen as a double, before the cast, so a huge debt cannot overflow
        // size_t.
        const size_t count = static_cast<size_t>(std::min(owed, static_cast<double>(room)));
        emit(count);
        emitDebt_ -= static_cast<double>(count);
        // A full pool forgives what it could not emit rather than bursting later.
        if (particles_.size() >= capacity)
            emitDebt_ = std::min(emitDebt_, 1.0 - kEmitEpsilon * 2);
        // Rounding up can leave a tiny negative debt: 0.9999995 emits one particle and leaves
        // -0.0000005, which is reset to zero here. The cap above leaves at most 0.999998, which is
        // still below one after the epsilon is added, so it emits nothing by itself.
        emitDebt_ = std::max(emitDebt_, 0.0);

        // The clock is tested after emission, so even a duration of 0 gets one step of emission
        // before it stops.
        elapsed_ += dt;
        if (config_.duration >= 0.f && elapsed_ >= config_.duration)
            stopSystem();
    }

    if (autoRemoveOnFinish_ && isFinished() && getParent()) {
        // The parent may hold the last other reference, so this one keeps the object alive until
        // removeFromParent has returned. It stays the last step of update, as the object may be
        // gone afterwards.
        RefPtr<ParticleSystem> keepAlive(this);
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                          Color3B color) {
    if (particles_.empty() || !frame_)
        return;
    Vec2 uv[4];
    frame_->getTexCoords(uv);
    const bool free = config_.positionType == ParticleConfig::PositionType::Free;
    // In Free mode a particle keeps the world origin it was emitted from but turns and scales
    // with the system as it is now.
    AffineTransform linear = nodeToWorld;
    // Dropping the translation leaves rotation and scale only; the particle's own emitterWorld
    // supplies the place in its stead.
    linear.tx = linear.ty = 0.f;

    // The buffers are members that are cleared, not freed, so their memory is reused each frame.
    // Four vertices and six indices per particle are the most this loop can add.
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(particles_.size() * 4);
    indices_.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        const Color4B c{toByte(p.color.r, color.r), toByte(p.color.g, color.g),
                        toByte(p.color.b, color.b), toByte(p.color.a, opacity)};
        // Faded out it changes no pixel, yet it would still move and so redraw the frame.
        if (c.a == 0 && config_.blend != BlendMode::None)
            continue;
        const float half = p.size / 2.f;
        // Clockwise rotation, as for nodes.
        const float rad = degreesToRadians(p.rotation);
        // The axes already include half the size. At 90 degrees right becomes (0, -half), so the
        // image's right side points down, a clockwise turn.
        const float cs = std::cos(rad) * half;
        const float sn = std::sin(rad) * half;
        const Vec2 right{cs, -sn};
        const Vec2 up{sn, cs};
        // The order is lower left, lower right, upper left, upper right before rotation. It must
        // match the order of the texture coordinates, because uv[k] is paired with corner k.
        const Vec2 corners[4] = {p.position - right - up, p.position + right - up,
                                 p.position - right + up, p.position + right + up};
        // Taken from the vertex count rather than the particle index, because skipped particles
        // add no vertices.
        const int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            const Vec2 world =
                free ? p.emitterWorld + linear.apply(corners[k]) : nodeToWorld.apply(corners[k]);
            vertices_.push_back({world, c, uv[k]});
        }
        // Two triangles that share the edge between corners 1 and 2 cover the quad.
        for (int k : {0, 1, 2, 2, 1, 3})
            indices_.push_back(base + k);
    }
    // Every particle may have been skipped as transparent, in which case no draw call is made.
    if (indices_.empty())
        return;
    renderer.drawTriangles(frame_->getTexture(), config_.blend, vertices_.data(), vertices_.size(),
                           indices_.data(), indices_.size(), getGlobalZOrder());
}

}  // namespace engine
