#include "effects/ScoreEffect.h"

#include <string>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "board/BoardRules.h"
#include "board/Level.h"
#include "effects/EffectSupport.h"
#include "engine/actions/Animate.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "gameplay/HelloWorld.h"

namespace {

constexpr float kLabelBounceScale = 1.4f;
constexpr float kLabelBounceSeconds = 0.01f;
constexpr float kSparkDrop = 100.f;
constexpr float kSparkScale = 1.5f;
constexpr float kOverlayScale = 4.f;

// A shot that has just landed still carries the cannon's body; the falling body replaces it.
void dropFiredBody(Bubble* bubble) {
    engine::PhysicsBody* body = engine::PhysicsBody::fromNode(bubble);
    if (body && body->getName() == "firedBody")
        bubble->setAttachment(nullptr);
}

void throwBoardOff(HelloWorld* layer) {
    Level* level = EffectSupport::levelOf(layer);
    if (!level)
        return;
    for (size_t r = 0; r < level->bubbleMatrix.size(); ++r) {
        for (size_t c = 0; c < level->bubbleMatrix[r].size(); ++c) {
            engine::RefPtr<Bubble> b = level->bubbleMatrix[r][c];
            if (!b || b->destroyed)
                continue;
            dropFiredBody(b);
            level->bubbleMatrix[r][c] = nullptr;
            layer->gameScene->convert_ToPhysicsBubbles(b.get());
        }
    }
    layer->remove_EmptyRows();
}

}  // namespace

void ScoreEffect::createEffect(HelloWorld* layer, engine::Vec2 position, int points,
                               engine::Node* target) {
    if (!layer)
        return;
    layer->score += points;
    const std::string scoreText = std::to_string(layer->score);
    if (auto* label = layer->scorePanel
                          ? layer->scorePanel->getChildByName<engine::Label>("scoreLable")
                          : nullptr) {
        label->setString(scoreText);
        label->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(kLabelBounceSeconds, kLabelBounceScale),
             engine::ScaleTo::create(kLabelBounceSeconds, 1.f)}));
    }

    if (target) {
        engine::RefPtr<engine::Label> popUp =
            engine::Label::createWithBitmapFont(font::Score, std::to_string(points));
        popUp->setName(kPopUpName);
        popUp->setPosition(position);
        target->addChild(popUp);
        popUp->setGlobalZOrder(5);
        popUp->runAction(engine::Sequence::create(
            {engine::MoveBy::create(kPopUpRiseSeconds, {0, kPopUpRise}),
             engine::FadeOut::create(kPopUpFadeSeconds), engine::RemoveSelf::create()}));
    }
    layer->updateProgressBar(0);
}

void ScoreEffect::onEffectEnd(engine::Node* targetLabel) {
    engine::Node* panel = targetLabel ? targetLabel->getParent() : nullptr;
    HelloWorld* layer = EffectSupport::layerAbove(panel);
    Level* level = EffectSupport::levelOf(layer);
    if (!level || !layer->isTargetReached() || layer->levelCompleteStarted)
        return;
    layer->levelCompleteStarted = true;
    layer->boardHashAtTarget = BoardRules::boardHash(level->bubbleMatrix);

    if (level->gameType == Level::CLEAR_TOP) {
        for (engine::RefPtr<engine::Sprite>& marker : level->topRowMarkers) {
            if (marker)
                marker->removeFromParentAndCleanup(true);
        }
        level->topRowMarkers.clear();
    }

    engine::RefPtr<engine::Sprite> spark =
        engine::Sprite::createWithSpriteFrameName(frame::Lightning);
    if (!spark) {
        // Without the picture the level must still end the same way.
        EffectSupport::overlayOn(layer, kOverlayScale);
        throwBoardOff(layer);
        EffectSupport::overlayOff(layer);
        return;
    }
    spark->setPosition(g_visibleframeRect.top - engine::Vec2{0, kSparkDrop});
    spark->setScale(kSparkScale);
    spark->setName(kSparkName);
    layer->addChild(spark);
    spark->runAction(engine::Sequence::create({
        engine::CallFuncN::create([](engine::Node* node) {
            EffectSupport::overlayOn(EffectSupport::layerAbove(node), kOverlayScale);
        }),
        engine::CallFuncN::create(
            [](engine::Node* node) { throwBoardOff(EffectSupport::layerAbove(node)); }),
        EffectSupport::animateOnce(animation::Lightning),
        engine::CallFuncN::create(
            [](engine::Node* node) { EffectSupport::overlayOff(EffectSupport::layerAbove(node)); }),
        engine::RemoveSelf::create(),
    }));
}
