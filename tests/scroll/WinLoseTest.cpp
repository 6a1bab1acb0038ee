#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "effects/BubbleExplode.h"
#include "engine/core/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "menus/WinLoose.h"
#include "scroll/ScrollFixture.h"

namespace {

// The check runs every 1.5 s: 90 frames.
constexpr int kCheckFrames = 90;

class WinLose : public ScrollFixture {
  protected:
    // A quiet board of ten bubbles (maxScore 1000) with the given moves and the target met or
    // not.
    void startDecided(int moves, bool targetReached) {
        // A level file holds at least one move; no moves left is where the last shot leaves it.
        startBoard({"0 1 2 3 4 0 1 2 3 4", "1"}, 2, std::max(moves, 1), 3);
        level()->moves = moves;
        layer->targetCount = targetReached ? 3 : 1;
        shown = WinLoose::resultsShown;
    }
    bool resultsOpened() const { return WinLoose::resultsShown > shown; }
    int shown = 0;
};

TEST_F(WinLose, StarsNeedMoreThanThirtySixtyAndNinetyPercent) {
    struct Case {
        const char* name;
        int score;
        int stars;
    };
    const std::vector<Case> cases = {
        {"exactly 30 %", 300, 0},
        {"30.1 %", 301, 1},
        {"exactly 60 %", 600, 1},
        {"60.1 %", 601, 1},  // one star per call: the second comes with the next call
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startDecided(5, false);
        ASSERT_EQ(level()->maxScore, 1100);
        level()->maxScore = 1000;
        layer->score = c.score;
        layer->updateProgressBar(0);
        EXPECT_EQ(layer->earnedStars, c.stars);
        EXPECT_EQ(soundCount(2), c.stars);
        for (int i = 1; i <= 3; ++i) {
            const std::string star = "star" + std::to_string(i);
            EXPECT_EQ(layer->progressBarBase->getChildByName(star + "full") != nullptr,
                      i <= c.stars);
            EXPECT_EQ(layer->progressBarBase->getChildByName(star) != nullptr, i > c.stars);
        }
    }
}

// A level with its own star scores awards each star just above its score, whatever the board's
// reference score says.
TEST_F(WinLose, StarScoresOfTheLevelFileDecideTheStars) {
    startDecided(5, false);
    level()->starScores = {4000, 9000, 15000};
    struct Step {
        int score;
        int stars;
    } steps[] = {{3000, 0}, {4000, 0}, {4001, 1}, {9000, 1}, {12000, 2}, {15001, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.score);
        layer->score = s.score;
        layer->updateProgressBar(0);
        EXPECT_EQ(layer->earnedStars, s.stars);
    }
    EXPECT_EQ(soundCount(2), 3);
}

TEST_F(WinLose, AJumpFromTwentyFiveToNinetyFivePercentEarnsOneStarPerCall) {
    startDecided(5, false);
    level()->maxScore = 1000;
    layer->score = 250;
    layer->updateProgressBar(0);
    EXPECT_EQ(layer->earnedStars, 0);
    layer->score = 950;
    for (int expected = 1; expected <= 3; ++expected) {
        layer->updateProgressBar(0);
        EXPECT_EQ(layer->earnedStars, expected);
    }
    layer->updateProgressBar(0);
    EXPECT_EQ(layer->earnedStars, 3);
    EXPECT_EQ(soundCount(2), 3);
}

TEST_F(WinLose, MovesLeftAtTheTargetBecomeBonusBubblesAndTheResultsFollowTheLastBurst) {
    startDecided(3, true);
    const int check =
        stepUntil([&] { return layer->isScheduled(HelloWorld::kBonusTaskKey); }, kCheckFrames + 1);
    ASSERT_GE(check, 0) << "the check did not start the bonus bubbles";
    const int scoreBefore = layer->score;
    std::vector<int> leftAt;
    std::vector<std::string> movesShown;
    size_t launched = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        harness->step(1);
        const size_t bonuses = static_cast<size_t>(childrenNamed(layer, "bonusbubbles"));
        if (bonuses > launched || layer->bonusList.size() > launched) {
            launched = layer->bonusList.size();
            leftAt.push_back(frame);
            movesShown.push_back(layer->movesLabel->getString());
        }
    }
    ASSERT_EQ(leftAt.size(), 3u);
    EXPECT_NEAR(leftAt[1] - leftAt[0], 6, 1) << "0.1 s apart";
    EXPECT_NEAR(leftAt[2] - leftAt[1], 6, 1);
    EXPECT_EQ(movesShown, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(level()->moves, 0);
    EXPECT_EQ(soundCount(15), 3);

    // Each bursts on its 101st step for 200 points.
    const int burst = stepUntil([&] { return layer->bonusList.empty(); }, 120);
    ASSERT_GE(burst, 0);
    EXPECT_NEAR(40 + burst - leftAt[2], 101, 2);
    harness->step(20);
    EXPECT_EQ(layer->score, scoreBefore + 3 * BubbleExplode::kBonusBurstPoints);

    // The first check after the last burst, plus 1 s.
    EXPECT_FALSE(resultsOpened());
    const int opened = stepUntil([&] { return resultsOpened(); }, 2 * kCheckFrames + 70);
    ASSERT_GE(opened, 0);
    EXPECT_EQ(WinLoose::gameState, WinLoose::kWon);
    EXPECT_EQ(WinLoose::currentScore, layer->score);
    EXPECT_EQ(WinLoose::levelNumber, layer->levelNumber);
    EXPECT_TRUE(layer->levelOver);
    EXPECT_FALSE(layer->isScheduled(HelloWorld::kWinLoseTaskKey));
    EXPECT_FALSE(layer->isScheduled(HelloWorld::kMatchTaskKey));
    EXPECT_FALSE(layer->isScheduled(HelloWorld::kDebrisTaskKey));
    EXPECT_FALSE(layer->isScheduled(HelloWorld::kFloatingTaskKey));
}

TEST_F(WinLose, TargetReachedWithNoMovesLeftWinsAtTheNextCheckPlusOneSecond) {
    startDecided(0, true);
    const int decided = stepUntil([&] { return layer->levelOver; }, kCheckFrames + 1);
    ASSERT_GE(decided, 0);
    EXPECT_TRUE(layer->bonusList.empty()) << "no bonus bubbles";
    EXPECT_FALSE(resultsOpened());
    const int opened = stepUntil([&] { return resultsOpened(); }, 70);
    EXPECT_NEAR(opened, 60, 2) << "1 s after the check";
    EXPECT_EQ(WinLoose::gameState, WinLoose::kWon);
    EXPECT_EQ(WinLoose::currentlevelStar, layer->earnedStars);
    // The results slide in from the bottom over 0.5 s and then run alone.
    harness->step(40);
    EXPECT_NE(harness->findNode(WinLoose::kLayerName), nullptr);
}

TEST_F(WinLose, TheLastMoveWithoutTheTargetSlidesTheOutOfBubblesBannerIn) {
    startDecided(0, false);
    const int decided = stepUntil([&] { return layer->levelOver; }, kCheckFrames + 1);
    ASSERT_GE(decided, 0);
    auto* shade = layer->getChildByName<engine::LayerColor>("layerColor");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getOpacity(), 150);
    ASSERT_EQ(shade->getChildrenCount(), 1u);
    // The shade covers the whole screen.
    EXPECT_EQ(shade->getBoundingBox(), g_visibleframeRect.visibleRect);
    engine::Node* banner = shade->getChildren()[0];
    auto inLayer = [&] { return banner->getPosition() + shade->getPosition(); };
    const engine::Vec2 start = inLayer();
    EXPECT_GT(start.x, g_visibleframeRect.right.x) << "it waits outside the right edge";
    harness->step(30);  // the 0.5 s wait
    EXPECT_EQ(inLayer(), start);
    harness->step(31);  // the 0.5 s slide
    EXPECT_EQ(inLayer(), g_visibleframeRect.center);
    EXPECT_FALSE(resultsOpened());
    const int opened = stepUntil([&] { return resultsOpened(); }, 70);
    EXPECT_NEAR(opened, 60, 2) << "it stays 1 s";
    EXPECT_EQ(WinLoose::gameState, WinLoose::kLost);
}

