#include <cmath>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "board/LevelReadFromJson.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "menus/WinLoose.h"
#include "rotate/RotateFixture.h"

namespace {

using engine::Vec2;

// The anchor at (8, 8) with a small cluster around it; rows down to 12.
const std::vector<std::string> kCluster = {
    ".",
    ".",
    ".",
    ".",
    ".",
    ".",
    ". . . . . . . 1 1 2",
    ". . . . . . . 1 2 2",
    ". . . . . . . 3 A 3",
    ". . . . . . . 4 4 0",
    ". . . . . . . . 0 0",
    ".",
    ".",
};

class RotateLevelTest : public RotateFixture {};

TEST_F(RotateLevelTest, TheBoardTurnsAboutTheAnchorWhereTheKittyIsHeld) {
    startBoard(kCluster);
    EXPECT_EQ(Bubble::column_offset, 3);
    EXPECT_EQ(Bubble::rotateRowoffset, 3);
    EXPECT_EQ(Bubble::column_rightoffset, 1);
    engine::PhysicsWorld* world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getGravity(), (Vec2{0.f, -700.f}));
    EXPECT_FALSE(world->isAutoStep());
    EXPECT_TRUE(layer->isScheduled(RotateLevel::kEdgeTaskKey));
    EXPECT_TRUE(layer->isScheduled(HelloWorld::kFloatingTaskKey));

    Bubble* anchor = at(8, 8);
    ASSERT_NE(anchor, nullptr);
    ASSERT_EQ(anchor->imageId, Bubble::kAnchor);
    EXPECT_EQ(layer->anchorBubble(), anchor);
    engine::Node* kitty = layer->getChildByName(RotateLevel::kCharacterName);
    ASSERT_NE(kitty, nullptr);
    const Vec2 pivot = worldOf(anchor);
    EXPECT_LT((worldOf(kitty) - pivot).length(), 0.01f);

    // Whatever the turn, the anchor stays where it is and the rest swings round it.
    const Vec2 corner = worldOf(at(9, 6));
    for (const float degrees : {45.f, 90.f, -120.f, 180.f}) {
        SCOPED_TRACE(degrees);
        board()->setRotation(degrees);
        EXPECT_LT((worldOf(anchor) - pivot).length(), 0.01f);
        EXPECT_NEAR((worldOf(at(9, 6)) - pivot).length(), (corner - pivot).length(), 0.01f);
    }
}

TEST_F(RotateLevelTest, TheTurnGrowsWithTheDistanceAndTheSidewaysPartOfTheShot) {
    // Anchor C at the origin; H is the bubble hit, B the shot when it hits.
    const Vec2 c{0.f, 0.f};
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vec2 hit;
        Vec2 shot;
        Vec2 direction;
        float degrees;  // clockwise-positive
    };
    const std::vector<Case> cases = {
        {"straight up: no turn", {0, -150}, {0, -200}, {0, 1}, 0.f},
        {"45 degrees right, 200 below-left: counter-clockwise",
         {-120, -120},
         {-200 * s, -200 * s},
         {s, s},
         -70.71f},
        {"45 degrees left, 200 below-right: clockwise",
         {120, -120},
         {200 * s, -200 * s},
         {-s, s},
         70.71f},
        {"right, above, on the side it came from: reversed",
         {-60, 140},
         {-100, 100},
         {0.6f, 0.8f},
         42.43f},
        {"right, above, past the hit bubble: not reversed",
         {-140, 140},
         {-100, 100},
         {0.6f, 0.8f},
         -42.43f},
        {"left, above, on the side it came from: reversed",
         {60, 140},
         {100, 100},
         {-0.6f, 0.8f},
         -42.43f},
        {"left, above, past the hit bubble: not reversed",
         {140, 140},
         {100, 100},
         {-0.6f, 0.8f},
         42.43f},
        {"right, level with the anchor counts as above", {-60, 0}, {-200, 0}, {1, 0}, 100.f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_NEAR(RotateLevel::turnDegrees(k.hit, k.shot, c, k.direction), k.degrees, 0.01f);
    }
}

