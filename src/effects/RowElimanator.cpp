#include "effects/RowElimanator.h"

#include <algorithm>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "effects/BombExlodeEffect.h"
#include "effects/BubbleExplode.h"
#include "effects/CageBubbleExplode.h"
#include "effects/EffectSupport.h"
#include "effects/LazyBubbleEffect.h"
#include "effects/ScoreEffect.h"
#include "effects/WoodBubbleEffect.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/render/Renderer.h"
#include "gameplay/HelloWorld.h"

namespace {

// One slot of the bolt's row: its side effect, and whether it leaves the list of bubbles the
// scroll board pops afterwards.
bool strike(HelloWorld* layer, Level* level, Bubble* x) {
    if (!x)
        return true;
    const int id = x->imageId;
    // The bonus bubble is a power bubble too; it is paid out before the power rule takes it.
    if (id == Bubble::kBonus) {
        const engine::Vec2 p = x->getPosition();
        engine::Node* board = x->getParent();
        EffectSupport::removeFromBoard(layer, x);
        ScoreEffect().createEffect(layer, p, RowElimanator::kBonusPoints, board);
        return true;
    }
    switch (x->category) {
        case Bubble::kPower:
            if (!x->activated)
                EffectSupport::removeFromBoard(layer, x);
            return true;
        case Bubble::kSimple:
            return x->destroyed;
        case Bubble::kCagePart:
            return true;
        case Bubble::kFreezed:
            WoodBubbleEffect().createEffect(x, true);
            return true;
        case Bubble::kSpelled:
            EffectSupport::removeFromBoard(layer, x);
            return true;
        case Bubble::kCage:
            if (id != Bubble::kKittyCage)
                return false;
            x->setSpriteFrame(frame::CageBlur);
            x->setAnchorPoint({0.5f, 0.5f});
            CageBubbleExplode().createExplosion(x);
            x->destroyed = true;
            EffectSupport::clearSlot(layer, x);
            layer->gameScene->convert_ToPhysicsBubbles(x);
            return true;
        default:
            break;
    }
    switch (id) {
        case Bubble::kBurst:
            BubbleExplode().createExplosion(x);
            return true;
        case Bubble::kHidden:
            EffectSupport::removeFromBoard(layer, x);
            return true;
        case Bubble::kZombie:
            LazyBubbleEffect().createEffect(x);
            return true;
        case Bubble::kWood:
        case Bubble::kCrackedWood:
        case Bubble::kHurdle:
            WoodBubbleEffect().createEffect(x, true);
            return true;
        case Bubble::kGear: {
            const engine::Vec2 cell{static_cast<float>(x->column), static_cast<float>(x->row)};
            auto it = std::find(level->gearList.begin(), level->gearList.end(), cell);
            if (it != level->gearList.end())
                level->gearList.erase(it);
            EffectSupport::removeFromBoard(layer, x);
            return true;
        }
        case Bubble::kBomb:
            BombExlodeEffect().createExplosion(x);
            return true;
        default:
            return false;
    }
}

}  // namespace

void RowElimanator::createExplosion(Bubble* eliminator) {
    HelloWorld* layer = EffectSupport::layerOf(eliminator);
    if (!layer)
        return;
    engine::Node* board = eliminator->getParent();
    eliminator->setBlendMode(engine::BlendMode::Additive);
    if (board->getActionByTag(kDownShiftTag))
        board->pause();
    eliminator->setLocalZOrder(kEliminatorZ);
    eliminator->setPositionX(g_visibleframeRect.center.x);
    eliminator->runAction(engine::Sequence::create({
        engine::CallFuncN::create(&RowElimanator::onEffectEnd),
        engine::CallFuncN::create([](engine::Node* node) {
            EffectSupport::overlayOn(EffectSupport::layerOf(node), kOverlayScale);
        }),
        EffectSupport::animateOnce(animation::Lightning),
        engine::CallFuncN::create(
            [](engine::Node* node) { EffectSupport::overlayOff(EffectSupport::layerOf(node)); }),
        engine::RemoveSelf::create(),
    }));
    EffectSupport::playSound(SoundId::RowEliminator);
}

void RowElimanator::onEffectEnd(engine::Node* node) {
    auto* eliminator = dynamic_cast<Bubble*>(node);
    HelloWorld* layer = EffectSupport::layerOf(node);
    Level* level = EffectSupport::levelOf(layer);
    if (!eliminator || !level)
        return;
    engine::Node* board = eliminator->getParent();
    if (board->getActionByTag(kDownShiftTag))
        board->resume();

    const engine::Vec2 cell{static_cast<float>(eliminator->column),
                            static_cast<float>(eliminator->row)};
    if (HelloWorld::check_IsvalidPosition(cell)) {
        EffectSupport::clearSlot(layer, eliminator);
        const std::vector<engine::RefPtr<Bubble>> row =
            level->bubbleMatrix[static_cast<size_t>(eliminator->row)];
        std::vector<engine::RefPtr<Bubble>> left;
        for (const engine::RefPtr<Bubble>& x : row) {
            if (!strike(layer, level, x))
                left.push_back(x);
        }
        layer->eliminate_Row(left);
    }
    EffectSupport::settleBoard(layer);
}