TEST_F(WinLose, AMatchStillPoppingWhenTheMovesRunOutDecidesOnlyWhenTheQueueIsEmpty) {
    // One cleared top cell already counts; the first queued top-row pop collects the second.
    startBoard({"0 1 2 3 4 . 1 2 3 4 0", "1"}, 1, 1, 2);
    level()->moves = 0;  // the last shot is fired
    ASSERT_EQ(layer->targetCount, 1);
    shown = WinLoose::resultsShown;
    for (int column = 0; column < 3; ++column) {
        Bubble* b = at(column, 0);
        b->destroyed = true;
        layer->matchQueue.push_back(b);
    }
    layer->unschedule(HelloWorld::kMatchTaskKey);  // hold the pops while the check runs
    layer->checkForWinLoose(0);
    EXPECT_FALSE(layer->levelOver) << "a match is still waiting to pop";
    layer->schedule([this](float dt) { layer->chech_matchingBubbles(dt); }, 0.03f,
                    engine::Node::kRepeatForever, 0.f, HelloWorld::kMatchTaskKey);
    const int opened = stepUntil([&] { return resultsOpened(); }, 3 * kCheckFrames);
    ASSERT_GE(opened, 0);
    EXPECT_EQ(WinLoose::gameState, WinLoose::kWon) << "the pops reached the target";
    EXPECT_EQ(layer->targetCount, 2);
}

