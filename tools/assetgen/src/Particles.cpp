// Group "particles": the two particle systems (plist, common gravity-mode keys, sizes and speeds
// in design units) and their textures, which sit beside them (names relative to the plist).
#include <string>

#include "Context.h"
#include "Draw.h"
#include "PlistWriter.h"

namespace assetgen {

namespace {

struct Emitter {
    int maxParticles;
    double duration;
    double life, lifeVar;
    double angle, angleVar;
    double speed, speedVar;
    double gravityX, gravityY;
    double radialAcc, radialAccVar, tangentialAcc, tangentialAccVar;
    double posVarX, posVarY;
    double startSize, startSizeVar, endSize, endSizeVar;
    double rotStart, rotStartVar, rotEnd, rotEndVar;
    Rgba start, startVar, finish, finishVar;
    int blendSrc, blendDst;
    std::string texture;
};

std::string plist(const Emitter& e) {
    PlistWriter w;
    w.beginDict();
    w.keyReal("angle", e.angle);
    w.keyReal("angleVariance", e.angleVar);
    w.keyInteger("blendFuncDestination", e.blendDst);
    w.keyInteger("blendFuncSource", e.blendSrc);
    w.keyReal("duration", e.duration);
    w.keyReal("emissionRate", e.maxParticles / e.life);
    w.keyInteger("emitterType", 0);
    w.keyReal("finishColorAlpha", e.finish.a);
    w.keyReal("finishColorBlue", e.finish.b);
    w.keyReal("finishColorGreen", e.finish.g);
    w.keyReal("finishColorRed", e.finish.r);
    w.keyReal("finishColorVarianceAlpha", e.finishVar.a);
    w.keyReal("finishColorVarianceBlue", e.finishVar.b);
    w.keyReal("finishColorVarianceGreen", e.finishVar.g);
    w.keyReal("finishColorVarianceRed", e.finishVar.r);
    w.keyReal("finishParticleSize", e.endSize);
    w.keyReal("finishParticleSizeVariance", e.endSizeVar);
    w.keyReal("gravityx", e.gravityX);
    w.keyReal("gravityy", e.gravityY);
    w.keyInteger("maxParticles", e.maxParticles);
    w.keyReal("maxRadius", 0);
    w.keyReal("maxRadiusVariance", 0);
    w.keyReal("minRadius", 0);
    w.keyReal("particleLifespan", e.life);
    w.keyReal("particleLifespanVariance", e.lifeVar);
    w.keyReal("radialAccelVariance", e.radialAccVar);
    w.keyReal("radialAcceleration", e.radialAcc);
    w.keyReal("rotatePerSecond", 0);
    w.keyReal("rotatePerSecondVariance", 0);
    w.keyReal("rotationEnd", e.rotEnd);
    w.keyReal("rotationEndVariance", e.rotEndVar);
    w.keyReal("rotationStart", e.rotStart);
    w.keyReal("rotationStartVariance", e.rotStartVar);
    w.keyReal("sourcePositionVariancex", e.posVarX);
    w.keyReal("sourcePositionVariancey", e.posVarY);
    w.keyReal("sourcePositionx", 0);
    w.keyReal("sourcePositiony", 0);
    w.keyReal("speed", e.speed);
    w.keyReal("speedVariance", e.speedVar);
    w.keyReal("startColorAlpha", e.start.a);
    w.keyReal("startColorBlue", e.start.b);
    w.keyReal("startColorGreen", e.start.g);
    w.keyReal("startColorRed", e.start.r);
    w.keyReal("startColorVarianceAlpha", e.startVar.a);
    w.keyReal("startColorVarianceBlue", e.startVar.b);
    w.keyReal("startColorVarianceGreen", e.startVar.g);
    w.keyReal("startColorVarianceRed", e.startVar.r);
    w.keyReal("startParticleSize", e.startSize);
    w.keyReal("startParticleSizeVariance", e.startSizeVar);
    w.keyReal("tangentialAccelVariance", e.tangentialAccVar);
    w.keyReal("tangentialAcceleration", e.tangentialAcc);
    w.keyString("textureFileName", e.texture);
    w.endDict();
    return w.finish();
}

Canvas softDot() {
    Canvas c(16, 16);
    glow(c.cr(), 8, 8, 8, Rgba{1, 1, 1, 1});
    return c;
}

Canvas spark() {
    Canvas c(16, 16);
    cairo_t* cr = c.cr();
    glow(cr, 8, 8, 7, Rgba{1, 1, 1, 0.8});
    starPath(cr, 8, 8, 4, 7.8, 1.4, 0);
    setColor(cr, Rgba{1, 1, 1, 1});
    cairo_fill(cr);
    return c;
}

}  // namespace

void generateParticles(Context& ctx) {
    // A rising shimmer over each portal light, forever. Five of them run for the whole level,
    // so they are kept few, small and low: most of them rise no higher than the light's own
    // glow, and what changes from frame to frame stays close to the lights.
    Emitter portal{24,
                   -1,
                   1.1,
                   0.3,
                   90,
                   12,
                   36,
                   12,
                   0,
                   10,
                   0,
                   0,
                   0,
                   0,
                   32,
                   6,
                   12,
                   4,
                   4,
                   2,
                   0,
                   0,
                   0,
                   0,
                   Rgba{0.55, 0.92, 1.0, 0.85},
                   Rgba{0.1, 0.05, 0, 0.1},
                   Rgba{0.95, 0.55, 1.0, 0.0},
                   Rgba{0, 0, 0, 0},
                   770,
                   1,
                   "portalparticle.png"};
    ctx.text("animations/portalparticle.plist", plist(portal));
    ctx.png("animations/portalparticle.png", softDot());
    // A short burst of sparks where a bonus bubble is freed or an edge bubble bursts.
    Emitter burst{40,
                  0.12,
                  0.55,
                  0.2,
                  90,
                  180,
                  240,
                  90,
                  0,
                  -420,
                  0,
                  0,
                  0,
                  0,
                  6,
                  6,
                  18,
                  6,
                  3,
                  2,
                  0,
                  180,
                  360,
                  180,
                  Rgba{1.0, 0.9, 0.45, 1.0},
                  Rgba{0, 0.1, 0.1, 0},
                  Rgba{1.0, 0.45, 0.7, 0.0},
                  Rgba{0, 0.1, 0.1, 0},
                  770,
                  1,
                  "particle_texture.png"};
    ctx.text("particle_texture.plist", plist(burst));
    ctx.png("particle_texture.png", spark());
}

}  // namespace assetgen