// A shot put in flight 200 units below-left of the anchor, travelling up-right at 45 degrees,
// right beside a bubble hanging from the anchor.
class RotateTurnTest : public RotateFixture {
  protected:
    void SetUp() override {
        startBoard({".", ".", ".", ".", ".", ".", ".", ".", ". . . . . . . . A", ". . . . . . . 1",
                    ". . . . . . . 2", ". . . . . 3 3 4", ".", "."});
        // The edge check would drop the arm at the next turn; this test watches the turn only.
        layer->unschedule(RotateLevel::kEdgeTaskKey);
        anchor = worldOf(at(8, 8));
    }
    Vec2 anchor;
};

TEST_F(RotateTurnTest, AFortyFiveDegreeShotTwoHundredFromTheAnchorTurnsItSeventyDegrees) {
    const float s = std::sqrt(0.5f);
    launchAt(layer->convertToNodeSpace(anchor + Vec2{-200 * s, -200 * s}), {1, 1}, 0);
    harness->step(1);
    ASSERT_TRUE(layer->flyingBubbles.empty()) << "the shot did not hit";
    ASSERT_NE(board()->getActionByTag(RotateLevel::kTurnActionTag), nullptr);
    // Quadratic ease-out: three quarters of the turn in the first half of its two seconds.
    harness->stepSeconds(1.f);
    EXPECT_NEAR(board()->getRotation(), -70.71f * 0.75f, 1.f);
    harness->stepSeconds(1.1f);
    EXPECT_NEAR(board()->getRotation(), -70.71f, 0.05f);
    EXPECT_EQ(board()->getActionByTag(RotateLevel::kTurnActionTag), nullptr);
}

TEST_F(RotateTurnTest, QuickSuccessiveTurnsAddUp) {
    // A shot that hangs about where it is, so that two turns can be started half a second apart.
    engine::RefPtr<Bubble> shot = Bubble::create();
    shot->init_Bubble(-1, -1, 0);
    layer->addChild(shot);
    auto turnFrom = [&](Vec2 world, Vec2 direction) {
        shot->setPosition(layer->convertToNodeSpace(world));
        layer->shotDirection = direction;
        const float degrees =
            RotateLevel::turnDegrees(worldOf(at(7, 10)), world, anchor, direction.getNormalized());
        layer->rotate_Layer({7.f, 10.f}, shot);
        return degrees;
    };
    const float first = turnFrom(anchor + Vec2{-150.f, -150.f}, {1.f, 1.f});
    harness->stepSeconds(0.5f);
    const float second = turnFrom(anchor + Vec2{120.f, -160.f}, {-1.f, 2.f});
    harness->stepSeconds(0.5f);
    const float third = turnFrom(anchor + Vec2{-60.f, -220.f}, {0.5f, 1.f});
    ASSERT_GT(std::abs(first), 10.f);
    ASSERT_GT(std::abs(second), 10.f);
    ASSERT_GT(std::abs(third), 10.f);
    harness->stepSeconds(2.1f);
    EXPECT_NEAR(board()->getRotation(), first + second + third, 0.1f);
}

TEST_F(RotateTurnTest, ALandingAfterTheAnchorSlotWasEmptiedDoesNotTurnTheBoard) {
    Bubble* a = at(8, 8);
    a->removeFromParent();
    level()->setBubbleAt(8, 8, nullptr);
    const float s = std::sqrt(0.5f);
    launchAt(layer->convertToNodeSpace(anchor + Vec2{-200 * s, -200 * s}), {1, 1}, 0);
    harness->step(1);
    ASSERT_TRUE(layer->flyingBubbles.empty()) << "the shot did not land";
    EXPECT_EQ(board()->getActionByTag(RotateLevel::kTurnActionTag), nullptr);
    harness->stepSeconds(1.f);
    EXPECT_EQ(board()->getRotation(), 0.f);
    // Nothing holds the board now; with no moves left the level is lost, not stuck.
    layer->schedule([this](float dt) { layer->chkWallCollision(dt); },
                    RotateLevel::kEdgeCheckSeconds, RotateLevel::kEdgeTaskKey);
    level()->moves = 0;
    const int shown = WinLoose::resultsShown;
    EXPECT_GE(stepUntil([&] { return WinLoose::resultsShown > shown; }, 600), 0);
    EXPECT_EQ(WinLoose::gameState, WinLoose::kLost);
    EXPECT_EQ(bubbleCount(), 0) << "bubbles hang from an empty anchor slot";
}

