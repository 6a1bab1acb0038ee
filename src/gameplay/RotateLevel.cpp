#include "gameplay/RotateLevel.h"

#include <cmath>
#include <utility>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "board/Level.h"
#include "board/MyGameScene.h"
#include "effects/RowElimanator.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/ShotLanding.h"

namespace {

constexpr float kGravityY = -700.f;

engine::Vec2 worldPositionOf(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

RotateLevel::EdgeLines RotateLevel::edgeLines() {
    const AppVisibleGameFrame& frame = g_visibleframeRect;
    // The left line is the left edge of the portrait column the game is laid out in (the
    // screen's edge on a phone; wider screens show background beyond it). The right line is
    // the play area's right wall. The design rectangle already sits in world coordinates, so
    // the frame's origin is not added to it: on a screen whose visible area starts right of
    // x 0 that would put the line past the screen's edge.
    return EdgeLines{
        frame.column.getMinX(),
        frame.getDesignRect().getMaxX(),
        frame.originY + frame.height - kTopLineDrop,
        frame.originY + Bubble::kRowPitch * static_cast<float>(Bubble::ROW_GAP),
    };
}

bool RotateLevel::isInEdgeBand(engine::Vec2 w) {
    const EdgeLines lines = edgeLines();
    return std::abs(w.x - lines.left) <= kSideBand || std::abs(w.x - lines.right) <= kSideBand ||
           std::abs(w.y - lines.top) <= kSideBand || std::abs(w.y - lines.bottom) <= kBottomBand;
}

float RotateLevel::turnDegrees(engine::Vec2 hit, engine::Vec2 shot, engine::Vec2 anchor,
                               engine::Vec2 direction) {
    const float c = direction.x;
    float r = (anchor - shot).length() * c;
    // At or above the anchor the swing reverses when the shot sits on the side of the hit
    // bubble it came from.
    if ((shot.x <= hit.x && shot.y >= anchor.y && c > 0.f) ||
        (shot.x >= hit.x && shot.y >= anchor.y && c < 0.f))
        r = -r;
    return -r / 2.f;
}

RotateLevel::RotateLevel(int level, int /*gameType*/) : HelloWorld(level) {
    gameScene = MyGameScene::buildRotatingBoard(this, level);
}

RotateLevel::~RotateLevel() = default;

engine::RefPtr<RotateLevel> RotateLevel::create(int levelNumber, int gameType) {
    engine::RefPtr<RotateLevel> layer(new RotateLevel(levelNumber, gameType));
    if (!layer->init())
        return nullptr;
    return layer;
}

engine::RefPtr<engine::Scene> RotateLevel::createScene(int gameType, int levelNumber) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::createWithPhysics();
    if (!scene)
        return nullptr;
    if (engine::PhysicsWorld* world = scene->getPhysicsWorld()) {
        world->setGravity(engine::Vec2{0.f, kGravityY});
        // The layer steps the world at the end of its own step.
        world->setAutoStep(false);
    }
    engine::RefPtr<RotateLevel> layer = create(levelNumber, gameType);
    if (!layer)
        return nullptr;
    scene->addChild(layer);
    return scene;
}

Bubble* RotateLevel::anchorBubble() const {
    const Level* lv = level();
    if (!lv || lv->anchorList.empty())
        return nullptr;
    const engine::Vec2 a = lv->anchorList.front();
    return lv->bubbleAt(static_cast<int>(a.y), static_cast<int>(a.x));
}

bool RotateLevel::init() {
    if (!HelloWorld::init())
        return false;
    // The level reader refuses such files; a board built some other way without its anchor
    // has nothing to turn about and nothing to win.
    if (!anchorBubble()) {
        ENGINE_LOGW("RotateLevel: level %d has no anchor bubble; it cannot be played", levelNumber);
        return false;
    }
    gameScene->addAnchorCharacter(this, kCharacterName);
    schedule([this](float dt) { chkWallCollision(dt); }, kEdgeCheckSeconds, kRepeatForever, 0.f,
             kEdgeTaskKey);
    schedule([this](float dt) { special_floatingBubbles(dt); }, 0.09f, kRepeatForever, 0.f,
             kFloatingTaskKey);
    return true;
}

NeighbourReactionTable RotateLevel::neighbourReactions() const {
    return ShotLanding::rotatingReactions();
}

engine::Node* RotateLevel::popScoreParent() const {
    return const_cast<RotateLevel*>(this);
}

void RotateLevel::special_floatingBubbles(float /*dt*/) {
    if (floatingQueue.empty())
        return;
    engine::RefPtr<Bubble> loose = std::move(floatingQueue.front());
    floatingQueue.pop_front();
    if (loose)
        RowElimanator().createExplosion(loose);
}

void RotateLevel::rotate_Layer(engine::Vec2 hitCell, Bubble* shot) {
    Level* lv = level();
    engine::Layer* board = boardLayer();
    Bubble* anchor = anchorBubble();
    if (!lv || !board || !shot || !anchor)
        return;
    const Bubble* hit = lv->bubbleAt(static_cast<int>(hitCell.y), static_cast<int>(hitCell.x));
    const engine::Vec2 a = hit ? worldPositionOf(hit)
                               : board->convertToWorldSpace(Bubble::calculate_Spritepos(hitCell));
    shotDirection = shotDirection.getNormalized();
    const float degrees =
        turnDegrees(a, worldPositionOf(shot), worldPositionOf(anchor), shotDirection);
    if (degrees == 0.f)
        return;
    engine::RefPtr<engine::Action> turn =
        engine::EaseQuadraticActionOut::create(engine::RotateBy::create(kTurnSeconds, degrees));
    turn->setTag(kTurnActionTag);
    board->runAction(turn);
}

void RotateLevel::chkWallCollision(float /*dt*/) {
    Level* lv = level();
    engine::Layer* board = boardLayer();
    if (!lv || !board)
        return;
    const Bubble* anchor = anchorBubble();
    for (int row = static_cast<int>(lv->bubbleMatrix.size()) - 1; row >= 0; --row) {
        const size_t columns = lv->bubbleMatrix[static_cast<size_t>(row)].size();
        for (size_t column = 0; column < columns; ++column) {
            engine::RefPtr<Bubble> b = lv->bubbleMatrix[static_cast<size_t>(row)][column];
            // The anchor never moves; bursting it would leave the kitty nothing to be freed
            // from.
            if (!b || b->destroyed || b == anchor)
                continue;
            if (!isInEdgeBand(board->convertToWorldSpace(b->getPosition())))
                continue;
            if (engine::RefPtr<engine::ParticleSystem> sparks =
                    engine::ParticleSystem::create(particle::BubbleBurstParticle)) {
                sparks->setPosition(b->getPosition());
                sparks->setAutoRemoveOnFinish(true);
                board->addChild(sparks);
            }
            lv->setBubbleAt(row, static_cast<int>(column), nullptr);
            b->removeFromParentAndCleanup(true);
        }
    }
    findAndProcessFloatingBubbles(0);
}

void RotateLevel::endStrayShot() {
    if (flyingBubbles.empty())
        return;
    Bubble* shot = flyingBubbles.front();
    const engine::Vec2 w = worldPositionOf(shot);
    const AppVisibleGameFrame& frame = g_visibleframeRect;
    // Walls and the top edge turn a shot back; one that still got past them is gone for good.
    const float margin = Bubble::kCellWidth;
    const engine::Rect& column = frame.column;
    if (w.x >= column.getMinX() - margin && w.x <= column.getMaxX() + margin &&
        w.y <= column.getMaxY() + margin)
        return;
    ENGINE_LOGD("RotateLevel: a shot left the play area at (%.0f, %.0f)", w.x, w.y);
    shot->removeFromParent();
    flyingBubbles.clear();
}

void RotateLevel::update(float dt) {
    engine::Layer* board = boardLayer();
    Level* lv = level();
    for (size_t i = 0; board && lv && i < flyingBubbles.size(); ++i) {
        engine::RefPtr<Bubble> b = flyingBubbles[i];
        const engine::Vec2 p = board->convertToNodeSpace(worldPositionOf(b));
        const engine::Vec2 g = Bubble::getPosition_InGrid(p, board);
        // Only a board bubble stops a shot here: there is no top row to stick to.
        const std::optional<engine::Vec2> hit = chk_Bubblescollision(b, g);
        if (!hit)
            continue;

        // The bottom row is taken: one more row, and the firing line moves down to make room.
        if (!islast_RowEmpty()) {
            --Bubble::ROW_GAP;
            gameScene->setGrid_Dimensions();
            lv->addRow(1);
        }
        rotate_Layer(*hit, b);
        if (!setPosition_InGrid(*hit, b))
            continue;
        ShotLanding::resolve(*this, b, *hit);
    }
    HelloWorld::update(dt);
    endStrayShot();
    if (engine::Scene* scene = getScene())
        if (engine::PhysicsWorld* world = scene->getPhysicsWorld(); world && !world->isAutoStep())
            world->step(dt);
}
