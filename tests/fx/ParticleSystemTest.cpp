#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleConfig.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

constexpr float kFrame = GameHarness::kFrameSeconds;

class ParticleSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameHarness::Options options;
        options.assetRoot = STARPOP_TEST_FIXTURE_DIR "/fx";
        harness_ = std::make_unique<GameHarness>(options);
        scene_ = Scene::create();
        harness_->runScene(scene_);
    }
    void TearDown() override {
        log_.reset();
        scene_.reset();
        harness_.reset();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    void restart() {
        scene_.reset();
        harness_.reset();
        SetUp();
    }
    // Info lines and above from here on.
    void captureLog() {
        log_.reset();
        log_.emplace(LogLevel::Info);
    }
    // Draws the running scene in software at the harness's frame size.
    Image render(size_t* drawCalls = nullptr) {
        const Size frame = harness_->director()->getFrameSize();
        auto renderer =
            Renderer::createHeadless(static_cast<int>(frame.width), static_cast<int>(frame.height));
        EXPECT_TRUE(renderer);
        if (!renderer)
            return {};
        renderer->drawFrame(*scene_);
        if (drawCalls)
            *drawCalls = renderer->getDrawCallCount();
        return renderer->readPixels();
    }
    Color4B pixelAt(const Image& image, Vec2 design) {
        const Vec2 p = harness_->director()->designToFrame(design);
        return image.getPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::unique_ptr<GameHarness> harness_;
    RefPtr<Scene> scene_;
    std::optional<LogCapture> log_;
};

// One motionless particle of a plain colour that lives long.
ParticleConfig stillParticle(Color4F color, float size) {
    ParticleConfig c;
    c.maxParticles = 1;
    c.emissionRate = 1000.f;
    c.life = 100.f;
    c.startSize = c.endSize = size;
    c.startColor = c.endColor = color;
    return c;
}

TEST_F(ParticleSystemTest, EmitsAtItsRateAndIsEmptyAfterDurationPlusLongestLife) {
    struct Case {
        const char* name;
        const char* plist;
        float rate;      // particles per second the file asks for
        int capacity;    // maxParticles
        float duration;  // seconds
        float minLife;   // life - variance
        float maxLife;   // life + variance
    };
    const Case cases[] = {
        {"explicit emission rate", "burst.plist", 30.f, 100, 1.f, 1.5f, 2.5f},
        {"rate of max particles over life", "fountain.plist", 20.f, 40, 1.5f, 2.f, 2.f},
        {"capped by max particles", "capped.plist", 100.f, 10, 0.5f, 1.f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();  // each case from a fresh clock
        RefPtr<ParticleSystem> system = ParticleSystem::create(c.plist);
        ASSERT_TRUE(system);
        EXPECT_FLOAT_EQ(system->getEmissionRate(), c.rate);
        system->setAutoRemoveOnFinish(true);
        system->setPosition(384, 600);
        scene_->addChild(system);

        const int lastEmittingFrame = static_cast<int>(std::ceil(c.duration / kFrame));
        const int firstDeathFrame = static_cast<int>(std::floor(c.minLife / kFrame));
        size_t emitted = 0;
        int lastBirthFrame = 0;
        for (int frame = 1; frame <= lastEmittingFrame && frame < firstDeathFrame; ++frame) {
            harness_->step();
            const double owed = std::floor(c.rate * frame / 60.0 + 1e-9);
            const size_t want =
                static_cast<size_t>(std::min(owed, static_cast<double>(c.capacity)));
            if (want > emitted)
                lastBirthFrame = frame;
            emitted = want;
            ASSERT_EQ(system->getParticleCount(), emitted) << "after frame " << frame;
        }
        EXPECT_FALSE(system->isActive()) << "still emitting after its duration";

        // Nothing more is emitted; the last particles born are still alive just before their
        // shortest life is over, and all are gone by duration + longest life.
        const int stillAliveFrame = lastBirthFrame + static_cast<int>(c.minLife / kFrame) - 2;
        const int emptyFrame = static_cast<int>(std::ceil((c.duration + c.maxLife) / kFrame)) + 1;
        size_t previous = system->getParticleCount();
        while (static_cast<int>(harness_->framesStepped()) < emptyFrame) {
            harness_->step();
            const int now = static_cast<int>(harness_->framesStepped());
            ASSERT_LE(system->getParticleCount(), previous) << "emitted after its duration";
            previous = system->getParticleCount();
            if (now == stillAliveFrame) {
                EXPECT_GT(system->getParticleCount(), 0u) << "emptied too early, frame " << now;
            }
        }
        EXPECT_EQ(system->getParticleCount(), 0u);
        EXPECT_TRUE(system->isFinished());
        EXPECT_EQ(system->getParent(), nullptr) << "auto-remove left it in the scene";
    }
}

TEST_F(ParticleSystemTest, BlendModeComesFromTheFileFactors) {
    struct Case {
        const char* name;
        int source;
        int destination;
        BlendMode want;
    };
    const Case cases[] = {
        {"source alpha, one", 770, 1, BlendMode::Additive},
        {"one, one", 1, 1, BlendMode::Additive},
        {"source alpha, one minus source alpha", 770, 771, BlendMode::Normal},
        {"premultiplied over", 1, 771, BlendMode::Normal},
        {"opaque copy", 1, 0, BlendMode::None},
        {"unsupported pair falls back to normal", 774, 772, BlendMode::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParticleConfig::blendModeForFactors(c.source, c.destination), c.want);
    }
    RefPtr<ParticleSystem> additive = ParticleSystem::create("burst.plist");
    RefPtr<ParticleSystem> normal = ParticleSystem::create("fountain.plist");
    ASSERT_TRUE(additive && normal);
    EXPECT_EQ(additive->getBlendMode(), BlendMode::Additive);
    EXPECT_EQ(normal->getBlendMode(), BlendMode::Normal);
}

TEST_F(ParticleSystemTest, DrawsEveryParticleInOneBatchWithItsImage) {
    RefPtr<ParticleSystem> system = ParticleSystem::create("burst.plist");
    ASSERT_TRUE(system);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_NE(system->getTexture()->getPath().find("dot.png"), std::string::npos)
        << "the image beside the plist was not used";
    system->setPosition(384, 600);
    scene_->addChild(system);
    harness_->step(40);
    ASSERT_GT(system->getParticleCount(), 10u);
    size_t drawCalls = 0;
    render(&drawCalls);
    EXPECT_EQ(drawCalls, 1u);
}

TEST_F(ParticleSystemTest, AFadedOutParticleIsLeftOutUnlessItsBlendIgnoresAlpha) {
    // A particle that shows nothing must not be drawn: it would still move, and every frame
    // it moved in would count as changed.
    struct Case {
        const char* name;
        BlendMode blend;
        float alpha;
        size_t drawCalls;
    };
    const Case cases[] = {
        {"faded out, normal blend", BlendMode::Normal, 0.f, 0},
        {"faded out, additive", BlendMode::Additive, 0.f, 0},
        {"faded out, opaque copy (alpha ignored)", BlendMode::None, 0.f, 1},
        {"faint but showing", BlendMode::Normal, 0.01f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleConfig config = stillParticle({1, 1, 1, c.alpha}, 20);
        config.blend = c.blend;
        RefPtr<ParticleSystem> system = ParticleSystem::createWithConfig(config, nullptr);
        system->setPosition(384, 600);
        scene_->addChild(system);
        harness_->step(2);
        ASSERT_EQ(system->getParticleCount(), 1u);
        size_t drawCalls = 99;
        render(&drawCalls);
        EXPECT_EQ(drawCalls, c.drawCalls);
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereEmittedAndRelativeOnesFollow) {
    struct Case {
        const char* name;
        ParticleConfig::PositionType type;
        float wantX;  // where the particle is drawn after the system moves from 300 to 450
    };
    const Case cases[] = {
        {"free", ParticleConfig::PositionType::Free, 300},
        {"relative", ParticleConfig::PositionType::Relative, 450},
    };
    RefPtr<Texture> dot = TextureCache::getInstance()->addImage("dot.png");
    ASSERT_TRUE(dot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleConfig config = stillParticle({1, 0, 0, 1}, 40);
        config.positionType = c.type;
        RefPtr<ParticleSystem> system =
            ParticleSystem::createWithConfig(config, SpriteFrame::createWithTexture(dot));
        system->setPosition(300, 600);
        scene_->addChild(system);
        harness_->step(2);
        ASSERT_EQ(system->getParticleCount(), 1u);
        system->setPosition(450, 600);
        harness_->step();

        const Image image = render();
        const Color4B red{255, 0, 0, 255};
        const Color4B black{0, 0, 0, 255};
        const float otherX = c.wantX == 300 ? 450 : 300;
        EXPECT_EQ(pixelAt(image, {c.wantX, 600}), red);
        EXPECT_EQ(pixelAt(image, {c.wantX + 15, 615}), red) << "the particle is not 40 wide";
        EXPECT_EQ(pixelAt(image, {c.wantX + 25, 600}), black) << "the particle is wider than 40";
        EXPECT_EQ(pixelAt(image, {otherX, 600}), black);
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, ParticlesMoveBySpeedAngleGravityAndTangentialAcceleration) {
    // After n frames of dt the integration gives v = g·n·dt and p = g·dt²·n(n+1)/2.
    const int n = 30;
    const float t = n * kFrame;
    const float gravityDrop = -120.f * kFrame * kFrame * n * (n + 1) / 2.f;
    struct Case {
        const char* name;
        float angle, speed;
        Vec2 gravity;
        float tangential;
        Vec2 want;
        float tolerance;
    };
    const Case cases[] = {
        {"straight up at its speed", 90, 60, {}, 0, {0, 60 * t}, 1e-3f},
        {"falls under gravity", 0, 0, {0, -120}, 0, {0, gravityDrop}, 1e-3f},
        {"speed and gravity add up", 0, 50, {0, -120}, 0, {50 * t, gravityDrop}, 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleConfig config = stillParticle({1, 1, 1, 1}, 8);
        config.angle = c.angle;
        config.speed = c.speed;
        config.gravity = c.gravity;
        config.tangentialAcceleration = c.tangential;
        RefPtr<ParticleSystem> system = ParticleSystem::createWithConfig(config, nullptr);
        scene_->addChild(system);
        harness_->step(n + 1);  // born in the first frame, then n frames of motion
        ASSERT_EQ(system->getParticleCount(), 1u);
        const Vec2 p = system->getParticlePosition(0);
        EXPECT_NEAR(p.x, c.want.x, c.tolerance);
        EXPECT_NEAR(p.y, c.want.y, c.tolerance);
        system->removeFromParent();
    }

    // Tangential acceleration turns a particle counter-clockwise about its emitter, radial
    // acceleration pushes it away.
    ParticleConfig config = stillParticle({1, 1, 1, 1}, 8);
    config.speed = 100;
    config.tangentialAcceleration = 400;
    RefPtr<ParticleSystem> turning = ParticleSystem::createWithConfig(config, nullptr);
    config.tangentialAcceleration = 0;
    config.radialAcceleration = 400;
    RefPtr<ParticleSystem> pushed = ParticleSystem::createWithConfig(config, nullptr);
    scene_->addChild(turning);
    scene_->addChild(pushed);
    harness_->step(n + 1);
    EXPECT_GT(turning->getParticlePosition(0).y, 1.f);
    EXPECT_NEAR(pushed->getParticlePosition(0).y, 0.f, 1e-4f);
    EXPECT_GT(pushed->getParticlePosition(0).x, 100 * t + 1.f);

    // Radius mode: a particle circles its emitter counter-clockwise while its radius moves
    // from the start radius to the end radius over its life.
    ParticleConfig circling = stillParticle({1, 1, 1, 1}, 8);
    circling.mode = ParticleConfig::EmitterMode::Radius;
    circling.life = 2.f;
    circling.startRadius = 60;
    circling.endRadius = 20;
    circling.rotatePerSecond = 90;
    RefPtr<ParticleSystem> orbit = ParticleSystem::createWithConfig(circling, nullptr);
    scene_->addChild(orbit);
    harness_->step(61);  // born, then one second: a quarter turn, halfway to the end radius
    ASSERT_EQ(orbit->getParticleCount(), 1u);
    EXPECT_NEAR(orbit->getParticlePosition(0).x, 0.f, 0.1f);
    EXPECT_NEAR(orbit->getParticlePosition(0).y, 40.f, 0.1f);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto run = [&](uint64_t seed) {
        Random::global().seed(seed);
        RefPtr<ParticleSystem> system = ParticleSystem::create("burst.plist");
        EXPECT_TRUE(system);
        scene_->addChild(system);
        harness_->step(20);
        std::vector<Vec2> positions;
        for (size_t i = 0; i < system->getParticleCount(); ++i)
            positions.push_back(system->getParticlePosition(i));
        system->removeFromParent();
        return positions;
    };
    const std::vector<Vec2> first = run(7);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(ParticleSystemTest, ResetStartsAfreshAndStopLetsParticlesPlayOut) {
    RefPtr<ParticleSystem> system = ParticleSystem::create("fountain.plist");
    ASSERT_TRUE(system);
    scene_->addChild(system);
    harness_->step(30);
    ASSERT_EQ(system->getParticleCount(), 10u);
    system->stopSystem();
    harness_->step(30);
    EXPECT_EQ(system->getParticleCount(), 10u) << "stopping killed the particles";
    harness_->stepSeconds(2.f);
    EXPECT_TRUE(system->isFinished());
    EXPECT_EQ(system->getParent(), scene_.get()) << "removed without auto-remove";

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    harness_->step(30);
    EXPECT_EQ(system->getParticleCount(), 10u);
}

TEST_F(ParticleSystemTest, DamagedOrMissingFileGivesNullAndOneLogLine) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"missing file", "no-such-effect.plist"},
        {"truncated XML", "truncated.plist"},
        {"no maxParticles", "no_max_particles.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        captureLog();
        EXPECT_FALSE(ParticleSystem::create(c.file));
        EXPECT_EQ(log_->size(), 1u);
        log_.reset();
    }
}

TEST_F(ParticleSystemTest, DamagedTextIsRefusedWithAReason) {
    const std::string head =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>particleLifespan</key><real>1</real>";
    struct Case {
        const char* name;
        std::string text;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"not a plist", "hello", ""},
        {"root is an array", "<plist><array/></plist>", "dictionary"},
        {"maxParticles not a number",
         head + "<key>maxParticles</key><string>lots</string></dict></plist>", "maxParticles"},
        {"negative maxParticles",
         head + "<key>maxParticles</key><integer>-4</integer></dict></plist>", "maxParticles"},
        {"absurd maxParticles",
         head + "<key>maxParticles</key><integer>99999999</integer></dict></plist>",
         "maxParticles"},
        {"a particle larger than any screen",
         head + "<key>maxParticles</key><integer>4</integer><key>startParticleSize</key>"
                "<real>7926</real></dict></plist>",
         "startParticleSize"},
        {"a variance far beyond any screen",
         head + "<key>maxParticles</key><integer>4</integer><key>finishParticleSizeVariance</key>"
                "<real>-1e9</real></dict></plist>",
         "finishParticleSizeVariance"},
        {"unknown emitter type",
         head +
             "<key>maxParticles</key><integer>4</integer><key>emitterType</key><integer>7</integer>"
             "</dict></plist>",
         "emitterType"},
        {"negative emission rate",
         head + "<key>maxParticles</key><integer>4</integer><key>emissionRate</key><real>-1</real>"
                "</dict></plist>",
         "emissionRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleConfig config;
        std::string error;
        EXPECT_FALSE(ParticleConfig::parse(c.text, config, &error));
        EXPECT_NE(error.find(c.reasonHas), std::string::npos) << error;
    }
    ParticleConfig config;
    EXPECT_TRUE(ParticleConfig::parse(
        head + "<key>maxParticles</key><string>12</string><key>duration</key><real>-1</real>"
               "</dict></plist>",
        config, nullptr))
        << "numbers written as strings are read";
    EXPECT_EQ(config.maxParticles, 12);
    EXPECT_FLOAT_EQ(config.emissionRate, 12.f);
    EXPECT_EQ(config.duration, ParticleConfig::kDurationInfinity);
}

TEST_F(ParticleSystemTest, ImageIsFoundBesideThePlistAsASpriteFrameOrReplacedByADot) {
    // A sprite frame named like the image stands in when no file of that name is beside it.
    RefPtr<Texture> dot = TextureCache::getInstance()->addImage("dot.png");
    ASSERT_TRUE(dot);
    RefPtr<SpriteFrame> frame = SpriteFrame::create(dot, {0, 0, 4, 4}, false, {}, {4, 4});
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "no-such-image.png");
    captureLog();
    RefPtr<ParticleSystem> framed = ParticleSystem::create("lost_image.plist");
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->getSpriteFrame(), frame.get());
    EXPECT_TRUE(log_->empty());

    SpriteFrameCache::getInstance()->removeSpriteFrameByName("no-such-image.png");
    RefPtr<ParticleSystem> lost = ParticleSystem::create("lost_image.plist");
    ASSERT_TRUE(lost) << "a lost image must not lose the effect";
    EXPECT_EQ(log_->size(), 1u);
    ASSERT_NE(lost->getTexture(), nullptr);
    EXPECT_EQ(lost->getTexture()->getPixelsWide(), 32) << "not the soft dot";
    scene_->addChild(lost);
    harness_->step(10);
    EXPECT_GT(lost->getParticleCount(), 0u);
}

}  // namespace
