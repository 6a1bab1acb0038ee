#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "effects/BubbleExplode.h"
#include "effects/LevelTargetCountEffect.h"
#include "effects/ScoreEffect.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Label.h"
#include "scroll/ScrollFixture.h"

namespace {

constexpr int kPopSound = 9;
// Frames for the 0.21 s burst animation and the completion step after it.
constexpr int kPopFrames = 16;

bool touchesAccepted() {
    return !engine::Director::getInstance()
                ->getEventDispatcher()
                ->getListeners(engine::EventListener::Type::TouchOneByOne)
                .empty();
}

class Pop : public ScrollFixture {};

TEST_F(Pop, BurstBubblePopsWithNoScoreAndNoTarget) {
    startBoard({"0 1 2 3 4 0 1 2 3 4 0", "16"}, 1, 20, 10);
    engine::RefPtr<Bubble> burst = at(0, 1);
    ASSERT_EQ(burst->imageId, Bubble::kBurst);
    BubbleExplode().createExplosion(burst);
    EXPECT_EQ(at(0, 1), nullptr) << "the slot empties before the animation plays";
    EXPECT_EQ(burst->getName(), BubbleExplode::kPoppingName);
    harness->step(kPopFrames);
    EXPECT_EQ(burst->getParent(), nullptr);
    EXPECT_EQ(layer->score, 0);
    EXPECT_EQ(layer->targetCount, 0);
    EXPECT_EQ(childrenNamed(board(), ScoreEffect::kPopUpName), 0);
    EXPECT_EQ(soundCount(kPopSound), 1);
}

TEST_F(Pop, TopRowPopsCollectTargetsOnlyWithoutReaperCellsAndOnlyUpToTheTarget) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int target;
        int expectedCount;
    };
    const std::vector<Case> cases = {
        {"clear the top, no reaper cells: three targets, the fourth pop collects nothing",
         {"0 1 2 3 4 0 1 2 3 4 0"},
         3,
         3},
        {"clear the top with a reaper cell: nothing is collected",
         {"0 1 2 3 4 0 1 2 3 4 0", ". . . . . . . . . . .", ". . . . . . . . . . .",
          ". . . . . . . . . . .", ". . . . 32"},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBoard(c.board, 1, 20, c.target);
        ASSERT_EQ(layer->targetCount, 0);
        for (int column = 0; column < 4; ++column)
            BubbleExplode().createExplosion(at(column, 0));
        harness->step(kPopFrames);
        EXPECT_EQ(layer->targetCount, c.expectedCount);
        EXPECT_EQ(layer->score, 4 * BubbleExplode::kPopPoints) << "every pop scores";
        EXPECT_EQ(childrenNamed(board(), BubbleExplode::kFlyingTargetName), c.expectedCount);
        for (int column = 0; column < 4; ++column) {
            const bool marked = level()->topRowMarkers.size() > static_cast<size_t>(column) &&
                                level()->topRowMarkers[static_cast<size_t>(column)];
            EXPECT_EQ(marked, column < c.expectedCount) << "column " << column;
        }
        EXPECT_EQ(soundCount(16), c.expectedCount) << "the special-object sound per target";
    }
}

TEST_F(Pop, CollectingTheLastTargetStopsTouchAtOnceWhileQueuedPopsFinish) {
    startBoard({"0 1 2 3 4 0 1 2 3 4 0"}, 1, 20, 1);
    ASSERT_TRUE(touchesAccepted());
    for (int column = 0; column < 3; ++column) {
        Bubble* b = at(column, 0);
        b->destroyed = true;
        layer->matchQueue.push_back(b);
    }
    // The first pop leaves the queue after 0.03 s and collects the target when its burst ends.
    const int stopped = stepUntil([] { return !touchesAccepted(); }, 60);
    ASSERT_GE(stopped, 0) << "touch input never stopped";
    EXPECT_EQ(layer->targetCount, 1);
    EXPECT_FALSE(layer->canFire());
    harness->step(30);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(at(column, 0), nullptr) << "queued pop " << column << " did not finish";
    EXPECT_EQ(layer->score, 3 * BubbleExplode::kPopPoints);
    EXPECT_EQ(layer->targetCount, 1) << "no target beyond the level's";
}

