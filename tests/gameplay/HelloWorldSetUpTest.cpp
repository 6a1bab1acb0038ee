#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/PhysicsTags.h"
#include "board/LevelReadFromJson.h"
#include "board/MyGameScene.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Label.h"
#include "gameplay/GameplayFixture.h"
#include "menus/LevelPage.h"
#include "menus/WinLoose.h"

namespace {

using engine::Vec2;

// The layer as a rotating board mode builds it: the board of a 15-column level with the
// rotating board's offsets, then the gameplay layer's set-up.
class RotatingBoardLayer : public HelloWorld {
  public:
    static engine::RefPtr<RotatingBoardLayer> create(int levelNumber) {
        engine::RefPtr<RotatingBoardLayer> layer(new RotatingBoardLayer(levelNumber));
        return layer->init() ? layer : nullptr;
    }
    bool hasTopEdge() const override { return true; }

  private:
    explicit RotatingBoardLayer(int number) : HelloWorld(number) {
        gameScene = MyGameScene::buildRotatingBoard(this, number);
    }
};

std::vector<engine::PhysicsBody*> bodiesTagged(engine::Node* layer, int tag) {
    std::vector<engine::PhysicsBody*> found;
    for (const auto& child : layer->getChildren())
        if (auto* body = engine::PhysicsBody::fromNode(child.get()))
            if (body->getContactTestBitmask() == tag)
                found.push_back(body);
    return found;
}

class HelloWorldSetUpTest : public GameplayFixture {};

TEST_F(HelloWorldSetUpTest, EveryGameTypeGetsItsTargetMarkWallsAndLabels) {
    struct Case {
        const char* name;
        int type;
        const char* targetMark;
        const char* otherMark;
        bool topEdge;
    };
    const Case cases[] = {
        {"clear the top", Level::CLEAR_TOP, "targeticon", "pikaachoo", false},
        {"free the kitty", Level::FREE_KITTY, "pikaachoo", "targeticon", false},
        {"rotating board", Level::ROTATING, "pikaachoo", "targeticon", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness();
        HelloWorld* built = nullptr;
        engine::RefPtr<engine::Scene> holder;
        if (c.type == Level::ROTATING) {
            std::vector<int> cells(15 * 8, 0);
            cells[3 * 15 + 7] = 12;  // the anchor
            cells[2 * 15 + 7] = 6;
            cells[4 * 15 + 7] = 7;
            Bubble::resetStaticElements();
            ASSERT_TRUE(LevelReadFromJson::readFromText(levelText(3, cells, 17), "rotating"));
            holder = engine::Scene::createWithPhysics();
            engine::RefPtr<RotatingBoardLayer> rotating = RotatingBoardLayer::create(1);
            ASSERT_TRUE(rotating);
            holder->addChild(rotating);
            harness->runScene(holder);
            built = rotating.get();
        } else {
            std::vector<int> cells = emptyCells(6);
            for (int col = 0; col < 11; ++col)
                put(cells, col, 0, 5 + col % 3);
            put(cells, 4, 2, 30);  // a kitty cage gives a free-the-kitty level its target
            startLevel(levelText(c.type, cells, 17), c.type);
            built = layer;
        }
        harness->step(1);
        const Level* lv = built->level();
        ASSERT_NE(lv, nullptr);

        // Target panel: the right mark, and only that one.
        ASSERT_TRUE(built->targetPanel);
        EXPECT_NE(built->targetPanel->getChildByName(c.targetMark), nullptr);
        EXPECT_EQ(built->targetPanel->getChildByName(c.otherMark), nullptr);

        auto* targetLabel = built->targetPanel->getChildByName<engine::Label>("targetLable");
        ASSERT_NE(targetLabel, nullptr);
        EXPECT_EQ(targetLabel->getString(),
                  " " + std::to_string(built->targetCount) + "/" + std::to_string(lv->levelTarget));
        EXPECT_EQ(targetLabel->getString().substr(0, 3), " 0/");
        auto* scoreLabel = built->scorePanel->getChildByName<engine::Label>("scoreLable");
        ASSERT_NE(scoreLabel, nullptr);
        EXPECT_EQ(scoreLabel->getString(), "0");
        auto* moves = built->getChildByName<engine::Label>("movesLable");
        ASSERT_NE(moves, nullptr);
        EXPECT_EQ(moves, built->movesLabel.get());
        EXPECT_EQ(moves->getString(), "17");

        // Side walls tagged 1; the top edge only on the rotating board, 100 units down.
        const engine::Rect design = g_visibleframeRect.getDesignRect();
        EXPECT_EQ(bodiesTagged(built, bodytag::kWall).size(), 2u);
        const auto tops = bodiesTagged(built, bodytag::kTopEdge);
        EXPECT_EQ(tops.size(), c.topEdge ? 1u : 0u);
        if (!tops.empty()) {
            auto* edge =
                dynamic_cast<engine::PhysicsShapeEdgeSegment*>(tops[0]->getShapes()[0].get());
            ASSERT_NE(edge, nullptr);
            EXPECT_FLOAT_EQ(edge->getPointA().y, design.getMaxY() - 100.f);
            EXPECT_FLOAT_EQ(edge->getPointB().y, design.getMaxY() - 100.f);
        }
        for (engine::PhysicsBody* wall : bodiesTagged(built, bodytag::kWall)) {
            auto* edge = dynamic_cast<engine::PhysicsShapeEdgeSegment*>(wall->getShapes()[0].get());
            ASSERT_NE(edge, nullptr);
            EXPECT_FLOAT_EQ(edge->getBorderWidth(), 6.f);
            const bool left = edge->getPointB().x < design.getMidX();
            if (left) {
                EXPECT_FLOAT_EQ(edge->getPointA().x, design.getMinX() - 6.f);
                EXPECT_FLOAT_EQ(edge->getPointB().x, design.getMinX());
            } else {
                EXPECT_FLOAT_EQ(edge->getPointA().x, design.getMaxX() + 6.f);
                EXPECT_FLOAT_EQ(edge->getPointB().x, design.getMaxX() + 6.f);
            }
        }

        // The portal lights: tags left to right, circles of 40 60 units under each light.
        struct Light {
            float dx;
            int tag;
        };
        const Light lights[] = {{-260, 0x50}, {-130, 0x20}, {0, 0x30}, {130, 0x40}, {260, 0x60}};
        for (const Light& light : lights) {
            const auto bodies = bodiesTagged(built, light.tag);
            ASSERT_EQ(bodies.size(), 1u) << "light tag " << light.tag;
            engine::Node* node = bodies[0]->getNode();
            EXPECT_FLOAT_EQ(node->getPositionX(), g_visibleframeRect.center.x + light.dx);
            EXPECT_FLOAT_EQ(node->getPositionY(), g_visibleframeRect.bottom.y + 120.f - 60.f);
            auto* circle =
                dynamic_cast<engine::PhysicsShapeCircle*>(bodies[0]->getShapes()[0].get());
            ASSERT_NE(circle, nullptr);
            EXPECT_FLOAT_EQ(circle->getRadius(), 40.f);
            EXPECT_FALSE(bodies[0]->isDynamic());
        }
        // The portal itself is never reported.
        auto* portal = built->getChildByName("baseportal");
        ASSERT_NE(portal, nullptr);
        ASSERT_NE(engine::PhysicsBody::fromNode(portal), nullptr);
        EXPECT_EQ(engine::PhysicsBody::fromNode(portal)->getContactTestBitmask(), 0);

        // Scheduled tasks and named nodes other code looks up.
        EXPECT_TRUE(built->isScheduled(HelloWorld::kWinLoseTaskKey));
        EXPECT_TRUE(built->isScheduled(HelloWorld::kMatchTaskKey));
        EXPECT_TRUE(built->isScheduled(HelloWorld::kDebrisTaskKey));
        for (const char* name :
             {"toppanel", "targetPanel", "scorePanel", "baseportal", "bunnymother", "movesLable"})
            EXPECT_NE(built->getChildByName(name), nullptr) << name;
        ASSERT_TRUE(built->progressBarBase);
        EXPECT_NE(built->progressBarBase->getChildByName("progressbar"), nullptr);
        for (const char* star : {"star1", "star2", "star3"})
            EXPECT_NE(built->progressBarBase->getChildByName(star), nullptr) << star;

        // The magazine: two simple bubbles, the loaded one in the glass.
        ASSERT_EQ(built->bubbleCannon->magazine.size(), 2u);
        EXPECT_EQ(built->bubbleCannon->magazine.front()->getParent(),
                  built->bubbleCannon->glass.get());
        EXPECT_EQ(built->bubbleCannon->magazine.back()->getPosition(),
                  BubbleCannon::nextBubblePosition());
        EXPECT_EQ(built->aimRay.dots.size(), 50u);
        for (const auto& dot : built->aimRay.dots)
            EXPECT_EQ(dot->getOpacity(), 0);
    }
}

TEST_F(HelloWorldSetUpTest, ScrollSceneFallsUnderItsOwnGravityAndTheBackKeyLeavesTheLevel) {
    std::vector<int> cells = emptyCells(4);
    for (int col = 0; col < 11; ++col)
        put(cells, col, 0, 5);
    startLevel(levelText(1, cells));
    ASSERT_NE(scene->getPhysicsWorld(), nullptr);
    EXPECT_FLOAT_EQ(scene->getPhysicsWorld()->getGravity().y, -700.f);
    EXPECT_TRUE(scene->getPhysicsWorld()->isAutoStep());
    EXPECT_EQ(layer->getName(), "scrollLayer");
    EXPECT_TRUE(layer->isScheduled(HelloWorld::kFloatingTaskKey));

    // Back during a shot leaves at once.
    release(cellInLayer(5, 3));
    ASSERT_FALSE(layer->flyingBubbles.empty());
    engine::Scene* playing = harness->scene();
    // A listener that hears after the level: the back key that leaves stops at the level.
    std::vector<engine::KeyCode> heardLater;
    auto later = engine::EventListenerKeyboard::create();
    later->onKeyReleased = [&](engine::KeyCode k) { heardLater.push_back(k); };
    harness->director()->getEventDispatcher()->addEventListenerWithFixedPriority(later, 1);
    // Other keys do nothing.
    harness->pressKey(engine::KeyCode::Enter);
    harness->step(2);
    EXPECT_EQ(harness->scene(), playing);
    harness->pressKey(engine::KeyCode::Back);
    harness->step(2);
    EXPECT_NE(harness->scene(), playing);
    EXPECT_EQ(harness->findNode("scrollLayer"), nullptr);
    EXPECT_EQ(heardLater, std::vector<engine::KeyCode>{engine::KeyCode::Enter});
    harness->director()->getEventDispatcher()->removeEventListener(later.get());
}

// Back leaves a level still being played, but not one whose outcome is on its way: then the
// results page follows as usual (and stores a win). A level left just before its decision
// never shows results over the level page.
TEST_F(HelloWorldSetUpTest, BackIsIgnoredOnceTheOutcomeIsKnownAndNoResultsFollowALevelLeft) {
    struct Case {
        const char* name;
        bool backBeforeDecision;
        const char* endsOn;
    };
    const Case cases[] = {
        {"back after the target is reached", false, WinLoose::kLayerName},
        {"target reached after back", true, LevelPage::kLayerName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> cells = emptyCells(4);
        for (int col = 0; col < 11; ++col)
            put(cells, col, 0, 5);
        startLevel(levelText(1, cells, 3));
        engine::Scene* playing = harness->scene();
        if (c.backBeforeDecision)
            harness->pressKey(engine::KeyCode::Back);
        layer->collectTarget(1000);
        harness->step(2);
        if (!c.backBeforeDecision) {
            ASSERT_TRUE(layer->isTargetReached());
            harness->pressKey(engine::KeyCode::Back);
            harness->stepSeconds(1.f);
            EXPECT_EQ(harness->scene(), playing) << "Back must not leave a won level";
        }
        // Bonus bubbles, the level-complete sequence and the transition, with room to spare.
        harness->stepSeconds(12.f);
        EXPECT_NE(harness->findNode(c.endsOn), nullptr);
        const char* other = c.backBeforeDecision ? WinLoose::kLayerName : LevelPage::kLayerName;
        EXPECT_EQ(harness->findNode(other), nullptr);
    }
}

// The top panels say which level this is and what its goal means, in captions that stay
// inside their panels and clear of the numbers and marks above them at every screen shape,
// with the widest score and count a level shows.
TEST_F(HelloWorldSetUpTest, TheTopPanelsShowTheLevelNumberAndItsGoalWithoutCrowding) {
    struct Case {
        const char* name;
        int level;
        const char* goal;
    };
    const Case cases[] = {
        {"clear the top", 12, "CLEAR THE TOP"},
        {"three kitties", 3, "FREE THE KITTIES"},
    };
    const engine::Size shapes[] = {{720, 1280}, {1080, 2400}, {1536, 2048}, {1920, 1080}};
    auto box = [](const engine::Node* n) {
        const engine::Size s = n->getContentSize();
        const Vec2 a = n->convertToWorldSpace({0, 0});
        const Vec2 b = n->convertToWorldSpace({s.width, s.height});
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                            std::abs(b.y - a.y));
    };
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() &&
               a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
    };
    for (const engine::Size& shape : shapes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(shape.width)) + "x" +
                         std::to_string(int(shape.height)));
            startHarness(shape);
            Bubble::resetStaticElements();
            ASSERT_TRUE(LevelReadFromJson::read_Json("levelData/levelData" +
                                                     std::to_string(c.level) + ".json"));
            scene = ScrollLevel::createScene(LevelReadFromJson::levelType, c.level);
            layer = dynamic_cast<ScrollLevel*>(scene->getChildByName("scrollLayer"));
            ASSERT_NE(layer, nullptr);
            harness->runScene(scene);
            harness->step(3);