TEST_F(RotateLevelTest, AShotOnAFullBottomRowGrowsTheBoardAndLowersTheFiringLine) {
    struct Case {
        const char* name;
        bool bottomRowTaken;
    };
    for (const Case& k : {Case{"bottom row empty", false}, Case{"bottom row taken", true}}) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> rows = kCluster;
        if (k.bottomRowTaken) {
            rows[11] = ". . . . . . . . 0 1";
            rows[12] = ". . . . . . . . 2";
        }
        startBoard(rows);
        layer->unschedule(RotateLevel::kEdgeTaskKey);
        const size_t rowsBefore = level()->bubbleMatrix.size();
        const int usableBefore = Bubble::usable_ScreenRows;
        const float bottomBefore = RotateLevel::edgeLines().bottom;
        ASSERT_EQ(Bubble::ROW_GAP, 8);
        ASSERT_EQ(HelloWorld::firingLineY(), 350.f);

        // Straight up into the cluster's right side.
        const Vec2 target = worldOf(at(9, 7));
        launchAt(layer->convertToNodeSpace(target + Vec2{0, -45}), {0, 1}, 4);
        harness->step(1);
        ASSERT_TRUE(layer->flyingBubbles.empty()) << "the shot did not land";
        EXPECT_EQ(board()->getActionByTag(RotateLevel::kTurnActionTag), nullptr)
            << "a shot straight up turned the board";

        const int grown = k.bottomRowTaken ? 1 : 0;
        EXPECT_EQ(Bubble::ROW_GAP, 8 - grown);
        EXPECT_EQ(HelloWorld::firingLineY(), 350.f - 50.f * static_cast<float>(grown));
        EXPECT_EQ(RotateLevel::edgeLines().bottom, bottomBefore - 50.f * static_cast<float>(grown));
        EXPECT_EQ(Bubble::usable_ScreenRows, usableBefore + grown);
        EXPECT_EQ(level()->bubbleMatrix.size(), rowsBefore + static_cast<size_t>(grown));
        EXPECT_EQ(LevelReadFromJson::total_row, static_cast<int>(rowsBefore) + grown);
    }
}

TEST_F(RotateLevelTest, ABubbleCarriedToTheLeftEdgeBurstsAndWhatHungFromItFalls) {
    // An arm straight down from the anchor; the last bubble hangs only from the one above it.
    startBoard({".", ".", ".", ".", ".", ".", ".", ".", ". . . . . . . . A", ". . . . . . . . 1",
                ". . . . . . . . 1", ". . . . . . . . 2", ". . . . . . . . 2", ". . . . . . . . 3",
                ". . . . . . . . 4", ". . . . . . . . 0"});
    Bubble* carried = at(8, 14);
    Bubble* hanging = at(8, 15);
    ASSERT_NE(carried, nullptr);
    ASSERT_NE(hanging, nullptr);
    engine::RefPtr<Bubble> keepCarried(carried);
    engine::RefPtr<Bubble> keepHanging(hanging);
    const float leftEdge = g_visibleframeRect.originX;

    // Turn the board clockwise until the arm's end lies 10 units inside the left edge band,
    // with nothing else in a band, as a turn would carry it there between two checks.
    float found = -1.f;
    for (float degrees = 0.f; degrees <= 180.f && found < 0.f; degrees += 0.05f) {
        board()->setRotation(degrees);
        if (std::abs(worldOf(carried).x - leftEdge) > 20.f)
            continue;
        bool others = false;
        for (int row = 9; row <= 13; ++row)
            others = others || RotateLevel::isInEdgeBand(worldOf(at(8, row)));
        if (!others && !RotateLevel::isInEdgeBand(worldOf(hanging)))
            found = degrees;
    }
    ASSERT_GE(found, 0.f);
    const int before = bubbleCount();

    harness->stepSeconds(RotateLevel::kEdgeCheckSeconds + 0.02f);
    EXPECT_EQ(at(8, 14), nullptr);
    EXPECT_EQ(keepCarried->getParent(), nullptr) << "the burst bubble is still on screen";
    EXPECT_EQ(at(8, 15), nullptr) << "what hung from it is still on the board";
    EXPECT_EQ(bubbleCount(), before - 2);
    for (int row = 9; row <= 13; ++row)
        EXPECT_NE(at(8, row), nullptr) << "row " << row;
    int sparks = 0;
    for (const auto& child : board()->getChildren())
        sparks += dynamic_cast<Bubble*>(child.get()) ? 0 : 1;
    EXPECT_GE(sparks, 1) << "no burst particles on the board";

    // The loose bubble drops under gravity: the layer steps the physics world.
    ASSERT_EQ(keepHanging->getParent(), layer);
    ASSERT_NE(keepHanging->getAttachment(), nullptr);
    const float y = keepHanging->getPositionY();
    harness->stepSeconds(1.f);
    EXPECT_LT(keepHanging->getPositionY(), y - 100.f);
}

