#include "effects/EffectSupport.h"

#include <algorithm>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/SoundManager.h"
#include "board/Level.h"
#include "engine/actions/RepeatForever.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "gameplay/HelloWorld.h"

HelloWorld* EffectSupport::layerOf(const engine::Node* boardChild) {
    const engine::Node* board = boardChild ? boardChild->getParent() : nullptr;
    HelloWorld* layer = layerAbove(board);
    if (!layer) {
        static bool warned = false;
        if (!warned) {
            ENGINE_LOGW("effects: a node that is not on a board was handed to an effect");
            warned = true;
        }
    }
    return layer;
}

HelloWorld* EffectSupport::layerAbove(const engine::Node* node) {
    return node ? dynamic_cast<HelloWorld*>(node->getParent()) : nullptr;
}

Level* EffectSupport::levelOf(const HelloWorld* layer) {
    return layer ? layer->level() : nullptr;
}

void EffectSupport::clearSlot(HelloWorld* layer, const Bubble* bubble) {
    Level* level = levelOf(layer);
    if (!level || !bubble)
        return;
    if (level->bubbleAt(bubble->row, bubble->column) == bubble)
        level->setBubbleAt(bubble->row, bubble->column, nullptr);
}

void EffectSupport::removeFromBoard(HelloWorld* layer, Bubble* bubble) {
    if (!bubble)
        return;
    clearSlot(layer, bubble);
    bubble->removeFromParentAndCleanup(true);
}

void EffectSupport::stopMoving(Bubble* bubble) {
    if (!bubble)
        return;
    bubble->stopAllActions();
    if (bubble->imageId == Bubble::kBomb) {
        if (engine::RefPtr<engine::Animate> idle = animateOnce(animation::Bomb))
            bubble->runAction(engine::RepeatForever::create(idle));
    } else if (bubble->imageId == Bubble::kZombie) {
        bubble->simpleToZombiebubble();
    }
}

void EffectSupport::settleBoard(HelloWorld* layer) {
    if (layer)
        layer->settleBoard();
}

engine::RefPtr<engine::Animate> EffectSupport::animateOnce(std::string_view name) {
    engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(name);
    return animation ? engine::Animate::create(animation) : nullptr;
}

void EffectSupport::playSound(SoundId id) {
    SoundManager::shared().PlaySound(id);
}

void EffectSupport::stopTouchInput() {
    engine::Director::getInstance()->getEventDispatcher()->removeAllTouchListeners();
}

void EffectSupport::overlayOn(HelloWorld* layer, float scale) {
    if (!layer || layer->getChildByName(kOverlayName))
        return;
    engine::RefPtr<engine::Sprite> backdrop =
        engine::Sprite::createWithSpriteFrameName(frame::DarkOverlay);
    if (!backdrop)
        return;
    backdrop->setName(kOverlayName);
    // At least the whole screen, whatever its shape.
    backdrop->setScale(std::max(scale, g_visibleframeRect.coverScale(backdrop->getContentSize())));
    backdrop->setPosition(g_visibleframeRect.center);
    layer->addChild(backdrop, -1);
}

void EffectSupport::overlayOff(HelloWorld* layer) {
    if (!layer)
        return;
    if (engine::Node* backdrop = layer->getChildByName(kOverlayName))
        backdrop->removeFromParentAndCleanup(true);
}

engine::Vec2 EffectSupport::positionIn(const engine::Node* node, const engine::Node* target) {
    if (!node)
        return {};
    const engine::Node* parent = node->getParent();
    const engine::Vec2 world =
        parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return target ? target->convertToNodeSpace(world) : world;
}

engine::Vec2 EffectSupport::direction(engine::Vec2 from, engine::Vec2 to) {
    return (to - from).getNormalized();
}