TEST_F(Pop, RainbowAndQuestionBubblesVanishAndStartTheFloatingSearch) {
    for (int kind : {Bubble::kRainbow, Bubble::kQuestion}) {
        SCOPED_TRACE(kind == Bubble::kRainbow ? "rainbow" : "question");
        // (0, 2) hangs from the board through (0, 1) alone.
        startBoard({"0 1 2 3 4 0 1 2 3 4 0", std::to_string(kind), "3"}, 2, 20, 5);
        engine::RefPtr<Bubble> special = at(0, 1);
        engine::RefPtr<Bubble> hanging = at(0, 2);
        ASSERT_TRUE(special && hanging);
        BubbleExplode().createExplosion(special);
        EXPECT_EQ(special->getParent(), nullptr) << "gone at once, without an animation";
        EXPECT_EQ(at(0, 1), nullptr);
        EXPECT_EQ(at(0, 2), nullptr) << "the bubble below fell";
        EXPECT_EQ(hanging->getParent(), layer);
        EXPECT_NE(engine::PhysicsBody::fromNode(hanging), nullptr);
        EXPECT_EQ(soundCount(kPopSound), 1);
    }
}

TEST_F(Pop, FreezedBubbleStaysButThePopSoundPlays) {
    startBoard({"0 1 2 3 4 0 1 2 3 4 0", "52"}, 2, 20, 5);
    engine::RefPtr<Bubble> ice = at(0, 1);
    BubbleExplode().createExplosion(ice);
    harness->step(kPopFrames);
    EXPECT_EQ(at(0, 1), ice.get());
    EXPECT_EQ(ice->getParent(), board());
    EXPECT_EQ(ice->imageId, 52);
    EXPECT_EQ(soundCount(kPopSound), 1);
}

// ---- score and target count ------------------------------------------------------------------

class Score : public ScrollFixture {};

TEST_F(Score, TwentyOnNineHundredEightyShowsOneThousandWithAPopUpThatRisesAndGoes) {
    startBoard({"0 1 2 3 4 0 1 2 3 4 0"}, 2, 20, 5);
    layer->score = 980;
    const engine::Vec2 where{300, 700};
    ScoreEffect().createEffect(layer, where, 20, board());
    EXPECT_EQ(layer->score, 1000);
    EXPECT_EQ(panelText(layer->scorePanel, "scoreLable"), "1000");
    auto* popUp = board()->getChildByName<engine::Label>(ScoreEffect::kPopUpName);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getString(), "20");
    EXPECT_EQ(popUp->getPosition(), where);
    engine::RefPtr<engine::Label> held(popUp);
    harness->step(14);  // the 0.2 s rise, begun on the next frame
    EXPECT_NEAR(held->getPositionY(), where.y + ScoreEffect::kPopUpRise, 0.01f);
    EXPECT_NE(held->getParent(), nullptr) << "still fading";
    harness->step(6);  // 0.3 s and a frame after it was made
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(board()->getChildByName(ScoreEffect::kPopUpName), nullptr);
}

TEST_F(Score, TargetCountShowsAndOnlyTheCountEqualToTheTargetEndsTheLevel) {
    struct Case {
        const char* name;
        int count;
        int target;
        const char* text;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"3 of 5", 3, 5, "3/5", false},
        {"a count lowered to 4 of 5", 4, 5, "4/5", false},
        {"the collection that reaches 5 of 5", 5, 5, "5/5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 0 has three cleared cells, with their markers.
        startBoard({"0 1 . 3 4 . 1 2 . 4 0", "1 2 3 4", "2 3"}, 1, 20, c.target);
        ASSERT_EQ(layer->targetCount, 3);
        layer->targetCount = c.count;
        const int bubblesBefore = bubbleCount();
        LevelTargetCountEffect().createEffect(layer);
        EXPECT_EQ(panelText(layer->targetPanel, "targetLable"), c.text);
        harness->step(5);  // the 0.06 s bounce
        EXPECT_EQ(layer->getChildByName(ScoreEffect::kSparkName) != nullptr, c.ends);
        if (!c.ends) {
            EXPECT_EQ(bubbleCount(), bubblesBefore);
            continue;
        }
        const engine::Node* spark = layer->getChildByName(ScoreEffect::kSparkName);
        const engine::Vec2 sparkAt = g_visibleframeRect.top - engine::Vec2{0, 100};
        EXPECT_EQ(spark->getPosition(), sparkAt);
        harness->step(1);
        EXPECT_NE(layer->getChildByName("bf"), nullptr) << "the dark overlay is up";
        EXPECT_EQ(bubbleCount(), 0) << "every bubble left the matrix";
        EXPECT_TRUE(level()->topRowMarkers.empty());
        EXPECT_EQ(harness->findNodes("fallingbubble").size(), static_cast<size_t>(bubblesBefore));
        harness->step(60);  // the 0.96 s lightning
        EXPECT_EQ(layer->getChildByName(ScoreEffect::kSparkName), nullptr);
        EXPECT_EQ(layer->getChildByName("bf"), nullptr);
    }
}

}  // namespace