            auto* number =
                layer->scorePanel->getChildByName<engine::Label>(HelloWorld::kLevelCaptionName);
            auto* goal =
                layer->targetPanel->getChildByName<engine::Label>(HelloWorld::kGoalCaptionName);
            ASSERT_NE(number, nullptr);
            ASSERT_NE(goal, nullptr);
            EXPECT_EQ(number->getString(), "LEVEL " + std::to_string(c.level));
            EXPECT_EQ(goal->getString(), c.goal);

            layer->scorePanel->getChildByName<engine::Label>("scoreLable")->setString("123450");
            layer->targetPanel->getChildByName<engine::Label>("targetLable")->setString(" 88/88");
            const struct {
                const engine::Node* panel;
                const engine::Node* caption;
                std::vector<const engine::Node*> above;
            } panels[] = {
                {layer->scorePanel.get(),
                 number,
                 {layer->scorePanel->getChildByName("scoreLable")}},
                {layer->targetPanel.get(),
                 goal,
                 {layer->targetPanel->getChildByName("targetLable"),
                  layer->targetPanel->getChildByName("targeticon")}},
            };
            for (const auto& p : panels) {
                const engine::Rect panel = box(p.panel);
                const engine::Rect caption = box(p.caption);
                EXPECT_TRUE(panel.containsPoint({caption.getMinX(), caption.getMinY()}) &&
                            panel.containsPoint({caption.getMaxX(), caption.getMaxY()}))
                    << p.caption->getName() << " leaves its panel";
                EXPECT_GE(caption.size.height, 14.f) << "too small to read on a phone";
                for (const engine::Node* other : p.above) {
                    if (other) {
                        EXPECT_FALSE(overlap(caption, box(other)))
                            << p.caption->getName() << " (" << caption.getMinX() << ", "
                            << caption.getMinY() << ")-(" << caption.getMaxX() << ", "
                            << caption.getMaxY() << ") runs into " << other->getName() << " ("
                            << box(other).getMinX() << ", " << box(other).getMinY() << ")-("
                            << box(other).getMaxX() << ", " << box(other).getMaxY() << ")";
                    }
                }
            }
        }
    }
}

}  // namespace
