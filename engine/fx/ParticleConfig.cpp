/*
 * Turns the text of a particle plist into a ParticleConfig. PlistReader produces a JSON tree,
 * Reader copies its values over the defaults of a local config, and parse then checks ranges,
 * derives the emission rate and picks the blend mode. Reader remembers the first failure and
 * ignores later reads, so parse can read many keys in a row and test ok() once. The caller's
 * config is assigned only as the last step, so a failed parse leaves it as it was.
 */
#include "engine/fx/ParticleConfig.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "engine/render/PlistReader.h"

namespace engine {

namespace {

using nlohmann::json;

// GL blend factors as particle files store them.
constexpr int kGlZero = 0;
constexpr int kGlOne = 1;
constexpr int kGlSrcAlpha = 770;
constexpr int kGlOneMinusSrcAlpha = 771;

// Typed access to one dictionary with a sticky failure: after the first error the getters change
// nothing more. It keeps a reference to the dictionary and a pointer to the caller's error string,
// so both must outlive it. The error pointer may be null.
class Reader {
  public:
    Reader(const json& dict, std::string* error) : dict_(dict), error_(error) {}

    bool ok() const { return ok_; }
    bool has(const char* key) const { return dict_.contains(key); }

    // Leaves `out` as it is when the key is absent; a value that is not a finite number
    // marks the file as damaged.
    void number(const char* key, float& out) {
        const auto it = dict_.find(key);
        if (it == dict_.end() || !ok_)
            return;
        double v = 0;
        if (it->is_number()) {
            v = it->get<double>();
        } else if (it->is_boolean()) {
            // Property lists have real booleans, so true and false count as 1 and 0; flag() relies
            // on this because it reads through number().
            v = it->get<bool>() ? 1 : 0;
        } else if (it->is_string()) {
            const std::string& s = it->get_ref<const std::string&>();
            const char* end = s.data() + s.size();
            // The whole string must be a number. from_chars takes no leading space or plus sign
            // and reports where it stopped, so "12px" fails on p != end. It also ignores the
            // locale, so the decimal separator is a point everywhere.
            const auto [p, ec] = std::from_chars(s.data(), end, v);
            if (ec != std::errc() || p != end || s.empty()) {
                fail(std::string("\"") + key + "\" is not a number");
                return;
            }
        } else {
            fail(std::string("\"") + key + "\" is not a number");
            return;
        }
        // from_chars accepts "inf" and "nan", so finiteness is tested here for strings as well as
        // numbers. The 1e9 bound also keeps the later conversion to int in integer() within range.
        if (!std::isfinite(v) || std::fabs(v) > 1e9) {
            fail(std::string("\"") + key + "\" is out of range");
            return;
        }
        out = static_cast<float>(v);
    }

    // Goes through number(), so it takes the same forms and bounds, then rounds to nearest with
    // halves away from zero: 2.5 gives 3. Seeding f with the current value is what keeps the
    // default when the key is absent. Float holds whole numbers exactly up to 16,777,216, far
    // above the particle limit.
    void integer(const char* key, int& out) {
        float f = static_cast<float>(out);
        number(key, f);
        out = static_cast<int>(std::lround(f));
    }

    void flag(const char* key, bool& out) {
        float f = out ? 1.f : 0.f;
        number(key, f);
        out = f != 0.f;
    }

    void text(const char* key, std::string& out) {
        const auto it = dict_.find(key);
        if (it == dict_.end() || !ok_)
            return;
        if (!it->is_string()) {
            fail(std::string("\"") + key + "\" is not a string");
            return;
        }
        out = it->get<std::string>();
    }

    // Reads four separate keys made from the prefix, such as startColorRed to startColorAlpha. A
    // channel that is absent keeps its default on its own.
    void color(const char* prefix, Color4F& out) {
        const std::string p(prefix);
        number((p + "Red").c_str(), out.r);
        number((p + "Green").c_str(), out.g);
        number((p + "Blue").c_str(), out.b);
        number((p + "Alpha").c_str(), out.a);
    }

    // Only the first message is kept, since later ones could be mere consequences of it.
    void fail(std::string message) {
        if (ok_ && error_)
            *error_ = std::move(message);
        ok_ = false;
    }

