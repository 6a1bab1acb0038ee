/*
 * Tests the skeleton runtime against a small fixture rig: posing, track queues, drawing, file
 * loading and the text parsers. Most tests share a fixture that runs a scene in a game harness,
 * adds a rig to it, steps time by whole frames and then compares bone matrices, slot state or
 * rendered pixels with values worked out by hand from the rig's setup pose. Table-driven tests
 * that depend on time restart the harness for each case, so that a case begins with a fresh scene
 * and clock. The test that damages files on disk works on a temporary copy, and the parser tests
 * feed text straight to the parse functions.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

constexpr float kFrame = GameHarness::kFrameSeconds;

// The fixture rig (tests/fixtures/skeleton/rig.json), as the file sets it up.
constexpr Vec2 kBodySetup{0, 20};
constexpr Vec2 kArmSetup{10, 5};
constexpr float kArmSetupRotation = 30;
constexpr float kArmSetupScaleX = 1.5f;

// Scales first, then rotates, then moves, so a bone's own scale and angle do not shift its
// position. Multiplying by the parent's transform on the left gives the world transform.
AffineTransform boneTransform(Vec2 position, float degrees, float sx, float sy) {
    return AffineTransform::translation(position.x, position.y) *
           AffineTransform::rotation(degreesToRadians(degrees)) * AffineTransform::scaling(sx, sy);
}

::testing::AssertionResult transformNear(const AffineTransform& got, const AffineTransform& want,
                                         float tolerance) {
    // The six numbers are compared one by one, but a mismatch prints both matrices whole, because
    // a single wrong element says little about which step went wrong.
    const float g[6] = {got.a, got.b, got.c, got.d, got.tx, got.ty};
    const float w[6] = {want.a, want.b, want.c, want.d, want.tx, want.ty};
    for (int i = 0; i < 6; ++i) {
        // Written as a negated "within tolerance" because a comparison with NaN is false: a NaN
        // element fails here, where a plain "greater than" would let it through.
        if (!(std::fabs(g[i] - w[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "got [" << g[0] << " " << g[1] << " " << g[2] << " " << g[3] << " | " << g[4]
                   << " " << g[5] << "] want [" << w[0] << " " << w[1] << " " << w[2] << " " << w[3]
                   << " | " << w[4] << " " << w[5] << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

// Holds the world a test runs in. The usual order is rig(), then setAnimation() or addAnimation(),
// then stepTo(), and then reading the pose or calling render().
class SkeletonAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameHarness::Options options;
        options.assetRoot = STARPOP_TEST_FIXTURE_DIR "/skeleton";
        harness_ = std::make_unique<GameHarness>(options);
        scene_ = Scene::create();
        harness_->runScene(scene_);
    }
    // The log capture ends first and the scene is released while its harness still exists. The
    // texture cache goes last, so the next test starts without textures from this one.
    void TearDown() override {
        log_.reset();
        scene_.reset();
        harness_.reset();
        TextureCache::destroyInstance();
    }
    // Gives the next case of a table a fresh scene and clock within one test. The old harness is
    // destroyed before SetUp() runs; otherwise the assignment there would build the new one while
    // the old one was still alive. The texture cache and a running log capture are kept.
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
    RefPtr<SkeletonAnimation> rig(float scale = 1.f) {
        RefPtr<SkeletonAnimation> r =
            SkeletonAnimation::createWithFile("rig.json", "rig.atlas", scale);
        // EXPECT rather than ASSERT, because ASSERT returns from the function without a value and
        // cannot be used where one must be returned. The caller may therefore get null and has to
        // check it.
        EXPECT_TRUE(r);
        if (r)
            scene_->addChild(r);
        return r;
    }
    // Steps until the track has played `seconds` (the rig was started this frame).
    void stepTo(float seconds) { harness_->step(static_cast<int>(std::lround(seconds / kFrame))); }

    // Draws the scene as it stands, without advancing time, in a renderer made for this call. The
    // draw call count is stored in drawCalls_ because the renderer is gone once the picture is
    // returned. If no renderer can be made, the test is marked failed and an empty image comes
    // back.
    Image render() {
        const Size frame = harness_->director()->getFrameSize();
        auto renderer =
            Renderer::createHeadless(static_cast<int>(frame.width), static_cast<int>(frame.height));
        EXPECT_TRUE(renderer);
        if (!renderer)
            return {};
        renderer->drawFrame(*scene_);
        drawCalls_ = renderer->getDrawCallCount();
        return renderer->readPixels();
    }
    // Takes a point in design units, the ones node positions use, and converts it to a frame
    // pixel, so the expected points need not know the frame's size.
    Color4B pixelAt(const Image& image, Vec2 design) {
        const Vec2 p = harness_->director()->designToFrame(design);
        return image.getPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::unique_ptr<GameHarness> harness_;
    RefPtr<Scene> scene_;
    std::optional<LogCapture> log_;
    // Draw calls of the latest render(), overwritten by the next one.
    size_t drawCalls_ = 0;
};

TEST_F(SkeletonAnimationTest, BoneWorldTransformFollowsItsKeyframes) {
    // "swing" and "step" key the same values at 0 and 0.5 s: body translate (0,0)→(40,20) and
    // scale (1,1)→(2,0.5), arm rotate 0→90; "step" holds each first value until 0.5 s.
    struct Case {
        const char* name;
        const char* animation;
        bool loop;
        float seconds;
        float fraction;  // how far between the two keys the pose should be
    };
    const Case cases[] = {
        {"linear, at the start", "swing", false, 0.f, 0.f},
        {"linear, halfway between two keys", "swing", false, 0.25f, 0.5f},
        {"linear, four fifths of the way", "swing", false, 0.4f, 0.8f},
        {"stepped holds the first key halfway", "step", false, 0.25f, 0.f},
        {"stepped reaches the next key at its time", "step", false, 0.5f, 1.f},
        {"after the last key the last value holds", "swing", false, 1.f, 1.f},
        {"a loop starts over", "swing", true, 0.75f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The track must start at time 0 in each case, and a new scene keeps the previous case's
        // rig from running alongside.
        restart();
        RefPtr<SkeletonAnimation> r = rig();
        ASSERT_TRUE(r);
        ASSERT_TRUE(r->setAnimation(0, c.animation, c.loop));
        stepTo(c.seconds);
        // Checked before the pose, so that an error in stepping is not mistaken for one in
        // blending. The track time neither wraps nor stops at the end of the 0.5 s animation: the
        // looping case expects 0.75 and the one-shot held on its last key expects 1.
        ASSERT_NEAR(r->getTrackTime(0), c.seconds, 1e-4);

        // Key values are offsets from the setup pose for position and angle. At four fifths, f is
        // 0.8: the body stands at (0,20) + (32,16) = (32,36) with scale (1.8, 0.6), and the arm is
        // turned 30 + 72 = 102 degrees.
        const float f = c.fraction;
        const AffineTransform body =
            boneTransform(kBodySetup + Vec2{40, 20} * f, 0, 1 + f, 1 - 0.5f * f);
        // The arm is a child of the body, so it also takes on the body's movement and its uneven
        // scale.
        const AffineTransform arm =
            body * boneTransform(kArmSetup, kArmSetupRotation + 90 * f, kArmSetupScaleX, 1);
        const auto gotBody = r->getBoneWorldTransform("body");
        const auto gotArm = r->getBoneWorldTransform("arm");
        ASSERT_TRUE(gotBody && gotArm);
        EXPECT_TRUE(transformNear(*gotBody, body, 1e-3f));
        EXPECT_TRUE(transformNear(*gotArm, arm, 1e-3f));
    }
}

TEST_F(SkeletonAnimationTest, SlotColourBlendsAndAttachmentSwitchesAtItsKey) {
    RefPtr<SkeletonAnimation> r = rig();
    ASSERT_TRUE(r);
    const SkeletonData& data = r->getData();
    const int arm = data.findSlot("arm");
    ASSERT_GE(arm, 0);
    // Names the attachment the arm slot shows now. The posed slot holds only an index into the
    // attachment list of the same slot in the rig's data, and a negative index means that nothing
    // is shown.
    auto shown = [&]() -> std::string {
        const int a = r->getSkeleton().getSlots()[static_cast<size_t>(arm)].attachment;
        return a < 0 ? "(none)"
                     : data.getSlots()[static_cast<size_t>(arm)]
                           .attachments[static_cast<size_t>(a)]
                           .name;
    };
    // Nothing has played yet, so this is the attachment of the setup pose.
    EXPECT_EQ(shown(), "bar");
    r->setAnimation(0, "fade", false);
    // stepTo() counts from the present moment, not from the start of the animation, so the four
    // calls in this test add up: 0.25, 0.5, 0.7 and 0.8 s.
    stepTo(0.25f);
    EXPECT_NEAR(r->getSkeleton().findSlot("body")->color.a, 0.75f, 1e-3f);
    EXPECT_EQ(shown(), "bar");
    stepTo(0.25f);  // 0.5 s
    EXPECT_NEAR(r->getSkeleton().findSlot("body")->color.r, 0.5f, 1e-3f);
    EXPECT_EQ(shown(), "dot");
    stepTo(0.2f);  // 0.7 s: an attachment key is never blended
    EXPECT_EQ(shown(), "dot");
    stepTo(0.1f);  // 0.8 s
    EXPECT_EQ(shown(), "(none)");
    // No step follows before the checks: setAnimation() itself has to put the skeleton into the
    // new animation's first pose, or the slot would still show nothing.
    r->setAnimation(0, "swing", false);
    EXPECT_EQ(shown(), "bar") << "what the new animation does not key goes back to the setup";
    EXPECT_NEAR(r->getSkeleton().findSlot("body")->color.a, 1.f, 1e-6f);
}

TEST_F(SkeletonAnimationTest, QueuedAnimationPlaysAfterTheCurrentOneEndsPlusDelay) {
    // swing lasts 0.5 s, idle 1 s, hit 0.4 s.
    struct Op {
        bool add;  // addAnimation, else setAnimation
        const char* name;
        bool loop;
        // Seconds to wait after the entry before it ends; read only when add is true.
        float delay;
    };
    struct Check {
        float seconds;
        const char* playing;
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<Check> checks;
    };
    // The checks stand 0.05 s either side of a switch, not on it. With a delay, hit starts at 0.5
    // + 0.25 = 0.75 s. In the chain, the idle loop ends at 1 s and hit waits 3.3 s more, so it
    // starts at 4.3 s; hit is a loop of 0.4 s, which gives way to idle at 4.7 s. On an empty track
    // the queued entry is already reported as current during its delay: at 0.1 s of 0.3 the name
    // is hit.
    const Case cases[] = {
        {"after a one-shot",
         {{false, "swing", false, 0}, {true, "hit", false, 0}},
         {{0.45f, "swing"}, {0.55f, "hit"}}},
        {"after a one-shot plus delay",
         {{false, "swing", false, 0}, {true, "hit", false, 0.25f}},
         {{0.7f, "swing"}, {0.8f, "hit"}}},
        {"a loop ends at the end of the loop it is in",
         {{false, "idle", true, 0}, {true, "hit", false, 0.5f}},
         {{1.45f, "idle"}, {1.55f, "hit"}, {10.f, "hit"}}},
        {"a chain: loop, delayed loop, then back",
         {{false, "idle", true, 0}, {true, "hit", true, 3.3f}, {true, "idle", true, 0}},
         {{4.25f, "idle"}, {4.35f, "hit"}, {4.65f, "hit"}, {4.75f, "idle"}, {20.f, "idle"}}},
        {"on an empty track after the delay",
         {{true, "hit", false, 0.3f}},
         {{0.1f, "hit"}, {0.5f, "hit"}}},
        {"set drops the queue",
         {{false, "swing", false, 0}, {true, "hit", false, 0}, {false, "idle", true, 0}},
         {{0.6f, "idle"}, {3.f, "idle"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        RefPtr<SkeletonAnimation> r = rig();
        ASSERT_TRUE(r);
        // The operations run in the same frame, before time moves, so the queue is complete when
        // the clock starts.
        for (const Op& op : c.ops) {
            ASSERT_TRUE(op.add ? r->addAnimation(0, op.name, op.loop, op.delay)
                               : r->setAnimation(0, op.name, op.loop));
        }
        float at = 0;
        for (const Check& check : c.checks) {
            // Check times are measured from the start while stepTo() moves on from now, so only
            // the difference is passed. The checks of a case must be in rising order.
            stepTo(check.seconds - at);
            at = check.seconds;
            EXPECT_EQ(r->getCurrentAnimationName(0), check.playing)
                << "at " << check.seconds << " s";
        }
    }
}

TEST_F(SkeletonAnimationTest, QueuedEntryStartsWhereItsOwnTimeBegins) {
    // Hit follows swing at 0.5 s and runs on its own clock from there: at 0.7 s it is 0.2 s
    // in, halfway between its keys (arm 0 → 60), and swing's last pose of the body holds no
    // more, since hit does not key the body.
    RefPtr<SkeletonAnimation> r = rig();
    ASSERT_TRUE(r);
    std::vector<std::string> events;
    // Set before the first setAnimation(), or the start of swing would go unrecorded.
    r->setTrackListener([&](SkeletonAnimation::TrackEvent e, int track, const std::string& name) {
        // Indexed by the value of the event, so the words must stay in the order in which
        // TrackEvent declares its members.
        static const char* kinds[] = {"start", "complete", "end"};
        events.push_back(std::string(kinds[static_cast<int>(e)]) + " " + std::to_string(track) +
                         " " + name);
    });
    r->setAnimation(0, "swing", false);
    r->addAnimation(0, "hit", false, 0);
    stepTo(0.7f);
    EXPECT_EQ(r->getCurrentAnimationName(0), "hit");
    EXPECT_NEAR(r->getTrackTime(0), 0.2f, 1e-3f);
    const AffineTransform body = boneTransform(kBodySetup, 0, 1, 1);
    // Halfway from 0 to 60 degrees adds 30 to the setup angle. The body is expected back in its
    // setup pose, so nothing of swing's movement remains in the product.
    const AffineTransform arm =
        body * boneTransform(kArmSetup, kArmSetupRotation + 30, kArmSetupScaleX, 1);
    EXPECT_TRUE(transformNear(*r->getBoneWorldTransform("arm"), arm, 1e-3f));
    // The order matters: an entry completes, then ends, and only then does the next one start. Hit
    // lasts 0.4 s and is 0.2 s in, so it has not completed yet.
    const std::vector<std::string> want = {"start 0 swing", "complete 0 swing", "end 0 swing",
                                           "start 0 hit"};
    EXPECT_EQ(events, want);
}

TEST_F(SkeletonAnimationTest, HigherTrackOverridesWhatItKeys) {
    RefPtr<SkeletonAnimation> r = rig();
    ASSERT_TRUE(r);
    r->setAnimation(0, "swing", false);
    r->setAnimation(1, "lift", true);
    // Swing is now halfway between its keys: the body has moved by (20,10) with scale (1.5, 0.75),
    // and swing alone would turn the arm by 45 degrees.
    stepTo(0.25f);
    // swing still moves the body; lift's arm rotation replaces swing's.
    const AffineTransform body = boneTransform(kBodySetup + Vec2{20, 10}, 0, 1.5f, 0.75f);
    // Lift turns the arm 30 degrees back from its setup angle, to 0. If the tracks were added
    // together, swing's 45 degrees would show here as well.
    const AffineTransform arm =
        body * boneTransform(kArmSetup, kArmSetupRotation - 30, kArmSetupScaleX, 1);
    EXPECT_TRUE(transformNear(*r->getBoneWorldTransform("body"), body, 1e-3f));
    EXPECT_TRUE(transformNear(*r->getBoneWorldTransform("arm"), arm, 1e-3f));
    // Read again without a step: clearing the upper track has to pose the skeleton anew at once,
    // which lets swing's 45 degrees through.
    r->clearTrack(1);
    const AffineTransform swung =
        body * boneTransform(kArmSetup, kArmSetupRotation + 45, kArmSetupScaleX, 1);
    EXPECT_TRUE(transformNear(*r->getBoneWorldTransform("arm"), swung, 1e-3f));
}

TEST_F(SkeletonAnimationTest, UnknownNameKeepsWhatPlaysAndLogsOneLine) {
    struct Case {
        const char* name;
        bool add;
        int track;
    };
    const Case cases[] = {
        {"setAnimation", false, 0},
        {"addAnimation", true, 0},
        {"setAnimation on an empty track", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        RefPtr<SkeletonAnimation> r = rig();
        ASSERT_TRUE(r);
        r->setAnimation(0, "idle", true);
        r->addAnimation(0, "hit", false, 1);
        stepTo(0.25f);
        // Started after the valid calls, so that only lines from the refused call are counted.
        captureLog();
        EXPECT_FALSE(c.add ? r->addAnimation(c.track, "dance", true, 0)
                           : r->setAnimation(c.track, "dance", true));
        EXPECT_EQ(log_->size(), 1u);
        // A failed EXPECT does not stop the test, so the first line is read only if there is one.
        if (!log_->empty()) {
            EXPECT_NE(log_->lines()[0].find("dance"), std::string::npos) << log_->lines()[0];
        }
        log_.reset();
        EXPECT_EQ(r->getCurrentAnimationName(0), "idle");
        // The idle loop ends at 1 s and hit waits 1 s more, so at 0.25 s hit must still be queued.
        // A refused call may neither drop it nor add to it.
        EXPECT_EQ(r->getQueuedCount(0), 1u);
        // On the empty track the refused call must leave no entry behind, so its name stays empty.
        EXPECT_EQ(r->getCurrentAnimationName(c.track), c.track == 0 ? "idle" : "");
        // Another quarter second brings the track to 0.5 s only if the refused call neither halted
        // nor restarted it.
        stepTo(0.25f);
        EXPECT_NEAR(r->getTrackTime(0), 0.5f, 1e-3f) << "the track stopped";
    }
}

TEST_F(SkeletonAnimationTest, DrawsItsRegionsWherePosedInOneBatch) {
    // Scale 2: the body's 16 x 16 square (32-pixel region at 2x) is 32 x 32 units centred on
    // the body bone, 40 units above the origin; its upper half is green, its lower half red.
    RefPtr<SkeletonAnimation> r = rig(2.f);
    ASSERT_TRUE(r);
    r->setPosition(300, 500);
    r->setAnimation(0, "lift", true);  // keeps the arm clear of the square's middle
    harness_->step();
    const Image image = render();
    const Vec2 centre{300, 540};
    // The square reaches 16 units from its centre, so points 8 units away lie inside it and the
    // one 20 units to the left lies outside, where the empty scene is black.
    EXPECT_EQ(pixelAt(image, centre + Vec2{0, 8}), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(image, centre + Vec2{-8, -8}), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(image, centre + Vec2{-20, 0}), (Color4B{0, 0, 0, 255}));
    // The body and the arm together take a single draw call.
    EXPECT_EQ(drawCalls_, 1u);

    // The arm's blue bar, 16 x 8 units at scale 1 centred 8 units along the arm: with the arm
    // turned to 0 degrees by "lift" and stretched 1.5 along x, it spans x from 10 + 0 to
    // 10 + 48 (at scale 2) right of the body bone, 10 units above it.
    const Vec2 armOrigin = centre + Vec2{20, 10};
    // The bar spans 0 to 48 units from the arm's origin: 24 is its middle, and 52 is 4 units past
    // its end. The second point would turn blue if the bar were stretched too far.
    EXPECT_EQ(pixelAt(image, armOrigin + Vec2{24, 0}), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(image, armOrigin + Vec2{52, 0}), (Color4B{0, 0, 0, 255}));

    // Node opacity fades the whole rig.
    r->setOpacity(0);
    // Drawn without a step in between, so the new opacity has to take effect without the animation
    // moving on.
    const Image faded = render();
    EXPECT_EQ(pixelAt(faded, centre + Vec2{0, 8}), (Color4B{0, 0, 0, 255}));
}

TEST_F(SkeletonAnimationTest, AStillSlotIsLeftAloneWhileAnotherMoves) {
    // "hit" turns the arm alone; the body's square keeps still, so a renderer that redraws
    // only what changed redraws around the arm and leaves the square's far corner be.
    RefPtr<SkeletonAnimation> r = rig(2.f);
    ASSERT_TRUE(r);
    r->setPosition(300, 500);
    r->setAnimation(0, "hit", true);
    harness_->step();
    const Size frame = harness_->director()->getFrameSize();
    auto renderer =
        Renderer::createHeadless(static_cast<int>(frame.width), static_cast<int>(frame.height));
    ASSERT_TRUE(renderer);
    // Switched on before the first frame: the partial redraw needs earlier frames drawn by this
    // same renderer, which is why the test does not use render().
    renderer->setRedrawChangedRegions(true);
    // The first frames store the rig's page at the size it is drawn.
    for (int i = 0; i < 3; ++i) {
        // Drawing comes before stepping, so that the arm has turned between one drawn frame and
        // the next.
        renderer->renderScene(*scene_);
        harness_->step();
    }
    // The frame the checks look at. The last step of the loop moved the arm since the picture
    // before it.
    renderer->renderScene(*scene_);
    EXPECT_GE(renderer->getFramesDrawnPartially(), 1u);
    const std::vector<Renderer::PixelRect>& regions = renderer->getLastDrawnRegions();
    ASSERT_FALSE(regions.empty()) << "the arm moved";
    // Turns a design point into the one-pixel rectangle that holds it and asks whether a redrawn
    // region contains that rectangle entirely.
    auto redrawn = [&](Vec2 design) {
        const Vec2 p = harness_->director()->designToFrame(design);
        for (const Renderer::PixelRect& rect : regions) {
            if (rect.contains({static_cast<int>(p.x), static_cast<int>(p.y),
                               static_cast<int>(p.x) + 1, static_cast<int>(p.y) + 1}))
                return true;
        }
        return false;
    };
    // The square spans 16 units either side of (300, 540); the arm starts 20 right of and 10
    // above its middle.
    EXPECT_FALSE(redrawn({286, 526})) << "the square's lower left corner";
    // The arm starts at (320, 550), so this point lies 10 units to the right of its start. The
    // corner point above is 14 units from the square's middle on both axes, 2 units inside its
    // edges.
    EXPECT_TRUE(redrawn({330, 550})) << "along the arm";
}

TEST_F(SkeletonAnimationTest, MissingOrDamagedFilesGiveNullAndOneLogLine) {
    struct Case {
        const char* name;
        const char* skeleton;
        const char* atlas;
    };
    const Case cases[] = {
        {"missing skeleton", "nobody.json", "rig.atlas"},
        {"missing atlas", "rig.json", "nobody.atlas"},
        {"missing page image", "rig.json", "missing_page.atlas"},
        {"truncated skeleton", "truncated.json", "rig.atlas"},
        {"atlas given as skeleton", "rig.atlas", "rig.atlas"},
        {"skeleton given as atlas", "rig.json", "rig.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count below belongs to one load alone.
        captureLog();
        EXPECT_FALSE(SkeletonAnimation::createWithFile(c.skeleton, c.atlas, 1.f));
        // The captured lines are joined so that a wrong count shows what was logged.
        std::string lines;
        for (const std::string& line : log_->lines())
            lines += line + "\n";
        // One line for the whole load, whichever of the files is at fault: a reader that logs a
        // failure which its caller logs again would break this.
        EXPECT_EQ(log_->size(), 1u) << lines;
        log_.reset();
    }
}

TEST(SkeletonRigReadAgainTest, SharesTheParsedRigUntilAFileOrTheTexturesChange) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    // The folder is emptied first because ids are reused and an earlier run may have left files
    // behind.
    const fs::path folder = fs::temp_directory_path() / ("starpop_rig_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"rig.json", "rig.atlas", "rig.png", "truncated.json"})
        fs::copy_file(fs::path(STARPOP_TEST_FIXTURE_DIR "/skeleton") / name, folder / name);
    {
        GameHarness::Options options;
        options.assetRoot = folder.string();
        GameHarness harness(options);
        auto read = [](float scale = 1.f) {
            return SkeletonAnimation::createWithFile("rig.json", "rig.atlas", scale);
        };
        // Kept until the end of the block. The checks compare addresses, and while this rig lives
        // no newer data can be placed at its address.
        RefPtr<SkeletonAnimation> first = read();
        RefPtr<SkeletonAnimation> again = read();
        ASSERT_TRUE(first && again);
        EXPECT_EQ(&first->getData(), &again->getData()) << "read once, shared";
        RefPtr<SkeletonAnimation> larger = read(2.f);
        ASSERT_TRUE(larger);
        EXPECT_NE(&larger->getData(), &first->getData()) << "another scale is another rig";

        // Damaged on disk after a good read: refused, as a first read would be.
        fs::copy_file(folder / "truncated.json", folder / "rig.json",
                      fs::copy_options::overwrite_existing);
        {
            LogCapture log(LogLevel::Info);
            // The good rig is still in memory and in use by the rigs above, yet the load has to
            // fail rather than hand it out.
            EXPECT_FALSE(read());
            EXPECT_EQ(log.size(), 1u);
        }
        // The good file goes back so that the next read can succeed.
        fs::copy_file(fs::path(STARPOP_TEST_FIXTURE_DIR "/skeleton/rig.json"), folder / "rig.json",
                      fs::copy_options::overwrite_existing);

        // A new texture cache: the rig is bound to the page texture the cache hands out now.
        TextureCache::destroyInstance();
        // The rigs made earlier still hold data bound to a texture from the destroyed cache, so
        // sharing that data here would tie the new rig to the old texture.
        RefPtr<SkeletonAnimation> rebound = read();
        ASSERT_TRUE(rebound);
        EXPECT_NE(&rebound->getData(), &first->getData());
        // Asking the current cache for the page by its full path must give the very texture the
        // rig holds.
        EXPECT_EQ(rebound->getData().getAtlas().getPageTexture(0),
                  TextureCache::getInstance()->addImage((folder / "rig.png").string()).get());
    }
    // The block above has closed, so the rigs and the harness are gone before the cache and the
    // folder they used.
    TextureCache::destroyInstance();
    fs::remove_all(folder);
}

TEST_F(SkeletonAnimationTest, DamagedSkeletonTextIsRefusedWithAReason) {
    SkeletonAtlas atlas;
    // A one-region atlas made from text alone. No page image is needed, as only the text is
    // parsed, and null is passed because no reason is wanted.
    ASSERT_TRUE(SkeletonAtlas::parse("page p.png 64 64\nregion a 0 0 8 8\n", atlas, nullptr));
    const std::string bones =
        R"("bones": [ { "name": "root" }, { "name": "b", "parent": "root" } ])";
    const std::string slots = R"("slots": [ { "name": "s", "bone": "b", "attachment": "a" } ])";
    const std::string attachments = R"("attachments": { "s": { "a": {} } })";
    // Wraps animation text in a skeleton that is otherwise valid, so a refusal can only come from
    // the animation part. The last checks of this test confirm that the wrapping parses with no
    // animations in it.
    auto rig = [&](const std::string& animations) {
        return "{" + bones + "," + slots + "," + attachments + ", \"animations\": {" + animations +
               "}}";
    };
    struct Case {
        const char* name;
        std::string json;
        // Only this fragment is matched, so the wording around it may change as long as the reason
        // still points to the fault.
        const char* reasonHas;
    };
    // The case with the huge number cuts the last two characters, a space and a bracket, off the
    // bones text to append a third bone, so that text must keep ending in exactly those two.
    const Case cases[] = {
        {"not JSON", "{ \"bones\": [", "JSON"},
        {"other format", R"({ "format": "other-2", "bones": [ { "name": "root" } ] })", "format"},
        {"no bones", "{}", "bones"},
        {"parent after child",
         R"({ "bones": [ { "name": "root" }, { "name": "a", "parent": "b" }, { "name": "b", "parent": "root" } ] })",
         "\"b\""},
        {"second root", R"({ "bones": [ { "name": "root" }, { "name": "a" } ] })", "parent"},
        {"same bone twice",
         R"({ "bones": [ { "name": "root" }, { "name": "root", "parent": "root" } ] })",
         "earlier bone"},
        {"slot on no bone", "{" + bones + R"(, "slots": [ { "name": "s", "bone": "zz" } ] })",
         "zz"},
        {"region not in atlas",
         "{" + bones + "," + slots + R"(, "attachments": { "s": { "a": { "region": "q" } } } })",
         "\"q\""},
        {"setup attachment missing", "{" + bones + "," + slots + "}", "\"a\""},
        {"bad colour",
         "{" + bones + R"(, "slots": [ { "name": "s", "bone": "b", "color": "red" } ] })",
         "colour"},
        {"huge number",
         "{" + bones.substr(0, bones.size() - 2) +
             R"(, { "name": "c", "parent": "b", "x": 1e30 } ] })",
         "out of range"},
        {"keys out of order",
         rig(R"("a1": { "bones": { "b": { "rotate": [ { "time": 1, "angle": 0 }, { "time": 0.5, "angle": 9 } ] } } })"),
         "before the previous"},
        {"unknown timeline", rig(R"("a1": { "bones": { "b": { "spin": [] } } })"), "spin"},
        {"unknown curve",
         rig(R"("a1": { "bones": { "b": { "rotate": [ { "time": 0, "angle": 0, "curve": "bezier" } ] } } })"),
         "bezier"},
        {"animated bone missing", rig(R"("a1": { "bones": { "zz": { "rotate": [] } } })"), "zz"},
        {"attachment key names nothing",
         rig(R"("a1": { "slots": { "s": { "attachment": [ { "time": 0, "name": "nope" } ] } } })"),
         "nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so a reason left over from an earlier case cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(SkeletonData::parse(c.json, atlas, 1.f, &error));
        EXPECT_NE(error.find(c.reasonHas), std::string::npos) << error;
    }
    std::string error;
    // The counterpart to the refusals: if the shared pieces were themselves invalid, cases above
    // could fail for the wrong reason.
    EXPECT_TRUE(SkeletonData::parse(rig(""), atlas, 1.f, &error)) << error;
    EXPECT_FALSE(SkeletonData::parse(rig(""), atlas, 0.f, &error)) << "a zero scale";
}

TEST_F(SkeletonAnimationTest, DamagedAtlasTextIsRefusedWithItsLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"empty", "", "no page"},
        {"region before page", "region a 0 0 4 4\n", "line 1"},
        {"page without size", "# pages\npage a.png\n", "line 2"},
        {"size not a number", "page a.png 64 wide\n", "line 1"},
        {"region off its page", "page a.png 64 64\nregion a 60 0 8 8\n", "does not fit"},
        {"negative region", "page a.png 64 64\nregion a -1 0 8 8\n", "does not fit"},
        {"same region twice", "page a.png 64 64\nregion a 0 0 8 8\nregion a 8 0 8 8\n", "twice"},
        {"unknown directive", "page a.png 64 64\nframe a 0 0 8 8\n", "frame"},
        {"absurd page", "page a.png 100000 64\n", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonAtlas atlas;
        std::string error;
        EXPECT_FALSE(SkeletonAtlas::parse(c.text, atlas, &error));
        EXPECT_NE(error.find(c.reasonHas), std::string::npos) << error;
    }

    SkeletonAtlas atlas;
    std::string error;
    // One text with the looser forms that must still be accepted: spaces in page and region names,
    // Windows line ends, an indented comment, a blank line and a last line without a line end.
    ASSERT_TRUE(
        SkeletonAtlas::parse("page my page.png 64 32\r\nregion left arm 8 4 16 8\r\n"
                             "  # comment\n\npage b.png 8 8\nregion dot 0 0 8 8",
                             atlas, &error))
        << error;
    ASSERT_EQ(atlas.getPages().size(), 2u);
    EXPECT_EQ(atlas.getPages()[0].file, "my page.png");
    const SkeletonAtlas::Region* arm = atlas.findRegion("left arm");
    ASSERT_NE(arm, nullptr);
    // The index of the page line last seen before the region: 0 for this one and 1 for dot, which
    // follows the second page.
    EXPECT_EQ(arm->page, 0u);
    Vec2 uv[4];
    atlas.getTexCoords(*arm, uv);
    // The region starts at (8,4) and is 16 by 8 on a 64 by 32 page. The vertical coordinate grows
    // downwards, so the bottom edge is (4 + 8) / 32 and the top edge 4 / 32, while the right edge
    // is (8 + 16) / 64.
    EXPECT_EQ(uv[0], (Vec2{8.f / 64, 12.f / 32})) << "bottom-left";
    EXPECT_EQ(uv[3], (Vec2{24.f / 64, 4.f / 32})) << "top-right";
    EXPECT_EQ(atlas.findRegion("dot")->page, 1u);
}

TEST_F(SkeletonAnimationTest, TheFormatDocumentsExampleIsAValidRig) {
    // The document is found relative to the fixture folder, so moving either one breaks this path.
    std::ifstream in(STARPOP_TEST_FIXTURE_DIR "/../../docs/SKELETON_FORMAT.md");
    ASSERT_TRUE(in) << "docs/SKELETON_FORMAT.md not found";
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    // Returns the text between the first line that ends in the given fence and the next fence. The
    // line end is part of the search, so the plain fence does not match the opening of a json
    // block. It would match a closing fence, though, so the atlas example has to come before any
    // other block in the document.
    auto block = [&](const std::string& fence) {
        const size_t begin = doc.find(fence + "\n");
        if (begin == std::string::npos)
            return std::string();
        // Skips the fence and its line end: 4 characters for the plain fence, 8 for the json one.
        const size_t from = begin + fence.size() + 1;
        return doc.substr(from, doc.find("```", from) - from);
    };
    SkeletonAtlas atlas;
    std::string error;
    // The first plain block is the atlas example, the json block the skeleton example.
    ASSERT_TRUE(SkeletonAtlas::parse(block("```"), atlas, &error)) << error;
    // From here on the names and numbers are those of the document's example, so a change to the
    // example has to be made here as well.
    ASSERT_NE(atlas.findRegion("tail"), nullptr);
    RefPtr<SkeletonData> data = SkeletonData::parse(block("```json"), atlas, 1.f, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->getBones().size(), 3u);
    const SkeletonData::Animation* idle = data->findAnimation("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_FLOAT_EQ(idle->duration, 1.6f);
}

}  // namespace
