#include "effects/BubbleExplode.h"

#include "app/AssetNames.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "effects/BombExlodeEffect.h"
#include "effects/CageBubbleExplode.h"
#include "effects/EffectSupport.h"
#include "effects/LevelTargetCountEffect.h"
#include "effects/ScoreEffect.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/render/Sprite.h"
#include "gameplay/HelloWorld.h"

namespace {

constexpr float kMarkerScale = 0.6f;
constexpr float kFlyingTargetZ = 45.f;
constexpr unsigned int kFlyingTargetSpins = 20;
constexpr float kFlightLegSeconds = 0.3f;
constexpr float kCharacterHop = 50.f;

engine::Vec2 targetIconIn(HelloWorld* layer, const engine::Node* target) {
    engine::Node* icon =
        layer->targetPanel ? layer->targetPanel->getChildByName("targeticon") : nullptr;
    if (!icon)
        icon = layer->targetPanel;
    return icon ? EffectSupport::positionIn(icon, target) : engine::Vec2{};
}

// A popped top-row bubble of a clear-the-top level: the cleared cell gets its marker and a
// second marker flies to the target panel, where the count goes up.
void collectTopTarget(HelloWorld* layer, Level* level, const Bubble* bubble) {
    engine::Layer* board = layer->boardLayer();
    if (!board)
        return;
    layer->collectTarget();
    EffectSupport::playSound(SoundId::TargetCollected);
    const engine::Vec2 p = Bubble::calculate_Spritepos({static_cast<float>(bubble->column), 0.f});

    engine::RefPtr<engine::Sprite> marker =
        engine::Sprite::createWithSpriteFrameName(frame::Atomic);
    if (marker) {
        marker->setScale(kMarkerScale);
        marker->setPosition(p);
        board->addChild(marker);
        if (auto spin = EffectSupport::animateOnce(animation::Atomic))
            marker->runAction(engine::RepeatForever::create(spin));
    }
    const size_t column = static_cast<size_t>(bubble->column);
    if (column < level->topRowMarkers.size()) {
        // A marker left in the cell would stay on screen with nothing holding it.
        if (level->topRowMarkers[column] && level->topRowMarkers[column] != marker)
            level->topRowMarkers[column]->removeFromParentAndCleanup(true);
        level->topRowMarkers[column] = marker;
    }

    engine::RefPtr<engine::Sprite> flyer = engine::Sprite::createWithSpriteFrameName(frame::Atomic);
    if (!flyer) {
        LevelTargetCountEffect().createEffect(layer);
        return;
    }
    flyer->setPosition(p);
    flyer->setGlobalZOrder(kFlyingTargetZ);
    flyer->setName(BubbleExplode::kFlyingTargetName);
    board->addChild(flyer);
    const engine::Vec2 t = targetIconIn(layer, board);

    std::vector<engine::RefPtr<engine::FiniteTimeAction>> parts;
    if (auto spin = EffectSupport::animateOnce(animation::Atomic))
        parts.push_back(engine::Repeat::create(spin, kFlyingTargetSpins));
    parts.push_back(engine::Sequence::create({
        engine::Spawn::create(
            {engine::ScaleTo::create(kFlightLegSeconds, 1.5f),
             engine::MoveTo::create(kFlightLegSeconds, p + engine::Vec2{0, -100})}),
        engine::Spawn::create({engine::ScaleTo::create(kFlightLegSeconds, 0.1f),
                               engine::MoveTo::create(kFlightLegSeconds, t)}),
        engine::CallFuncN::create([](engine::Node* node) {
            LevelTargetCountEffect().createEffect(EffectSupport::layerOf(node));
        }),
    }));
    flyer->runAction(engine::Spawn::create(std::move(parts)));
}

// The rotating board: when a pop leaves the anchor bubble without neighbours, the character
// held there is free.
void releaseCharacter(HelloWorld* layer, Level* level) {
    if (level->anchorList.empty())
        return;
    const engine::Vec2 a = level->anchorList.front();
    const int row = static_cast<int>(a.y);
    const int column = static_cast<int>(a.x);
    Bubble* anchor = level->bubbleAt(row, column);
    if (!anchor)
        return;
    for (const engine::RefPtr<Bubble>& n : layer->neighbour_BubblesList(row, column)) {
        if (n)
            return;
    }
    layer->collectTarget();
    EffectSupport::removeFromBoard(layer, anchor);

    engine::Node* character = layer->getChildByName("GogoChar");
    // Without the panel's kitty the freed one still goes home, to the panel.
    engine::Node* mark =
        layer->targetPanel ? layer->targetPanel->getChildByName("pikaachoo") : nullptr;
    if (!mark)
        mark = layer->targetPanel;
    if (!character || !mark) {
        LevelTargetCountEffect().createEffect(layer);
        return;
    }
    character->runAction(engine::Sequence::create({
        engine::MoveBy::create(kFlightLegSeconds, {kCharacterHop, -kCharacterHop}),
        engine::MoveTo::create(0.5f, EffectSupport::positionIn(mark, layer)),
        engine::CallFuncN::create([](engine::Node* node) {
            LevelTargetCountEffect().createEffect(EffectSupport::layerAbove(node));
        }),
        engine::RemoveSelf::create(),
    }));
}

}  // namespace

