#include "effects/GearEffect.h"

#include <vector>

#include "board/Bubble.h"
#include "board/Level.h"
#include "effects/EffectSupport.h"
#include "engine/actions/IntervalActions.h"
#include "gameplay/HelloWorld.h"

void GearEffect::createRotationEffect(Bubble* gear) {
    HelloWorld* layer = EffectSupport::layerOf(gear);
    Level* level = EffectSupport::levelOf(layer);
    if (!level)
        return;
    std::vector<engine::Vec2> ring;
    std::vector<engine::Vec2> emptyRing;
    std::vector<engine::Vec2> gears;
    layer->gameScene->processBubbleGear(gear, ring, emptyRing, gears);
    auto slot = [&](const engine::Vec2& cell) -> engine::RefPtr<Bubble>& {
        return level->bubbleMatrix[static_cast<size_t>(cell.y)][static_cast<size_t>(cell.x)];
    };

    if (!ring.empty()) {
        for (size_t j = ring.size(); j-- > 0;) {
            Bubble* b = slot(ring[j]).get();
            if (!b)
                continue;
            if (!b->destroyed)
                EffectSupport::stopMoving(b);
            const engine::Vec2& to = j == 0 ? ring.back() : ring[j - 1];
            b->runAction(engine::MoveTo::create(kTurnSeconds, Bubble::calculate_Spritepos(to)));
        }
    }
    for (const engine::Vec2& cell : gears) {
        if (Bubble* g = slot(cell).get())
            g->runAction(engine::RotateBy::create(kTurnSeconds, kSpinDegrees));
    }
    if (!ring.empty()) {
        engine::RefPtr<Bubble> first = slot(ring.front());
        for (size_t j = 1; j < ring.size(); ++j) {
            slot(ring[j - 1]) = slot(ring[j]);
            if (Bubble* b = slot(ring[j - 1]).get())
                b->reset_gridPosition(ring[j - 1]);
        }
        slot(ring.back()) = first;
        if (first)
            first->reset_gridPosition(ring.back());
    }
    for (const engine::Vec2& cell : ring) {
        if (Bubble* b = slot(cell).get())
            b->rotated = false;
    }
    EffectSupport::settleBoard(layer);
}
