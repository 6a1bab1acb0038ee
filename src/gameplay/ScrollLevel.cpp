#include "gameplay/ScrollLevel.h"

#include <algorithm>
#include <memory>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "board/Level.h"
#include "board/MyGameScene.h"
#include "effects/RowElimanator.h"
#include "effects/WoodBubbleEffect.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/skeleton/SkeletonAnimation.h"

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

}  // namespace

ScrollLevel::ScrollLevel(int level, int gameType) : HelloWorld(level) {
    Bubble::column_offset = 0;
    gameScene = std::make_unique<MyGameScene>(this, level, gameType);
    gameScene->add_Images_For_Bubbles();
    gameScene->set_Rowoffset();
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
        vine->setPosition(g_visibleframeRect.center.x,
                          48.f * static_cast<float>(Bubble::Total_ScreenRows) - 10.f);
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
        if (!b || b->destroyed)
            continue;
        b->destroyed = true;
        matchQueue.push_back(b);
    }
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

        std::vector<engine::RefPtr<Bubble>> group = findLinked_Bubble(b, true, true);
        cheer(this, group.size());

        // A freezed bubble in a match thaws instead of popping.
        std::vector<engine::RefPtr<Bubble>> popping;
        popping.reserve(group.size());
        for (const engine::RefPtr<Bubble>& member : group) {
            if (member->category == Bubble::kFreezed) {
                WoodBubbleEffect thaw;
                thaw.createEffect(member, false);
                member->freezedtoSimple();
            } else {
                popping.push_back(member);
            }
        }

        // The new group goes first; a bubble queued earlier is not popped twice.
        std::erase_if(matchQueue, [&](const engine::RefPtr<Bubble>& queued) {
            return std::find(popping.begin(), popping.end(), queued) != popping.end();
        });
        matchQueue.insert(matchQueue.begin(), popping.begin(), popping.end());
        for (const engine::RefPtr<Bubble>& member : popping)
            member->destroyed = true;

        addEffect_NeighbourBubbles(b);
    }
    HelloWorld::update(dt);
}
