#include "effects/ReaperRotateEffect.h"

#include <algorithm>

#include "board/Bubble.h"
#include "board/Level.h"
#include "effects/EffectSupport.h"
#include "engine/actions/IntervalActions.h"
#include "gameplay/HelloWorld.h"

namespace {

bool outsideGrid(const engine::Vec2& cell) {
    return cell.x == -1.f || cell.y == -1.f;
}

Bubble* at(Level& level, const engine::Vec2& cell) {
    return outsideGrid(cell) ? nullptr
                             : level.bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x));
}

std::vector<engine::Vec2> neighbours(const engine::Vec2& cell) {
    return HelloWorld::neighbour_BubblesPositionList(static_cast<int>(cell.y),
                                                     static_cast<int>(cell.x));
}

}  // namespace

std::vector<engine::Vec2> ReaperRotateEffect::buildPath(Level& level, Bubble& reaperCell) {
    reaperCell.rotated = true;
    const std::vector<engine::Vec2> ring =
        neighbours({static_cast<float>(reaperCell.column), static_cast<float>(reaperCell.row)});
    for (const engine::Vec2& q : ring) {
        if (Bubble* b = at(level, q))
            b->reaperMarked = true;
    }

    std::vector<engine::Vec2> path;
    auto take = [&](const engine::Vec2& d) {
        if (outsideGrid(d))
            return;
        if (Bubble* b = at(level, d))
            b->rotated = true;
        path.push_back(d);
    };
    for (size_t l = 0; l < ring.size(); ++l) {
        const engine::Vec2& q = ring[l];
        if (outsideGrid(q))
            continue;
        if (Bubble* b = at(level, q))
            b->rotated = true;
        const std::vector<engine::Vec2> nb = neighbours(q);
        if (l == ring.size() - 1) {
            take(nb.back());
            take(nb.front());
            continue;
        }
        for (const engine::Vec2& d : nb) {
            if (outsideGrid(d))
                continue;
            Bubble* b = at(level, d);
            if (b && b->rotated)
                continue;
            if (b && b->reaperMarked) {
                // Another ring bubble: only the one straight to the right lets the walk go on.
                if (d.y == q.y && d.x > q.x)
                    continue;
                break;
            }
            if (b) {
                take(d);
                continue;
            }
            if (std::find(ring.begin(), ring.end(), d) == ring.end())
                path.push_back(d);
        }
    }
    return path;
}

void ReaperRotateEffect::createEffect(Bubble* reaperCell) {
    HelloWorld* layer = EffectSupport::layerOf(reaperCell);
    Level* level = EffectSupport::levelOf(layer);
    if (!level)
        return;
    const std::vector<engine::Vec2> path = buildPath(*level, *reaperCell);
    const std::vector<engine::Vec2> ring =
        neighbours({static_cast<float>(reaperCell->column), static_cast<float>(reaperCell->row)});

    if (!path.empty()) {
        auto slot = [&](const engine::Vec2& cell) -> engine::RefPtr<Bubble>& {
            return level->bubbleMatrix[static_cast<size_t>(cell.y)][static_cast<size_t>(cell.x)];
        };
        // Each slot takes the content of the next one; the first slot's goes to the last.
        engine::RefPtr<Bubble> first = slot(path.front());
        for (size_t n = 1; n < path.size(); ++n)
            slot(path[n - 1]) = slot(path[n]);
        slot(path.back()) = first;

        // Every bubble goes where the matrix now holds it, so screen and matrix agree even when
        // an empty slot appears twice on the path.
        std::vector<Bubble*> moved;
        for (const engine::Vec2& cell : path) {
            Bubble* b = slot(cell).get();
            if (!b || std::find(moved.begin(), moved.end(), b) != moved.end())
                continue;
            moved.push_back(b);
            b->reset_gridPosition(cell);
            if (!b->destroyed)
                EffectSupport::stopMoving(b);
            b->runAction(engine::MoveTo::create(kMoveSeconds, Bubble::calculate_Spritepos(cell)));
        }
    }

    for (const engine::Vec2& cell : path) {
        if (Bubble* b = at(*level, cell))
            b->rotated = false;
    }
    for (const engine::Vec2& cell : ring) {
        if (Bubble* b = at(*level, cell)) {
            b->reaperMarked = false;
            b->rotated = false;
        }
    }
    reaperCell->rotated = false;
}
