#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "render/AssetFolderFixture.h"

using namespace engine;

namespace {

class AnimationTest : public render_test::AssetFolderFixture {
  protected:
    void SetUp() override {
        AssetFolderFixture::SetUp();
        setUpView({48, 32}, {96, 64});
    }
    // Name of the frame a sprite shows, from the names the sheets gave.
    static std::string shown(const Sprite& s) {
        for (const char* n : {"walk_0.png", "walk_1.png", "walk_2.png", "full.png"})
            if (s.isFrameDisplayed(SpriteFrameCache::getInstance()->findSpriteFrame(n)))
                return n;
        return "?";
    }
    // Ticks the real director and writes down which frame each rendered frame would show, as
    // runs: "walk_0.png x5, walk_1.png x12".
    std::string play(Sprite& s, int ticks) {
        std::vector<std::pair<std::string, int>> runs;
        for (int i = 0; i < ticks; ++i) {
            Director::getInstance()->tick();
            const std::string name = shown(s);
            if (runs.empty() || runs.back().first != name)
                runs.emplace_back(name, 0);
            ++runs.back().second;
        }
        std::string out;
        for (auto& [name, n] : runs)
            out += (out.empty() ? "" : ", ") + name + " x" + std::to_string(n);
        return out;
    }
};

// Looked up by name, the animation shows each frame for its delay (delay units × delay per
// unit; 0.1 s = 6 ticks), plays its loops and then puts the sprite's first picture back.
TEST_F(AnimationTest, NamedAnimationShowsEachFrameForItsDelayAndRestores) {
    ASSERT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("anims.plist"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("twins-format2.plist"));
    Animation* walk = AnimationCache::getInstance()->getAnimation("walk");
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(walk->getLoops(), 2u);
    EXPECT_TRUE(walk->getRestoreOriginalFrame());

    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("full.png");
    scene_->addChild(s);
    // Started from outside a frame callback: the first frame shows at once, the first step
    // comes with the next tick.
    s->runAction(Animate::create(walk));
    EXPECT_EQ(shown(*s), "walk_0.png");
    // Per loop: walk_0 for 1 unit (6 ticks), walk_1 for 2 (12), walk_2 for 1 (6); the
    // first walk_0 tick is the one already shown. After 0.8 s the first picture is back.
    EXPECT_EQ(play(*s, 50),
              "walk_0.png x5, walk_1.png x12, walk_2.png x6, walk_0.png x6, walk_1.png x12, "
              "walk_2.png x6, full.png x3");
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(s->getContentSize(), (Size{12, 8}));  // the original frame's size is back too
}

TEST_F(AnimationTest, WithoutRestoringTheLastFrameStays) {
    ASSERT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("anims.plist"));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("walk_0.png");
    scene_->addChild(s);
    s->runAction(Animate::create(AnimationCache::getInstance()->getAnimation("walk_keep")));
    EXPECT_EQ(play(*s, 8), "walk_1.png x2, walk_2.png x6");
}

// Inside the composite actions the game uses: looping for ever, and a sequence that goes on
// when the animation ends.
TEST_F(AnimationTest, RunsInsideRepeatForeverAndSequences) {
    ASSERT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("anims.plist"));
    Animation* keep = AnimationCache::getInstance()->getAnimation("walk_keep");
    RefPtr<Sprite> looping = Sprite::createWithSpriteFrameName("walk_0.png");
    scene_->addChild(looping);
    looping->runAction(RepeatForever::create(Animate::create(keep)));
    // Each frame 3 ticks, the loop starting again at once.
    EXPECT_EQ(play(*looping, 24),
              "walk_1.png x2, walk_2.png x3, walk_1.png x3, walk_2.png x3, walk_1.png x3, "
              "walk_2.png x3, walk_1.png x3, walk_2.png x3, walk_1.png x1");
    looping->stopAllActions();

    RefPtr<Sprite> once = Sprite::createWithSpriteFrameName("walk_0.png");
    scene_->addChild(once);
    int ticksAtEnd = -1;
    int ticks = 0;
    once->runAction(
        Sequence::create({Animate::create(keep), CallFunc::create([&] { ticksAtEnd = ticks; })}));
    for (; ticks < 12; ++ticks)
        Director::getInstance()->tick();
    EXPECT_EQ(ticksAtEnd, 5);  // 0.1 s: the call comes in the sixth tick
    EXPECT_EQ(shown(*once), "walk_2.png");
}

TEST_F(AnimationTest, ReversePlaysTheFramesBackwards) {
    ASSERT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("anims.plist"));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("walk_0.png");
    scene_->addChild(s);
    RefPtr<Animate> forward =
        Animate::create(AnimationCache::getInstance()->getAnimation("walk_keep"));
    s->runAction(forward->reverse());
    EXPECT_EQ(shown(*s), "walk_2.png");
    EXPECT_EQ(play(*s, 8), "walk_2.png x2, walk_1.png x6");
    EXPECT_FLOAT_EQ(refCast<Animate>(forward->reverse())->getDuration(), forward->getDuration());
}