TEST_F(RotateLevelTest, TheBandsLieAlongTheScreensEdgesAndTheBottomLine) {
    struct Shape {
        const char* name;
        engine::Size pixels;
        bool leftIsScreenEdge;  // else the design area's left edge, x 0
    };
    const std::vector<Shape> shapes = {
        {"9:16", {1080, 1920}, true},
        {"9:20", {1080, 2400}, true},
        {"3:4, scenery beside the board", {1536, 2048}, false},
        {"landscape", {1920, 1080}, false},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        startHarness(shape.pixels);
        startBoard(kCluster);
        const AppVisibleGameFrame& f = g_visibleframeRect;
        const float left = shape.leftIsScreenEdge ? f.originX : 0.f;
        const float right = 711.5f;  // the play area's right wall
        const float top = f.originY + f.height - 100.f;
        const float bottom = f.originY + 400.f;
        const float midY = f.originY + f.height / 2;
        const float midX = f.center.x;
        struct Case {
            const char* name;
            Vec2 at;
            bool inBand;
        };
        const std::vector<Case> cases = {
            {"on the left line", {left, midY}, true},
            {"30 right of the left line", {left + 30.f, midY}, true},
            {"31 right of the left line", {left + 31.f, midY}, false},
            {"30 left of the left line", {left - 30.f, midY}, true},
            {"40 left of the left line: carried past", {left - 40.f, midY}, false},
            {"on the right wall", {right, midY}, true},
            {"31 inside the right wall", {right - 31.f, midY}, false},
            {"100 below the top", {midX, top}, true},
            {"131 below the top", {midX, top - 31.f}, false},
            {"on the bottom line", {midX, bottom}, true},
            {"40 above the bottom line", {midX, bottom + 40.f}, true},
            {"41 above the bottom line", {midX, bottom + 41.f}, false},
            {"the middle of the screen", {midX, midY}, false},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            EXPECT_EQ(RotateLevel::isInEdgeBand(k.at), k.inBand);
        }
    }
}

}  // namespace

