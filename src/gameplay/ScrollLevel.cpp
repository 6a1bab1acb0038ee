#include "gameplay/ScrollLevel.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/SoundManager.h"
#include "board/Level.h"
#include "board/MyGameScene.h"
#include "effects/BombExlodeEffect.h"
#include "effects/EffectSupport.h"
#include "effects/GearEffect.h"
#include "effects/HiddenBubbleExplode.h"
#include "effects/LazyBubbleEffect.h"
#include "effects/LevelTargetCountEffect.h"
#include "effects/ReaperCageExplode.h"
#include "effects/ReaperRotateEffect.h"
#include "effects/RowElimanator.h"
#include "effects/WoodBubbleEffect.h"
#include "engine/fx/ParticleSystem.h"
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

// ---- what a landed shot sets off -------------------------------------------------------------

constexpr int kCounterTag = 24;
constexpr int kLastCount = 3;
constexpr float kGrowShiftSeconds = 0.1f;
// A zombie group larger than this, made by the shot, goes lazy.
constexpr size_t kLazyGroup = 4;

// Fills the empty cells around a rainbow bubble with the shot's colour and gives the rainbow
// that colour too, so the next match can run through them.
void fillRainbow(ScrollLevel& layer, Bubble* rainbow, const Bubble* shot) {
    Level* lv = layer.level();
    for (const engine::Vec2& cell :
         HelloWorld::neighbour_BubblesPositionList(rainbow->row, rainbow->column)) {
        const int row = static_cast<int>(cell.y);
        const int column = static_cast<int>(cell.x);
        if (cell.x == -1.f || lv->bubbleAt(row, column))
            continue;
        engine::RefPtr<Bubble> fill = layer.gameScene->createSimpleBubble({shot->imageId});
        fill->row = row;
        fill->column = column;
        fill->set_BubblePosition();
        layer.boardLayer()->addChild(fill);
        lv->setBubbleAt(row, column, fill);
    }
    rainbow->imageId = shot->imageId;
    rainbow->category = shot->category;
    rainbow->setPictureFromImageId();
}

// A bonus bubble swallows the shot that lands beside it; the third one sets it free.
void feedBonus(ScrollLevel& layer, Bubble* bonus, Bubble* shot) {
    EffectSupport::removeFromBoard(&layer, shot);
    layer.flyingBubbles.clear();

    auto* counter = dynamic_cast<engine::Sprite*>(bonus->getChildByTag(kCounterTag));
    int count = kLastCount;
    if (counter) {
        const std::string& name = counter->getName();
        count = name.size() > 11 && std::isdigit(static_cast<unsigned char>(name[11]))
                    ? name[11] - '0'
                    : kLastCount;
    }
    if (counter && count < kLastCount) {
        static constexpr const char* kCounterFrames[] = {
            frame::KittyCounter, frame::KittyCounter, frame::KittyCounter2, frame::KittyCounter3};
        const char* next = kCounterFrames[count + 1];
        counter->setSpriteFrame(next);
        counter->setName(next);
        return;
    }
    if (engine::RefPtr<engine::ParticleSystem> sparks =
            engine::ParticleSystem::create(particle::BubbleBurstParticle)) {
        sparks->setPosition(bonus->getPosition());
        sparks->setAutoRemoveOnFinish(true);
        layer.boardLayer()->addChild(sparks);
    }
    EffectSupport::removeFromBoard(&layer, bonus);
    layer.findAndProcessFloatingBubbles(0);
    layer.remove_EmptyRows();
}

// A shot next to a cage part of a reaper cell breaks the cell when it has the cage's colour.
bool tryReaperCage(ScrollLevel& layer, Bubble* part, const Bubble* shot) {
    const int colour = part->imageId - 10 * part->category;
    if (colour != shot->imageId)
        return false;
    for (const engine::RefPtr<Bubble>& n : layer.neighbour_BubblesList(part->row, part->column)) {
        if (n && n->imageId == Bubble::kReaperCell) {
            ReaperCageExplode().createExplosion(n);
            return true;
        }
    }
    return false;
}