// Stopping early restores too; removing the sprite mid-animation is clean.
TEST_F(AnimationTest, StoppingEarlyRestoresAndRemovalIsClean) {
    ASSERT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("anims.plist"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("twins-format2.plist"));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("full.png");
    scene_->addChild(s);
    s->runAction(Animate::create(AnimationCache::getInstance()->getAnimation("walk")));
    play(*s, 10);
    EXPECT_EQ(shown(*s), "walk_1.png");
    s->stopAllActions();
    EXPECT_EQ(shown(*s), "full.png");

    // Dropped while animating: the action goes with the sprite.
    RefPtr<Sprite> doomed = Sprite::createWithSpriteFrameName("full.png");
    scene_->addChild(doomed);
    doomed->runAction(Animate::create(AnimationCache::getInstance()->getAnimation("walk")));
    play(*doomed, 3);
    Sprite* raw = doomed.get();
    doomed.reset();
    raw->removeFromParent();
    Director::getInstance()->tick();
}

TEST_F(AnimationTest, FirstLayoutAndLookupFailures) {
    captureLog();
    ASSERT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("anims.plist"));
    // The animation naming a frame no sheet has is left out, with one line; the rest load.
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("broken_ref"), std::string::npos) << logLines()[0];
    EXPECT_EQ(AnimationCache::getInstance()->getAnimationCount(), 2u);

    ASSERT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("anims-format1.plist"));
    Animation* blink = AnimationCache::getInstance()->getAnimation("blink");
    ASSERT_TRUE(blink);
    EXPECT_FLOAT_EQ(blink->getDuration(), 0.4f);
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("walk_1.png");
    scene_->addChild(s);
    s->runAction(Animate::create(blink));
    EXPECT_EQ(play(*s, 24), "walk_2.png x11, walk_0.png x13");

    captureLog();
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("no such animation"), nullptr);
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);

    // Animating a node that is no sprite does nothing, and says so once.
    captureLog();
    RefPtr<Node> plain = Node::create();
    scene_->addChild(plain);
    plain->runAction(Animate::create(blink));
    for (int i = 0; i < 30; ++i)
        Director::getInstance()->tick();
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(AnimationTest, DamagedAnimationFilesAddNothing) {
    const std::string sheetRef =
        "<key>properties</key><dict><key>spritesheets</key><array><string>anim-sheet.plist</string>"
        "</array></dict>";
    auto file = [&](const std::string& animations) {
        return "<plist><dict><key>animations</key><dict><key>good</key><dict><key>frames</"
               "key><array>"
               "<dict><key>spriteframe</key><string>walk_0.png</string></dict></array>"
               "<key>delayPerUnit</key><real>0.1</real></dict>" +
               animations + "</dict>" + sheetRef + "</dict></plist>";
    };
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not XML", "<plist><dict><key>animations</key>"},
        {"no animations", "<plist><dict><key>other</key><dict/></dict></plist>"},
        {"animations is an array", "<plist><dict><key>animations</key><array/></dict></plist>"},
        {"frames is a string",
         file("<key>bad</key><dict><key>frames</key><string>x</string></dict>")},
        {"frame without a name",
         file(
             "<key>bad</key><dict><key>frames</key><array><dict><key>delayUnits</key><real>1</real>"
             "</dict></array></dict>")},
        {"negative delay", file("<key>bad</key><dict><key>frames</key><array/><key>delayPerUnit</"
                                "key><real>-1</real></dict>")},
        {"delay that is text", file("<key>bad</key><dict><key>frames</key><array/"
                                    "><key>delayPerUnit</key><string>1</string></dict>")},
        {"loops that are text", file("<key>bad</key><dict><key>frames</key><array/><key>loops</"
                                     "key><string>2</string></dict>")},
        {"sheet outside the folder",
         "<plist><dict><key>animations</key><dict/><key>properties</key><dict><key>spritesheets</"
         "key>"
         "<array><string>/etc/passwd</string></array></dict></dict></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationCache::getInstance()->removeAllAnimations();
        writeFile("bad-anims.plist", c.text);
        captureLog();
        EXPECT_FALSE(AnimationCache::getInstance()->addAnimationsWithFile("bad-anims.plist"));
        EXPECT_EQ(logLines().size(), 1u) << (logLines().empty() ? "" : logLines()[0]);
        EXPECT_EQ(AnimationCache::getInstance()->getAnimationCount(), 0u);
    }
    writeFile("fine-anims.plist", file(""));
    EXPECT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("fine-anims.plist"));
    EXPECT_EQ(AnimationCache::getInstance()->getAnimationCount(), 1u);
}

}  // namespace