void BubbleExplode::createExplosion(Bubble* bubble) {
    HelloWorld* layer = EffectSupport::layerOf(bubble);
    if (!layer)
        return;
    engine::RefPtr<Bubble> hold(bubble);
    if (bubble->category == Bubble::kSimple || bubble->imageId == Bubble::kBurst) {
        bubble->setName(kPoppingName);
        EffectSupport::clearSlot(layer, bubble);
        bubble->runAction(engine::Sequence::create({
            EffectSupport::animateOnce(animation::BubbleBurst),
            engine::CallFuncN::create(&BubbleExplode::onEffectEnd),
            engine::RemoveSelf::create(),
        }));
    } else if (bubble->category == Bubble::kCage) {
        CageBubbleExplode().createExplosion(bubble);
        EffectSupport::removeFromBoard(layer, bubble);
    } else if (bubble->imageId == Bubble::kBomb) {
        BombExlodeEffect().createExplosion(bubble);
    } else if (bubble->category == Bubble::kPower) {
        if (bubble->imageId == Bubble::kRainbow || bubble->imageId == Bubble::kQuestion) {
            EffectSupport::removeFromBoard(layer, bubble);
            layer->findAndProcessFloatingBubbles(0);
            layer->remove_EmptyRows();
        }
    } else if (bubble->category == Bubble::kSpelled) {
        EffectSupport::removeFromBoard(layer, bubble);
    }
    EffectSupport::playSound(SoundId::Pop);
}

void BubbleExplode::onEffectEnd(engine::Node* node) {
    auto* bubble = dynamic_cast<Bubble*>(node);
    HelloWorld* layer = EffectSupport::layerOf(node);
    Level* level = EffectSupport::levelOf(layer);
    if (!bubble || !level)
        return;
    const bool burst = bubble->imageId == Bubble::kBurst;

    if (!burst) {
        // Where the bubble is on screen: on a turned board its own position is not that.
        engine::Node* parent = layer->popScoreParent();
        ScoreEffect().createEffect(layer, EffectSupport::positionIn(bubble, parent), kPopPoints,
                                   parent);
    }
    if (!layer->isTargetReached() && !burst) {
        if (level->gameType == Level::CLEAR_TOP && bubble->row == 0 &&
            level->reaperCellList.empty()) {
            collectTopTarget(layer, level, bubble);
        } else if (layer->popReleasesCharacter()) {
            releaseCharacter(layer, level);
        }
    }
    if (layer->isTargetReached())
        EffectSupport::stopTouchInput();
    layer->settleBoard();
}

void BubbleExplode::createBubbleExplosion(engine::Sprite* sprite) {
    HelloWorld* layer = EffectSupport::layerAbove(sprite);
    if (!layer)
        return;
    const engine::Vec2 p = sprite->getPosition();
    EffectSupport::playSound(SoundId::Pop);
    engine::RefPtr<engine::Sprite> burst =
        engine::Sprite::createWithSpriteFrameName(frame::BubbleBurst);
    if (!burst) {
        if (engine::Layer* board = layer->boardLayer())
            ScoreEffect().createEffect(layer,
                                       board->convertToNodeSpace(layer->convertToWorldSpace(p)),
                                       kBonusBurstPoints, board);
        return;
    }
    burst->setPosition(p);
    layer->addChild(burst);
    burst->runAction(engine::Sequence::create({
        EffectSupport::animateOnce(animation::BubbleBurst),
        engine::CallFuncN::create([p](engine::Node* node) {
            HelloWorld* owner = EffectSupport::layerAbove(node);
            engine::Layer* board = owner ? owner->boardLayer() : nullptr;
            // The pop-up belongs on the board layer, where the win check looks for it; p is
            // in the gameplay layer's coordinates, which the board layer's scroll offsets.
            if (board)
                ScoreEffect().createEffect(owner,
                                           board->convertToNodeSpace(owner->convertToWorldSpace(p)),
                                           kBonusBurstPoints, board);
        }),
        engine::RemoveSelf::create(),
    }));
}