void turnIntoZombie(ScrollLevel& layer, Bubble* shot) {
    if (shot->imageId == Bubble::kZombie)
        return;
    shot->category = Bubble::kObstacle;
    shot->imageId = Bubble::kZombie;
    shot->simpleToZombiebubble();
    SoundManager::shared().PlaySound(SoundId::Lazy);
    std::vector<engine::RefPtr<Bubble>> zombies = layer.findLinked_Bubble(shot, true, true);
    if (zombies.size() <= kLazyGroup)
        return;
    for (const engine::RefPtr<Bubble>& z : zombies) {
        z->destroyed = true;
        LazyBubbleEffect().createEffect(z);
    }
}

// The special neighbours of a shot that stayed on the board react to it, in neighbour order.
void reactToLanding(ScrollLevel& layer, const engine::RefPtr<Bubble>& shot) {
    Level* lv = layer.level();
    for (const engine::RefPtr<Bubble>& n : layer.neighbour_BubblesList(shot->row, shot->column)) {
        // An earlier reaction (a freed bonus bubble's floating search) may have dropped it.
        if (!n || lv->bubbleAt(n->row, n->column) != n)
            continue;
        switch (n->imageId) {
            case Bubble::kRowEliminator:
                if (!n->activated) {
                    n->activated = true;
                    layer.matchQueue.push_back(n);
                }
                continue;
            case Bubble::kRainbow:
                fillRainbow(layer, n, shot);
                continue;
            case Bubble::kBonus:
                feedBonus(layer, n, shot);
                continue;
            case Bubble::kHidden:
                HiddenBubbleExplode().createExplosion(n);
                layer.gameScene->hiddenBubbleToSimpleBubble(n);
                continue;
            case Bubble::kBomb:
                BombExlodeEffect().createExplosion(n);
                continue;
            case Bubble::kZombie:
                turnIntoZombie(layer, shot);
                continue;
            case Bubble::kWood:
                n->category = Bubble::kObstacle;
                WoodBubbleEffect().createEffect(n, false);
                n->imageId = Bubble::kCrackedWood;
                n->breakwoodBubble();
                continue;
            case Bubble::kCrackedWood:
                WoodBubbleEffect().createEffect(n, true);
                continue;
            default:
                break;
        }
        if (n->category == Bubble::kCagePart && tryReaperCage(layer, n, shot))
            return;
    }
}

// In a clear-the-top level a shot that sticks in a cleared top cell takes its marker back.
void takeBackTopMarker(ScrollLevel& layer, engine::Vec2 hitCell) {
    Level* lv = layer.level();
    if (lv->gameType != Level::CLEAR_TOP || static_cast<int>(hitCell.y) != 0)
        return;
    const size_t column = static_cast<size_t>(hitCell.x);
    if (column >= lv->topRowMarkers.size() || !lv->topRowMarkers[column])
        return;
    lv->topRowMarkers[column]->removeFromParentAndCleanup(true);
    lv->topRowMarkers[column] = nullptr;
    if (layer.targetCount > 0) {
        --layer.targetCount;
        LevelTargetCountEffect().createEffect(&layer);
    }
}

void turnGears(ScrollLevel& layer) {
    Level* lv = layer.level();
    // A turn can drop a gear off the board and out of the list: walk a copy.
    const std::vector<engine::Vec2> gears = lv->gearList;
    for (const engine::Vec2& cell : gears) {
        Bubble* g = lv->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x));
        if (g && !g->rotated)
            GearEffect().createRotationEffect(g);
    }
    for (const engine::Vec2& cell : lv->gearList) {
        if (Bubble* g = lv->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x)))
            g->rotated = false;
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
        // Measured from the bottom of the visible area, so it hangs under the top panels on
        // every screen shape.
        vine->setPosition(g_visibleframeRect.center.x,
                          g_visibleframeRect.originY +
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
        // Only simple bubbles pop from the queue. A big cage or an anchor marked destroyed here
        // would stay on the board for good, out of reach of every search, and a cage the goal
        // counts could never be freed.
        if (!b || b->destroyed || b->category != Bubble::kSimple)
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
        gameScene->spelled();
        for (const engine::RefPtr<Bubble>& queued : matchQueue)
            queued->destroyed = true;
        checkBubbleCannonMag();
        if (!b->destroyed)
            reactToLanding(*this, b);
        takeBackTopMarker(*this, *hit);
        if (!lv->reaperCellList.empty()) {
            const engine::Vec2 cell = lv->reaperCellList.back();
            if (Bubble* reaper = lv->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x)))
                ReaperRotateEffect().createEffect(reaper);
        }
        turnGears(*this);
        growBoard(*this);
    }
    HelloWorld::update(dt);
}