namespace {

class RotateLandingTest : public RotateFixture {
  protected:
    // A shot of `colour` coming straight up at the bubble in (column, row), from just below
    // it; straight up, so the board does not turn.
    void shootUpAt(int column, int row, int colour) {
        launchAt(layer->convertToNodeSpace(worldOf(at(column, row)) + Vec2{0.f, -45.f}), {0, 1},
                 colour);
        harness->step(1);
        ASSERT_TRUE(layer->flyingBubbles.empty()) << "the shot did not land";
    }
};

TEST_F(RotateLandingTest, FiveZombiesTogetherGoLazyButFourStay) {
    struct Case {
        const char* name;
        const char* row9;
        int zombies;  // on the board before the shot
        bool lazy;
    };
    const std::vector<Case> cases = {
        {"four and the shot make five", ". . . . 14 14 14 14", 4, true},
        {"three and the shot make four", ". . . . . 14 14 14", 3, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        startBoard({".", ".", ".", ".", ".", ".", ".", ".", ". . . . . . . . A", k.row9, ".", "."});
        layer->unschedule(RotateLevel::kEdgeTaskKey);
        shootUpAt(5, 9, 4);
        int zombies = 0;
        for (const auto& row : level()->bubbleMatrix)
            for (const auto& b : row)
                zombies += b && b->imageId == Bubble::kZombie ? 1 : 0;
        // The shot turned into a zombie beside them.
        EXPECT_EQ(zombies, k.lazy ? 0 : k.zombies + 1);
        harness->stepSeconds(0.4f);
        int onScreen = 0;
        for (const auto& child : board()->getChildren())
            if (auto* b = dynamic_cast<Bubble*>(child.get()))
                onScreen += b->imageId == Bubble::kZombie ? 1 : 0;
        EXPECT_EQ(onScreen, k.lazy ? 0 : k.zombies + 1);
    }
}

TEST_F(RotateLandingTest, BonusBubblesAndCagePartsBesideALandingDoNotReact) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int column, row;  // the bubble the shot comes up to
    };
    const std::vector<Case> cases = {
        {"a bonus bubble",
         {".", ".", ".", ".", ".", ".", ".", ".", ". . . . . . . . A", ". . . . . . . 24"},
         7,
         9},
        // The reaper cell's ring of cage parts takes in the anchor's lower neighbours; a shot
        // of the cage's colour beside one would break the cell on a scroll board.
        {"a reaper cell's cage part",
         {".", ".", ".", ".", ".", ".", ".", ".", ". . . . . . . . A", ".", ". . . . . . . . 32"},
         7,
         10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        startBoard(k.rows);
        layer->unschedule(RotateLevel::kEdgeTaskKey);
        Bubble* special = at(k.column, k.row);
        ASSERT_NE(special, nullptr);
        const int id = special->imageId;
        const std::string counter =
            special->getChildByTag(24) ? special->getChildByTag(24)->getName() : std::string();
        const int before = bubbleCount();
        shootUpAt(k.column, k.row, 0);
        harness->stepSeconds(1.f);
        EXPECT_EQ(at(k.column, k.row), special);
        EXPECT_EQ(special->imageId, id);
        if (!counter.empty()) {
            EXPECT_EQ(special->getChildByTag(24)->getName(), counter);
        }
        // The shot stays on the board beside it.
        EXPECT_EQ(bubbleCount(), before + 1);
        EXPECT_EQ(layer->targetCount, 0);
    }
}

}  // namespace

namespace {

// Every hand-made rotating level starts with its whole cluster clear of the edge bands, on a
// 9:16, a 9:20 and a 3:4 screen: nothing bursts or falls before the first shot.
TEST_F(RotateLevelTest, NoHandMadeLevelLosesABubbleBeforeTheFirstShot) {
    struct Shape {
        const char* name;
        engine::Size pixels;
    };
    const std::vector<Shape> shapes = {
        {"9x16", {1080, 1920}}, {"9x20", {1080, 2400}}, {"3x4", {1536, 2048}}};
    int rotating = 0;
    for (int n = 13; n <= 24; ++n) {
        const std::string file = "levelData/levelData" + std::to_string(n) + ".json";
        for (const Shape& shape : shapes) {
            SCOPED_TRACE("level " + std::to_string(n) + " at " + shape.name);
            startHarness(shape.pixels);
            ASSERT_TRUE(LevelReadFromJson::read_Json(file));
            if (LevelReadFromJson::levelType != Level::ROTATING)
                break;
            startLevelFile(file);
            const int before = bubbleCount();
            harness->stepSeconds(0.5f);
            EXPECT_EQ(bubbleCount(), before);
            EXPECT_EQ(layer->score, 0);
            rotating += shape.pixels.width == 1080 && shape.pixels.height == 1920 ? 1 : 0;
        }
    }
    EXPECT_GE(rotating, 8) << "fewer than eight hand-made rotating levels";
}

}  // namespace