  private:
    const json& dict_;
    std::string* error_;
    bool ok_ = true;
};

}  // namespace

// Maps the factor pairs with a direct equivalent and falls back to Normal: 770/1 and 1/1 give
// Additive, 1/0 gives None, and an unlisted pair such as 0/0 gives Normal.
BlendMode ParticleConfig::blendModeForFactors(int source, int destination) {
    if (destination == kGlOne && (source == kGlSrcAlpha || source == kGlOne))
        return BlendMode::Additive;
    if (source == kGlOne && destination == kGlZero)
        return BlendMode::None;
    // Source-over in its straight (770/771) and premultiplied (1/771) forms, and anything
    // the renderer cannot do, which is closest to it.
    return BlendMode::Normal;
}

bool ParticleConfig::parse(std::string_view plistText, ParticleConfig& out, std::string* error) {
    std::string plistError;
    const json root = PlistReader::parse(plistText, &plistError);
    // A discarded value is how the JSON library marks a failed parse; it is tested before the type
    // check so that the reader's own message reaches the caller.
    if (root.is_discarded()) {
        if (error)
            *error = plistError;
        return false;
    }
    if (!root.is_object()) {
        if (error)
            *error = "the root is not a dictionary";
        return false;
    }

    ParticleConfig c;
    Reader r(root, error);
    // These two have no usable default. The check runs before any read, so a missing key is the
    // error reported even if other values are also bad.
    for (const char* key : {"maxParticles", "particleLifespan"}) {
        if (!r.has(key)) {
            r.fail(std::string("no \"") + key + "\"");
            break;
        }
    }

    // Mode and position type are read into plain ints and translated after ok() is checked. Their
    // initial 0 makes a file without these keys a gravity system with free particles.
    int emitterType = 0;
    r.integer("emitterType", emitterType);
    int positionType = 0;
    r.integer("positionType", positionType);

    r.number("duration", c.duration);
    r.integer("maxParticles", c.maxParticles);
    r.number("particleLifespan", c.life);
    r.number("particleLifespanVariance", c.lifeVariance);
    r.number("angle", c.angle);
    r.number("angleVariance", c.angleVariance);

    r.number("sourcePositionx", c.sourcePosition.x);
    r.number("sourcePositiony", c.sourcePosition.y);
    r.number("sourcePositionVariancex", c.sourcePositionVariance.x);
    r.number("sourcePositionVariancey", c.sourcePositionVariance.y);

    r.number("startParticleSize", c.startSize);
    r.number("startParticleSizeVariance", c.startSizeVariance);
    r.number("finishParticleSize", c.endSize);
    r.number("finishParticleSizeVariance", c.endSizeVariance);
    r.color("startColor", c.startColor);
    r.color("startColorVariance", c.startColorVariance);
    r.color("finishColor", c.endColor);
    r.color("finishColorVariance", c.endColorVariance);
    r.number("rotationStart", c.startSpin);
    r.number("rotationStartVariance", c.startSpinVariance);
    r.number("rotationEnd", c.endSpin);
    r.number("rotationEndVariance", c.endSpinVariance);

    r.number("gravityx", c.gravity.x);
    r.number("gravityy", c.gravity.y);
    r.number("speed", c.speed);
    r.number("speedVariance", c.speedVariance);
    r.number("radialAcceleration", c.radialAcceleration);
    r.number("radialAccelVariance", c.radialAccelerationVariance);
    r.number("tangentialAcceleration", c.tangentialAcceleration);
    r.number("tangentialAccelVariance", c.tangentialAccelerationVariance);
    r.flag("rotationIsDir", c.rotationIsDirection);

    // The file's max radius is where a particle starts and its min radius where it ends, whichever
    // is larger; nothing here orders the two.
    r.number("maxRadius", c.startRadius);
    r.number("maxRadiusVariance", c.startRadiusVariance);
    r.number("minRadius", c.endRadius);
    r.number("minRadiusVariance", c.endRadiusVariance);
    r.number("rotatePerSecond", c.rotatePerSecond);
    r.number("rotatePerSecondVariance", c.rotatePerSecondVariance);

    // The initial pair is straight source-over, so a file that names no factors gets
    // BlendMode::Normal.
    int blendSource = kGlSrcAlpha;
    int blendDestination = kGlOneMinusSrcAlpha;
    r.integer("blendFuncSource", blendSource);
    r.integer("blendFuncDestination", blendDestination);

    r.text("textureFileName", c.textureFileName);
    r.text("textureImageData", c.textureImageData);

    // The checks below may rely on every key read so far being well formed, and fail() can still
    // record its message because no error has been set yet.
    if (!r.ok())
        return false;

    if (emitterType != 0 && emitterType != 1) {
        r.fail("\"emitterType\" " + std::to_string(emitterType) + " is neither 0 nor 1");
        return false;
    }
    c.mode = emitterType == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    // Grouped particles follow the system as relative ones do.
    c.positionType = positionType == 0 ? PositionType::Free : PositionType::Relative;

    if (c.maxParticles < 0 || c.maxParticles > kMaxParticlesLimit) {
        r.fail("\"maxParticles\" " + std::to_string(c.maxParticles) + " is out of range");
        return false;
    }
    if (c.life < 0.f) {
        r.fail("\"particleLifespan\" is negative");
        return false;
    }
    // A software renderer pays for a triangle's whole area, on screen or not: a handful of
    // particles the size of a city would stall every frame.
    const std::pair<const char*, float> sizes[] = {
        {"startParticleSize", c.startSize},
        {"startParticleSizeVariance", c.startSizeVariance},
        {"finishParticleSize", c.endSize},
        {"finishParticleSizeVariance", c.endSizeVariance}};
    // The absolute value is tested because an end size of -1 is a legal marker for keeping the
    // start size. Writing the test as a negated <= also rejects NaN.
    for (const auto& [key, value] : sizes) {
        if (!(std::fabs(value) <= kMaxParticleSize)) {
            r.fail(std::string("\"") + key + "\" is out of range");
            return false;
        }
    }
    // Any negative duration means endless, so -5 becomes -1 and code may compare with
    // kDurationInfinity.
    if (c.duration < 0.f)
        c.duration = kDurationInfinity;

    // Read last because the fallback divides by the life checked above. With 100 particles living
    // 2 seconds it gives 50 per second; a life of 0 gives a rate of 0 instead of a division by
    // zero.
    if (r.has("emissionRate")) {
        r.number("emissionRate", c.emissionRate);
        if (!r.ok())
            return false;
        if (c.emissionRate < 0.f) {
            r.fail("\"emissionRate\" is negative");
            return false;
        }
    } else if (c.life > 0.f) {
        // Enough to keep the pool full: each particle is replaced as it dies.
        c.emissionRate = static_cast<float>(c.maxParticles) / c.life;
    } else {
        c.emissionRate = 0.f;
    }

    c.blend = blendModeForFactors(blendSource, blendDestination);
    out = std::move(c);
    return true;
}

}  // namespace engine
