#include <string>
#include <vector>

#include "effects/HiddenBubbleExplode.h"
#include "effects/LazyBubbleEffect.h"
#include "effects/WoodBubbleEffect.h"
#include "engine/render/SpriteFrameCache.h"
#include "scroll/ScrollFixture.h"

namespace {

class SmallEffects : public ScrollFixture {};

TEST_F(SmallEffects, WoodHurdleAndIceThrowTheirOwnDebris) {
    struct Case {
        const char* name;
        int kind;
        bool remove;
        const char* piecePrefix;
    };
    const std::vector<Case> cases = {
        {"hurdle, removed", Bubble::kHurdle, true, "hurdlepiece"},
        {"wood, left in place", Bubble::kWood, false, "piece"},
        {"cracked wood, removed", Bubble::kCrackedWood, true, "piece"},
        {"freezed bubble, removed", 52, true, "icepiece"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . " + std::to_string(c.kind)}, 2, 20, 5);
        engine::RefPtr<Bubble> b = at(5, 1);
        ASSERT_TRUE(b);
        WoodBubbleEffect().createEffect(b, c.remove);
        EXPECT_EQ(at(5, 1) == nullptr, c.remove) << "the slot empties at once when removing";
        harness->step(1);
        ASSERT_EQ(layer->debrisList.size(), 6u);
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (size_t i = 0; i < 6; ++i) {
            const std::string piece = c.piecePrefix + std::to_string(i + 1) + ".png";
            EXPECT_EQ(layer->debrisList[i]->getSpriteFrame(), frames->findSpriteFrame(piece))
                << piece;
            EXPECT_EQ(layer->debrisList[i]->getParent(), layer);
        }
        EXPECT_EQ(b->getParent() == nullptr, c.remove);
        // The debris falls off the bottom and leaves the list.
        EXPECT_GE(stepUntil([&] { return layer->debrisList.empty(); }, 600), 0);
    }
}

TEST_F(SmallEffects, AZombieSwellsToOneAndAHalfAndGoes) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . 14"}, 2, 20, 5);
    engine::RefPtr<Bubble> zombie = at(5, 1);
    const float scale = zombie->getScale();
    LazyBubbleEffect().createEffect(zombie);
    EXPECT_EQ(at(5, 1), nullptr);
    EXPECT_EQ(soundCount(13), 1);
    EXPECT_EQ(zombie->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->findSpriteFrame("zombie2.png"));
    harness->step(12);  // 0.2 s, begun on the next frame
    EXPECT_NEAR(zombie->getScale(), scale * LazyBubbleEffect::kSwellFactor, 0.01f);
    EXPECT_EQ(zombie->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->findSpriteFrame("zombie2.png"))
        << "no animation paints over the swelling face";
    harness->step(2);
    EXPECT_EQ(zombie->getParent(), nullptr);
}

TEST_F(SmallEffects, ARevealedHiddenBubbleSwellsWhileTheGlarePlays) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . 11"}, 2, 20, 5);
    engine::RefPtr<Bubble> hidden = at(5, 1);
    ASSERT_EQ(hidden->getChildrenCount(), 1u) << "its spinning cover";
    HiddenBubbleExplode().createExplosion(hidden);
    EXPECT_FLOAT_EQ(hidden->getScale(), HiddenBubbleExplode::kRevealScale);
    ASSERT_EQ(hidden->getChildrenCount(), 1u) << "the cover went, the glare came";
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(hidden->getChildren()[0].get())->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->findSpriteFrame("glare0.png"));
    EXPECT_EQ(at(5, 1), hidden.get()) << "it stays on the board";
    EXPECT_GE(stepUntil([&] { return hidden->getChildrenCount() == 0; }, 40), 15);
    EXPECT_FLOAT_EQ(hidden->getScale(), 1.f);
}

}  // namespace
