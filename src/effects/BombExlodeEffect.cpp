#include "effects/BombExlodeEffect.h"

#include <algorithm>
#include <vector>

#include "app/AssetNames.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "effects/BubbleExplode.h"
#include "effects/CageBubbleExplode.h"
#include "effects/EffectSupport.h"
#include "effects/LazyBubbleEffect.h"
#include "effects/WoodBubbleEffect.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/render/Sprite.h"
#include "gameplay/HelloWorld.h"

namespace {

constexpr float kShakeOutSeconds = 0.3f;
constexpr float kShakeBackSeconds = 1.5f;

bool outsideGrid(const engine::Vec2& cell) {
    return cell.x == -1.f || cell.y == -1.f;
}

// What the blast does to one neighbour that is on the board and not yet claimed.
void hitNeighbour(HelloWorld* layer, Bubble* n) {
    const int id = n->imageId;
    switch (n->category) {
        case Bubble::kSimple:
        case Bubble::kSpelled:
            n->destroyed = true;
            BubbleExplode().createExplosion(n);
            return;
        case Bubble::kFreezed:
            n->destroyed = true;
            WoodBubbleEffect().createEffect(n, true);
            return;
        case Bubble::kCage:
            if (id == Bubble::kKittyCage) {
                n->setSpriteFrame(frame::CageBlur);
                n->setAnchorPoint({0.5f, 0.5f});
                n->destroyed = true;
                CageBubbleExplode().createExplosion(n);
                layer->gameScene->convert_ToPhysicsBubbles(n);
                EffectSupport::clearSlot(layer, n);
            }
            return;
        case Bubble::kPower:
            if (id == Bubble::kRainbow) {
                n->destroyed = true;
                BubbleExplode().createExplosion(n);
            }
            return;
        default:
            break;
    }
    switch (id) {
        case Bubble::kHidden:
            EffectSupport::removeFromBoard(layer, n);
            break;
        case Bubble::kBomb:
            n->destroyed = true;
            BombExlodeEffect().createExplosion(n);
            break;
        case Bubble::kZombie:
            n->destroyed = true;
            LazyBubbleEffect().createEffect(n);
            break;
        case Bubble::kWood:
            n->destroyed = true;
            WoodBubbleEffect().createEffect(n, false);
            break;
        case Bubble::kCrackedWood:
        case Bubble::kHurdle:
            n->destroyed = true;
            WoodBubbleEffect().createEffect(n, true);
            break;
        case Bubble::kBurst:
            n->destroyed = true;
            BubbleExplode().createExplosion(n);
            break;
        default:
            break;
    }
}

}  // namespace

void BombExlodeEffect::createExplosion(Bubble* bomb) {
    HelloWorld* layer = EffectSupport::layerOf(bomb);
    if (!layer)
        return;
    engine::RefPtr<engine::Sprite> blast =
        engine::Sprite::createWithSpriteFrameName(frame::BombBlast);
    if (!blast)
        blast = engine::Sprite::create();
    blast->setScale(kBlastScale);
    blast->setPosition({28, 28});
    bomb->addChild(blast);
    blast->runAction(engine::Sequence::create({
        engine::CallFuncN::create([](engine::Node* node) {
            EffectSupport::overlayOn(EffectSupport::layerOf(node->getParent()), kOverlayScale);
        }),
        engine::CallFuncN::create(&BombExlodeEffect::onEffectEnd),
        EffectSupport::animateOnce(animation::BombExplosion),
        EffectSupport::animateOnce(animation::BombShock),
        EffectSupport::animateOnce(animation::BombExplosionEnd),
        engine::CallFuncN::create([](engine::Node* node) {
            EffectSupport::overlayOff(EffectSupport::layerOf(node->getParent()));
        }),
        engine::CallFuncN::create([](engine::Node* node) {
            engine::RefPtr<Bubble> b(dynamic_cast<Bubble*>(node->getParent()));
            HelloWorld* owner = EffectSupport::layerOf(b);
            if (!owner)
                return;
            // Removing the bomb takes this blast sprite and its sequence with it.
            EffectSupport::removeFromBoard(owner, b);
            EffectSupport::settleBoard(owner);
        }),
        engine::RemoveSelf::create(),
    }));
    EffectSupport::playSound(SoundId::Bomb);
}

void BombExlodeEffect::onEffectEnd(engine::Node* blast) {
    auto* bomb = blast ? dynamic_cast<Bubble*>(blast->getParent()) : nullptr;
    HelloWorld* layer = EffectSupport::layerOf(bomb);
    Level* level = EffectSupport::levelOf(layer);
    if (!level)
        return;
    const engine::Vec2 p = bomb->getPosition();
    const std::vector<engine::Vec2> ring =
        HelloWorld::neighbour_BubblesPositionList(bomb->row, bomb->column);

    std::vector<engine::Vec2> shake;
    for (const engine::Vec2& q : ring) {
        if (outsideGrid(q))
            continue;
        engine::RefPtr<Bubble> n = level->bubbleAt(static_cast<int>(q.y), static_cast<int>(q.x));
        if (!n || n->destroyed)
            continue;
        hitNeighbour(layer, n);
        for (const engine::Vec2& k : HelloWorld::neighbour_BubblesPositionList(
                 static_cast<int>(q.y), static_cast<int>(q.x))) {
            shake.push_back(k);
            if (outsideGrid(k))
                continue;
            for (const engine::Vec2& j : HelloWorld::neighbour_BubblesPositionList(
                     static_cast<int>(k.y), static_cast<int>(k.x)))
                shake.push_back(j);
        }
    }

    // A bubble listed n times is pushed n times as far. The n pushes start together and move
    // alike, so one push of n times the distance is the same motion; a blast lists some
    // bubbles seventeen times, and a chain of blasts would otherwise run a thousand actions.
    struct Push {
        Bubble* bubble;
        int times;
    };
    std::vector<Push> pushes;
    std::vector<int> pushOfSlot;
    size_t columns = 0;
    for (const auto& slots : level->bubbleMatrix)
        columns = std::max(columns, slots.size());
    for (const engine::Vec2& r : shake) {
        if (r.y == -1.f)
            continue;
        const int row = static_cast<int>(r.y);
        const int column = static_cast<int>(r.x);
        Bubble* m = level->bubbleAt(row, column);
        if (!m)
            continue;
        const size_t slot = static_cast<size_t>(row) * columns + static_cast<size_t>(column);
        if (slot >= pushOfSlot.size())
            pushOfSlot.resize(std::max(slot + 1, level->bubbleMatrix.size() * columns), -1);
        if (pushOfSlot[slot] < 0) {
            pushOfSlot[slot] = static_cast<int>(pushes.size());
            pushes.push_back({m, 0});
        }
        ++pushes[static_cast<size_t>(pushOfSlot[slot])].times;
    }

    for (const Push& push : pushes) {
        const engine::Vec2 d = EffectSupport::direction(p, push.bubble->getPosition()) *
                               (kShakeDistance * static_cast<float>(push.times));
        push.bubble->runAction(engine::Sequence::create({
            engine::EaseQuadraticActionOut::create(engine::MoveBy::create(kShakeOutSeconds, d)),
            engine::EaseQuadraticActionOut::create(engine::MoveBy::create(kShakeBackSeconds, -d)),
        }));
    }
}
