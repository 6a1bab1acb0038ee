#include "effects/CageBubbleExplode.h"

#include "app/AssetNames.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "effects/EffectSupport.h"
#include "effects/LevelTargetCountEffect.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "gameplay/HelloWorld.h"

namespace {

bool holdsKitty(int imageId) {
    return imageId == Bubble::kKittyCage || imageId == Bubble::kHexagonCage ||
           imageId == Bubble::kBaseCage;
}

}  // namespace

void CageBubbleExplode::createExplosion(Bubble* cage) {
    HelloWorld* layer = EffectSupport::layerOf(cage);
    Level* level = EffectSupport::levelOf(layer);
    if (!level)
        return;
    engine::Node* board = cage->getParent();

    if (engine::RefPtr<engine::Sprite> blast =
            engine::Sprite::createWithSpriteFrameName(frame::CageBlast)) {
        blast->setPosition(cage->getPosition());
        board->addChild(blast);
        blast->runAction(engine::Sequence::create(
            {EffectSupport::animateOnce(animation::CageBlast), engine::RemoveSelf::create()}));
    }

    engine::RefPtr<engine::Node> kitty;
    if (holdsKitty(cage->imageId)) {
        if (engine::Node* caged = cage->getChildByName(kKittyName))
            caged->removeFromParentAndCleanup(true);
        kitty = engine::SkeletonAnimation::createWithFile(skeleton::KittyJson, skeleton::KittyAtlas,
                                                          1.f)
                    .get();
    }
    cage->removeAllChildren(true);
    // The floating search waits for the kitty's flight; without a kitty an empty stand-in
    // keeps the same pace, so callers in the middle of a search are never re-entered.
    if (!kitty)
        kitty = engine::Node::create();

    kitty->setPosition(cage->getPosition());
    board->addChild(kitty);
    kitty->runAction(engine::Sequence::create({
        engine::DelayTime::create(kKittyWaitSeconds),
        engine::ScaleBy::create(kKittyShrinkSeconds, 0.8f),
        engine::FadeOut::create(kKittyFadeSeconds),
        engine::CallFuncN::create(&CageBubbleExplode::onEffectEnd),
        engine::RemoveSelf::create(),
    }));
    EffectSupport::playSound(SoundId::Rescue);
    EffectSupport::playSound(SoundId::CageBlast);

    const bool reached = layer->collectTarget();
    LevelTargetCountEffect().createEffect(layer);
    if (reached)
        EffectSupport::stopTouchInput();
}

void CageBubbleExplode::onEffectEnd(engine::Node* kitty) {
    EffectSupport::settleBoard(EffectSupport::layerOf(kitty));
}
