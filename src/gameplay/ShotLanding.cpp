#include "gameplay/ShotLanding.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/AssetNames.h"
#include "app/SoundManager.h"
#include "board/Level.h"
#include "board/MyGameScene.h"
#include "effects/BombExlodeEffect.h"
#include "effects/EffectSupport.h"
#include "effects/GearEffect.h"
#include "effects/HiddenBubbleExplode.h"
#include "effects/LazyBubbleEffect.h"
#include "effects/ReaperCageExplode.h"
#include "effects/WoodBubbleEffect.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "gameplay/HelloWorld.h"

namespace {

using engine::RefPtr;
using Rule = NeighbourReactionRule;
using R = NeighbourReaction;

constexpr Rule kScrollReactions[] = {
    {Bubble::kPower, Bubble::kRowEliminator, R::QueueRowEliminator},
    {Bubble::kPower, Bubble::kRainbow, R::FillRainbow},
    {Bubble::kPower, Bubble::kBonus, R::FeedBonus},
    {Bubble::kObstacle, Bubble::kHidden, R::RevealHidden},
    {Bubble::kObstacle, Bubble::kBomb, R::Blast},
    {Bubble::kObstacle, Bubble::kZombie, R::Zombify},
    {Bubble::kObstacle, Bubble::kWood, R::CrackWood},
    {Bubble::kObstacle, Bubble::kCrackedWood, R::ShakeCrackedWood},
    {Bubble::kCagePart, Rule::kAnyImage, R::BreakReaperCage},
};

constexpr Rule kRotatingReactions[] = {
    {Bubble::kPower, Bubble::kRowEliminator, R::QueueRowEliminator},
    {Bubble::kPower, Bubble::kRainbow, R::FillRainbow},
    {Bubble::kObstacle, Bubble::kHidden, R::RevealHidden},
    {Bubble::kObstacle, Bubble::kBomb, R::Blast},
    {Bubble::kObstacle, Bubble::kZombie, R::Zombify},
    {Bubble::kObstacle, Bubble::kWood, R::CrackWood},
    {Bubble::kObstacle, Bubble::kCrackedWood, R::ShakeCrackedWood},
};

constexpr int kCounterTag = 24;
constexpr int kLastCount = 3;
// A zombie group larger than this, made by the shot, goes lazy.
constexpr size_t kLazyGroup = 4;

// Fills the empty cells around a rainbow bubble with the shot's colour and gives the rainbow
// that colour too, so the next match can run through them.
void fillRainbow(HelloWorld& layer, Bubble* rainbow, const Bubble* shot) {
    Level* lv = layer.level();
    for (const engine::Vec2& cell :
         HelloWorld::neighbour_BubblesPositionList(rainbow->row, rainbow->column)) {
        const int row = static_cast<int>(cell.y);
        const int column = static_cast<int>(cell.x);
        if (cell.x == -1.f || lv->bubbleAt(row, column))
            continue;
        RefPtr<Bubble> fill = layer.gameScene->createSimpleBubble({shot->imageId});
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
void feedBonus(HelloWorld& layer, Bubble* bonus, Bubble* shot) {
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
    if (RefPtr<engine::ParticleSystem> sparks =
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
bool tryReaperCage(HelloWorld& layer, Bubble* part, const Bubble* shot) {
    const int colour = part->imageId - 10 * part->category;
    if (colour != shot->imageId)
        return false;
    for (const RefPtr<Bubble>& n : layer.neighbour_BubblesList(part->row, part->column)) {
        if (n && n->imageId == Bubble::kReaperCell) {
            ReaperCageExplode().createExplosion(n);
            return true;
        }
    }
    return false;
}

void turnIntoZombie(HelloWorld& layer, Bubble* shot) {
    if (shot->imageId == Bubble::kZombie)
        return;
    shot->category = Bubble::kObstacle;
    shot->imageId = Bubble::kZombie;
    shot->simpleToZombiebubble();
    SoundManager::shared().PlaySound(SoundId::Lazy);
    std::vector<RefPtr<Bubble>> zombies = layer.findLinked_Bubble(shot, true, true);
    if (zombies.size() <= kLazyGroup)
        return;
    for (const RefPtr<Bubble>& z : zombies) {
        z->destroyed = true;
        LazyBubbleEffect().createEffect(z);
    }
}

}  // namespace

NeighbourReactionTable ShotLanding::scrollReactions() {
    return kScrollReactions;
}

NeighbourReactionTable ShotLanding::rotatingReactions() {
    return kRotatingReactions;
}

const NeighbourReactionRule* ShotLanding::ruleFor(NeighbourReactionTable table,
                                                  const Bubble& neighbour) {
    for (const Rule& rule : table) {
        if (rule.category == neighbour.category &&
            (rule.imageId == Rule::kAnyImage || rule.imageId == neighbour.imageId))
            return &rule;
    }
    return nullptr;
}

void ShotLanding::resolve(HelloWorld& layer, const RefPtr<Bubble>& shot, engine::Vec2 hitCell) {
    if (!shot || !layer.level() || !layer.gameScene)
        return;
    const std::vector<RefPtr<Bubble>> group = queueMatch(layer, shot);
    layer.onMatchQueued(group.size());
    layer.addEffect_NeighbourBubbles(shot);
    layer.gameScene->spelled();
    for (const RefPtr<Bubble>& queued : layer.matchQueue)
        queued->destroyed = true;
    layer.checkBubbleCannonMag();
    if (!shot->destroyed)
        reactToNeighbours(layer, shot, layer.neighbourReactions());
    layer.afterLandingReactions(hitCell);
    turnGears(layer);
    layer.growAfterLanding();
}

std::vector<RefPtr<Bubble>> ShotLanding::queueMatch(HelloWorld& layer, const RefPtr<Bubble>& shot) {
    std::vector<RefPtr<Bubble>> group = layer.findLinked_Bubble(shot, true, true);

    // A freezed bubble in a match thaws instead of popping.
    std::vector<RefPtr<Bubble>> popping;
    popping.reserve(group.size());
    for (const RefPtr<Bubble>& member : group) {
        if (member->category == Bubble::kFreezed) {
            WoodBubbleEffect().createEffect(member, false);
            member->freezedtoSimple();
        } else {
            popping.push_back(member);
        }
    }

    // The new group goes first; a bubble queued earlier is not popped twice.
    std::erase_if(layer.matchQueue, [&](const RefPtr<Bubble>& queued) {
        return std::find(popping.begin(), popping.end(), queued) != popping.end();
    });
    // Not flagged destroyed yet: the spelled bubbles recolour first, from a colour list that
    // still holds this group.
    layer.matchQueue.insert(layer.matchQueue.begin(), popping.begin(), popping.end());
    return group;
}

void ShotLanding::reactToNeighbours(HelloWorld& layer, const RefPtr<Bubble>& shot,
                                    NeighbourReactionTable table) {
    Level* lv = layer.level();
    for (const RefPtr<Bubble>& n : layer.neighbour_BubblesList(shot->row, shot->column)) {
        // An earlier reaction (a freed bonus bubble's floating search) may have dropped it.
        if (!n || lv->bubbleAt(n->row, n->column) != n)
            continue;
        const Rule* rule = ruleFor(table, *n);
        if (!rule)
            continue;
        switch (rule->reaction) {
            case R::QueueRowEliminator:
                if (!n->activated) {
                    n->activated = true;
                    layer.matchQueue.push_back(n);
                }
                break;
            case R::FillRainbow:
                fillRainbow(layer, n, shot);
                break;
            case R::FeedBonus:
                feedBonus(layer, n, shot);
                break;
            case R::RevealHidden:
                HiddenBubbleExplode().createExplosion(n);
                layer.gameScene->hiddenBubbleToSimpleBubble(n);
                break;
            case R::Blast:
                BombExlodeEffect().createExplosion(n);
                break;
            case R::Zombify:
                turnIntoZombie(layer, shot);
                break;
            case R::CrackWood:
                n->category = Bubble::kObstacle;
                WoodBubbleEffect().createEffect(n, false);
                n->imageId = Bubble::kCrackedWood;
                n->breakwoodBubble();
                break;
            case R::ShakeCrackedWood:
                WoodBubbleEffect().createEffect(n, true);
                break;
            case R::BreakReaperCage:
                if (tryReaperCage(layer, n, shot))
                    return;
                break;
        }
    }
}

void ShotLanding::turnGears(HelloWorld& layer) {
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
