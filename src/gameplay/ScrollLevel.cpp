#include "gameplay/ScrollLevel.h"

#include <memory>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "board/Level.h"
#include "board/MyGameScene.h"
#include "effects/LevelTargetCountEffect.h"
#include "effects/ReaperRotateEffect.h"
#include "effects/RowElimanator.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "gameplay/ShotLanding.h"

namespace {

constexpr float kGravityY = -700.f;
constexpr float kStartShiftSecondsPerRow = 0.1f;

// The mother cat cheers big matches.
void cheer(engine::Node* layer, size_t groupSize) {
    auto* mother = layer->getChildByName<engine::SkeletonAnimation>("bunnymother");
    if (!mother)
        return;
    if (groupSize >= 7) {
        mother->addAnimation(0, "hit", true, 3.f);
        mother->addAnimation(0, "idle", true, 1.f);
    } else if (groupSize >= 5) {
        mother->addAnimation(0, "idle-2", true, 3.f);
        mother->addAnimation(0, "idle", true, 1.f);
    }
}

constexpr float kGrowShiftSeconds = 0.1f;

// In a clear-the-top level a shot that sticks in a cleared top cell takes its marker back.
void takeBackTopMarker(ScrollLevel& layer, engine::Vec2 hitCell) {
    Level* lv = layer.level();
    if (lv->gameType != Level::CLEAR_TOP || static_cast<int>(hitCell.y) != 0)
        return;
    const size_t column = static_cast<size_t>(hitCell.x);
    if (column >= lv->topRowMarkers.size() || !lv->topRowMarkers[column])
        return;
    // Once reached the target stays reached: the cannon has already ended the input, so a late
    // shot taking a marker back would leave the level undecided for ever.
    if (layer.targetCount >= lv->levelTarget)
        return;
    lv->topRowMarkers[column]->removeFromParentAndCleanup(true);
    lv->topRowMarkers[column] = nullptr;
    if (layer.targetCount > 0) {
        --layer.targetCount;
        LevelTargetCountEffect().createEffect(&layer);
    }
}

// A filled bottom row gets an empty one below it; on a board that fills the usable screen the
// board moves up a row to make room.
void growBoard(ScrollLevel& layer) {
    if (layer.islast_RowEmpty())
        return;
    Level* lv = layer.level();
    if (static_cast<int>(lv->bubbleMatrix.size()) >= Bubble::usable_ScreenRows) {
        ++Bubble::rowOffset;
        layer.shift_Rows(1, HelloWorld::SCROLL_UP, kGrowShiftSeconds);
    }
    lv->addRow(1);
}

}  // namespace

ScrollLevel::ScrollLevel(int level, int gameType) : HelloWorld(level) {
    gameScene = MyGameScene::buildScrollBoard(this, level, gameType);
}

ScrollLevel::~ScrollLevel() = default;

engine::RefPtr<ScrollLevel> ScrollLevel::create(int levelNumber, int gameType) {
    engine::RefPtr<ScrollLevel> layer(new ScrollLevel(levelNumber, gameType));
    if (!layer->init())
        return nullptr;
    return layer;
}

engine::RefPtr<engine::Scene> ScrollLevel::createScene(int gameType, int levelNumber) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::createWithPhysics();
    if (!scene)
        return nullptr;
    if (engine::PhysicsWorld* world = scene->getPhysicsWorld()) {
        world->setGravity(engine::Vec2{0.f, kGravityY});
        world->setAutoStep(true);
    }
    engine::RefPtr<ScrollLevel> layer = create(levelNumber, gameType);
    if (!layer)
        return nullptr;
    layer->setName("scrollLayer");
    scene->addChild(layer);
    return scene;
}

bool ScrollLevel::init() {
    if (!HelloWorld::init())
        return false;
    if (engine::RefPtr<engine::Sprite> vine = engine::Sprite::create(image::Vine)) {
        // Measured from the top of the screen, so it hangs under the top panels on every screen
        // shape (y 1094 on a 9:16 phone).
        vine->setPosition(g_visibleframeRect.center.x,
                          g_visibleframeRect.top.y - Bubble::kVineBelowTop);
        addChild(vine, 0);
    }
    schedule([this](float dt) { special_floatingBubbles(dt); }, 0.09f, kRepeatForever, 0.f,
             kFloatingTaskKey);
    shift_Rows(Bubble::rowOffset, SCROLL_UP, kStartShiftSecondsPerRow);
    return true;
}

void ScrollLevel::special_floatingBubbles(float /*dt*/) {
    if (floatingQueue.empty())
        return;
    engine::RefPtr<Bubble> loose = std::move(floatingQueue.front());
    floatingQueue.pop_front();
    if (loose) {
        RowElimanator eliminator;
        eliminator.createExplosion(loose);
    }
}

void ScrollLevel::eliminate_Row(const std::vector<engine::RefPtr<Bubble>>& bubbles) {
    for (const engine::RefPtr<Bubble>& b : bubbles) {
        // Only simple bubbles pop from the queue. A big cage or an anchor marked destroyed here
        // would stay on the board for good, out of reach of every search, and a cage the goal
        // counts could never be freed.
        if (!b || b->destroyed || b->category != Bubble::kSimple)
            continue;
        b->destroyed = true;
        matchQueue.push_back(b);
    }
}

void ScrollLevel::onMatchQueued(size_t groupSize) {
    cheer(this, groupSize);
}

void ScrollLevel::afterLandingReactions(engine::Vec2 hitCell) {
    takeBackTopMarker(*this, hitCell);
    Level* lv = level();
    if (!lv->reaperCellList.empty()) {
        const engine::Vec2 cell = lv->reaperCellList.back();
        if (Bubble* reaper = lv->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x)))
            ReaperRotateEffect().createEffect(reaper);
    }
}

void ScrollLevel::growAfterLanding() {
    growBoard(*this);
}

void ScrollLevel::update(float dt) {
    engine::Layer* board = boardLayer();
    Level* lv = level();
    for (size_t i = 0; board && lv && i < flyingBubbles.size(); ++i) {
        engine::RefPtr<Bubble> b = flyingBubbles[i];

        // The hit test sees where the shot got to in the previous frame.
        engine::Vec2 p = b->getPosition();
        if (engine::Node* parent = b->getParent())
            p = board->convertToNodeSpace(parent->convertToWorldSpace(p));
        engine::Vec2 g = Bubble::getPosition_InGrid(p, board);
        std::optional<engine::Vec2> hit;
        if (g.y > 0.f) {
            if (check_IsvalidPosition(g))
                hit = chk_Bubblescollision(b, g);
        } else {
            // At the top row the shot sticks, touching a bubble or not.
            if (!check_IsvalidPosition(g))
                g = correct_If_Invalid_Position(g);
            hit = g;
        }
        if (!hit)
            continue;

        if (!setPosition_InGrid(*hit, b))
            continue;
        ShotLanding::resolve(*this, b, *hit);
    }
    HelloWorld::update(dt);
}