TEST_F(WinLose, ALooseRowEliminatorStillWaitingHoldsTheDecisionBack) {
    startDecided(0, false);
    // The floating search queues a row eliminator that came loose and takes it off the matrix.
    startBoard({"0 1 2 3 4 0 1 2 3 4", "1 . . 20"}, 2, 1, 3);
    level()->moves = 0;  // the last shot is fired
    shown = WinLoose::resultsShown;
    engine::RefPtr<Bubble> loose = at(3, 1);
    ASSERT_NE(loose, nullptr);
    level()->setBubbleAt(1, 3, nullptr);
    loose->activated = true;
    layer->floatingQueue.push_back(loose);
    layer->unschedule(HelloWorld::kFloatingTaskKey);  // hold it while the check runs
    layer->checkForWinLoose(0);
    EXPECT_FALSE(layer->levelOver) << "a loose row eliminator is still waiting to go off";
    layer->schedule([this](float dt) { layer->special_floatingBubbles(dt); }, 0.09f,
                    engine::Node::kRepeatForever, 0.f, HelloWorld::kFloatingTaskKey);
    const int opened = stepUntil([&] { return resultsOpened(); }, 4 * kCheckFrames);
    ASSERT_GE(opened, 0);
    EXPECT_TRUE(layer->floatingQueue.empty());
    EXPECT_EQ(WinLoose::gameState, WinLoose::kLost);
}

// Counts outside what a level file holds (a count driven below zero, more moves than any
// bonus sequence should take) still end the level.
TEST_F(WinLose, AnyMoveCountEndsTheLevelAndTheBonusSequenceIsBounded) {
    struct Case {
        const char* name;
        int moves;
        bool targetReached;
        int outcome;
        int maxFrames;  // until the results open
    };
    const Case cases[] = {
        {"three moves below zero, target missed", -3, false, WinLoose::kLost, 3 * kCheckFrames},
        {"below zero, target reached", -1, true, WinLoose::kWon, 3 * kCheckFrames},
        // 400 bonus bubbles would take 40 s; 50 take 5.
        {"400 moves left at the target", 400, true, WinLoose::kWon, 10 * kCheckFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startDecided(c.moves, c.targetReached);
        size_t mostBonuses = 0;
        const int opened = stepUntil(
            [&] {
                mostBonuses = std::max(mostBonuses, layer->bonusList.size());
                return resultsOpened();
            },
            c.maxFrames);
        ASSERT_GE(opened, 0) << "the level was never decided";
        EXPECT_EQ(WinLoose::gameState, c.outcome);
        EXPECT_LE(mostBonuses, static_cast<size_t>(HelloWorld::kMaxBonusBubbles));
        EXPECT_LE(soundCount(15), HelloWorld::kMaxBonusBubbles);
    }
}

// No move left: a release aims but fires nothing, and the counter stays where it is.
TEST_F(WinLose, TheCannonFiresOnlyWhileAMoveIsLeft) {
    startDecided(0, false);
    harness->step(40);
    const engine::Vec2 aim =
        layer->convertToWorldSpace(layer->bubbleCannon->getCannonPosition() + engine::Vec2{0, 400});
    harness->tap(aim);
    harness->step(2);
    EXPECT_TRUE(layer->flyingBubbles.empty());
    EXPECT_EQ(level()->moves, 0);
    EXPECT_EQ(soundCount(15), 0) << "no shot sound";
}

// The lost level's shade is drawn over everything the level shows, the stars on the progress
// bar (global z 6) and the portal lights (z 20) too; only its banner is drawn over it.
TEST_F(WinLose, TheLossDimsEverythingButTheBanner) {
    startDecided(0, false);
    layer->score = 400;
    level()->maxScore = 1000;
    layer->updateProgressBar(0);  // a full star, drawn by its own global z
    ASSERT_GE(stepUntil([&] { return layer->levelOver; }, kCheckFrames + 1), 0);
    auto* shade = layer->getChildByName<engine::LayerColor>("layerColor");
    ASSERT_NE(shade, nullptr);
    // Painted before the shade: a lower global z, or the same one and an earlier place among
    // the layer's children.
    std::function<void(const engine::Node*, const engine::Node*)> check =
        [&](const engine::Node* node, const engine::Node* top) {
            if (node == shade)
                return;
            if (node != layer && node->isVisible()) {
                const bool before = node->getGlobalZOrder() < shade->getGlobalZOrder() ||
                                    (node->getGlobalZOrder() == shade->getGlobalZOrder() &&
                                     top->getLocalZOrder() < shade->getLocalZOrder());
                EXPECT_TRUE(before)
                    << "\"" << node->getName() << "\" (z " << top->getLocalZOrder() << ", global z "
                    << node->getGlobalZOrder() << ") is drawn over the shade";
            }
            for (const auto& child : node->getChildren())
                check(child.get(), top ? top : child.get());
        };
    check(layer, nullptr);
    ASSERT_EQ(shade->getChildrenCount(), 1u);
    EXPECT_GE(shade->getChildren()[0]->getGlobalZOrder(), shade->getGlobalZOrder())
        << "the banner stays bright";
}

}  // namespace
