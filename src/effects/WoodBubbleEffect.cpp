#include "effects/WoodBubbleEffect.h"

#include "app/AssetNames.h"
#include "board/Bubble.h"
#include "effects/EffectSupport.h"
#include "effects/FallingEffect.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "gameplay/HelloWorld.h"

namespace {

constexpr std::array<const char*, 6> kWoodPieces{frame::WoodPiece1, frame::WoodPiece2,
                                                 frame::WoodPiece3, frame::WoodPiece4,
                                                 frame::WoodPiece5, frame::WoodPiece6};
constexpr std::array<const char*, 6> kHurdlePieces{frame::HurdlePiece1, frame::HurdlePiece2,
                                                   frame::HurdlePiece3, frame::HurdlePiece4,
                                                   frame::HurdlePiece5, frame::HurdlePiece6};
constexpr std::array<const char*, 6> kIcePieces{frame::IcePiece1, frame::IcePiece2,
                                                frame::IcePiece3, frame::IcePiece4,
                                                frame::IcePiece5, frame::IcePiece6};

}  // namespace

const std::array<const char*, 6>& WoodBubbleEffect::pieceFrames(int imageId) {
    if (imageId == Bubble::kWood || imageId == Bubble::kCrackedWood)
        return kWoodPieces;
    if (imageId == Bubble::kHurdle)
        return kHurdlePieces;
    return kIcePieces;
}

void WoodBubbleEffect::createEffect(Bubble* bubble, bool remove) {
    HelloWorld* layer = EffectSupport::layerOf(bubble);
    if (!layer)
        return;
    if (remove) {
        EffectSupport::clearSlot(layer, bubble);
        bubble->runAction(
            engine::Sequence::create({engine::CallFuncN::create(&WoodBubbleEffect::onEffectEnd),
                                      engine::RemoveSelf::create()}));
    } else {
        bubble->runAction(
            engine::Sequence::create({engine::CallFuncN::create(&WoodBubbleEffect::onEffectEnd)}));
    }
}

void WoodBubbleEffect::onEffectEnd(engine::Node* node) {
    auto* bubble = dynamic_cast<Bubble*>(node);
    HelloWorld* layer = EffectSupport::layerOf(node);
    if (!bubble || !layer)
        return;
    const engine::Vec2 p = EffectSupport::positionIn(bubble, layer);
    for (const char* piece : pieceFrames(bubble->imageId)) {
        engine::RefPtr<FallingEffect> debris = FallingEffect::createWithFrameCache(piece);
        if (!debris)
            continue;
        debris->initialize();
        debris->setPosition(p);
        layer->addChild(debris);
        layer->debrisList.push_back(debris);
    }
    EffectSupport::settleBoard(layer);
}
