#include "effects/LazyBubbleEffect.h"

#include "app/AssetNames.h"
#include "board/Bubble.h"
#include "effects/EffectSupport.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "gameplay/HelloWorld.h"

namespace {}

void LazyBubbleEffect::createEffect(Bubble* zombie) {
    HelloWorld* layer = EffectSupport::layerOf(zombie);
    if (!layer)
        return;
    // The zombie's own animation would paint over the swelling face.
    zombie->stopAllActions();
    zombie->setSpriteFrame(frame::ZombieSwell);
    EffectSupport::clearSlot(layer, zombie);
    zombie->runAction(engine::Sequence::create({
        engine::ScaleBy::create(kSwellSeconds, kSwellFactor),
        engine::CallFuncN::create(&LazyBubbleEffect::onEffectEnd),
        engine::RemoveSelf::create(),
    }));
    EffectSupport::playSound(SoundId::Lazy);
}

void LazyBubbleEffect::onEffectEnd(engine::Node* zombie) {
    EffectSupport::settleBoard(EffectSupport::layerOf(zombie));
}
