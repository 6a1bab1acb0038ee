#include "effects/HiddenBubbleExplode.h"

#include "app/AssetNames.h"
#include "board/Bubble.h"
#include "effects/EffectSupport.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/render/Sprite.h"

void HiddenBubbleExplode::createExplosion(Bubble* bubble) {
    if (!bubble)
        return;
    engine::RefPtr<engine::Sprite> glare = engine::Sprite::createWithSpriteFrameName(frame::Glare);
    bubble->removeAllChildren(true);
    if (!glare)
        return;
    glare->setPosition({28, 28});
    bubble->setScale(kRevealScale);
    bubble->addChild(glare);
    glare->runAction(engine::Sequence::create({
        EffectSupport::animateOnce(animation::HiddenExplode),
        engine::CallFuncN::create([](engine::Node* node) {
            if (engine::Node* revealed = node->getParent())
                revealed->setScale(1.f);
        }),
        engine::CallFuncN::create(&HiddenBubbleExplode::onEffectEnd),
    }));
}

void HiddenBubbleExplode::onEffectEnd(engine::Node* glare) {
    if (glare)
        glare->removeFromParentAndCleanup(true);
}
