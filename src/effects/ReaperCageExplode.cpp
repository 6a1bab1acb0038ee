#include "effects/ReaperCageExplode.h"

#include <algorithm>
#include <vector>

#include "board/Bubble.h"
#include "board/Level.h"
#include "effects/EffectSupport.h"
#include "effects/LevelTargetCountEffect.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "gameplay/HelloWorld.h"

void ReaperCageExplode::createExplosion(Bubble* reaperCell) {
    HelloWorld* layer = EffectSupport::layerOf(reaperCell);
    Level* level = EffectSupport::levelOf(layer);
    if (!level)
        return;
    engine::RefPtr<Bubble> cell(reaperCell);

    for (const engine::RefPtr<Bubble>& g : layer->findLinked_Bubble(cell, false, false)) {
        if (!g || g->category == Bubble::kCagePart || g->category == Bubble::kCage)
            continue;
        const engine::Vec2 d = EffectSupport::direction(g->getPosition(), cell->getPosition());
        engine::RefPtr<engine::ActionInterval> push =
            engine::EaseBackInOut::create(engine::MoveBy::create(kPushSeconds, d * -kPushDistance));
        g->runAction(engine::Sequence::create({push, push->reverseFinite()}));
    }

    EffectSupport::clearSlot(layer, cell);
    for (const engine::RefPtr<Bubble>& n : layer->neighbour_BubblesList(cell->row, cell->column)) {
        if (n)
            EffectSupport::removeFromBoard(layer, n);
    }
    cell->removeFromParentAndCleanup(true);

    // The entry of the cell that broke leaves the list; with several reaper cells, dropping
    // another one's entry would leave this cell's empty slot as an anchor and unhook the other.
    const engine::Vec2 slot{static_cast<float>(cell->column), static_cast<float>(cell->row)};
    auto it = std::find(level->reaperCellList.begin(), level->reaperCellList.end(), slot);
    if (it != level->reaperCellList.end())
        level->reaperCellList.erase(it);
    else if (!level->reaperCellList.empty())
        level->reaperCellList.pop_back();

    if (layer->collectTarget())
        EffectSupport::stopTouchInput();
    LevelTargetCountEffect().createEffect(layer);
    EffectSupport::settleBoard(layer);
}
