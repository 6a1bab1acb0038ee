#include "bot/RotatingBot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "board/BoardRules.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "gameplay/RotateLevel.h"

namespace {

using engine::Vec2;

constexpr int kColumns = LevelReadFromJson::kRotatingColumns;
constexpr float kShotRadius = 28.5f;
constexpr float kFlightStep = 1300.f * HelloWorld::kFlightStepFactor;
constexpr float kTouchReach = 420.f;

struct Slot {
    int column = -1, row = -1;
    bool valid() const { return column >= 0; }
    bool operator<(const Slot& o) const { return row != o.row ? row < o.row : column < o.column; }
    bool operator==(const Slot& o) const { return row == o.row && column == o.column; }
};

// The board as the game's rules see it, in a copy the model may change freely: one new bubble
// per live one (the searches mark what they visit, and the live bubbles are the game's), each
// where the live one rests in the board layer, with empty rows below the last.
struct Snapshot {
    BoardRules::Matrix matrix;
    // The grid a landing sees: one row more than the matrix when its bottom row is taken, as
    // the game grows it before the shot settles.
    GridBounds bounds;
    std::vector<Vec2> anchors;
    std::vector<Vec2> reaperCells;
    Slot anchor;
    engine::AffineTransform toWorld;
    engine::AffineTransform toBoard;
    Vec2 cannon;
    float minX = 0, maxX = 0, topY = 0;
    // Board-layer box of every bubble centre that can stop a shot, grown by the hit distance.
    engine::Rect reachBox;

    Bubble* at(int c, int r) const {
        if (r < 0 || c < 0 || r >= static_cast<int>(matrix.size()) || c >= kColumns)
            return nullptr;
        return matrix[static_cast<size_t>(r)][static_cast<size_t>(c)].get();
    }
    Vec2 world(int c, int r) const {
        return toWorld.apply(
            Bubble::calculate_Spritepos({static_cast<float>(c), static_cast<float>(r)}));
    }
};

Snapshot readScene(const RotateLevel& layer) {
    Snapshot s;
    const Level* lv = layer.level();
    const int rows = static_cast<int>(lv->bubbleMatrix.size());
    bool bottomTaken = false;
    // Room for the grown row and a shot that settles under it.
    s.matrix.assign(static_cast<size_t>(rows + 2),
                    std::vector<engine::RefPtr<Bubble>>(static_cast<size_t>(kColumns)));
    for (int r = 0; r < rows; ++r) {
        const auto& row = lv->bubbleMatrix[static_cast<size_t>(r)];
        for (int c = 0; c < kColumns && c < static_cast<int>(row.size()); ++c) {
            const Bubble* b = row[static_cast<size_t>(c)].get();
            if (b && r == rows - 1)
                bottomTaken = true;
            if (!b || b->destroyed)
                continue;
            engine::RefPtr<Bubble> copy = Bubble::create();
            copy->init_Bubble(r, c, b->imageId);
            copy->category = b->category;
            // The game's hit test sees where a bubble is; one still moving (settling into its
            // slot) is there by the time the shot arrives.
            copy->setPosition(
                b->getNumberOfRunningActions() > 0
                    ? Bubble::calculate_Spritepos({static_cast<float>(c), static_cast<float>(r)})
                    : b->getPosition());
            s.matrix[static_cast<size_t>(r)][static_cast<size_t>(c)] = copy;
        }
    }
    s.bounds = {rows + (bottomTaken ? 1 : 0), kColumns};
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const auto& row : s.matrix)
        for (const engine::RefPtr<Bubble>& b : row)
            if (b && b->imageId != Bubble::kBurst) {
                const Vec2 c = b->getPosition();
                left = std::min(left, c.x);
                right = std::max(right, c.x);
                bottom = std::min(bottom, c.y);
                top = std::max(top, c.y);
            }
    const float reach = HelloWorld::kHitDistance + 1.f;
    s.reachBox = {left - reach, bottom - reach, right - left + 2 * reach, top - bottom + 2 * reach};
    s.anchors = lv->anchorList;
    s.reaperCells = lv->reaperCellList;
    if (!lv->anchorList.empty())
        s.anchor = {static_cast<int>(lv->anchorList.front().x),
                    static_cast<int>(lv->anchorList.front().y)};
    s.toWorld = layer.boardLayer()->getNodeToWorldTransform();
    s.toBoard = s.toWorld.inverse();
    s.cannon = layer.convertToWorldSpace(layer.bubbleCannon->getCannonPosition());
    const engine::Rect walls = g_visibleframeRect.getDesignRect();
    s.minX = walls.getMinX();
    s.maxX = walls.getMaxX() + 6.f;
    s.topY = walls.getMaxY() - 100.f;
    return s;
}

// Where a traced shot ends: the slot it settles in, the bubble it hit and where it was then.
struct Landing {
    Slot slot;
    Slot hit;
    Vec2 shotAt;  // world
    Vec2 direction;
    bool valid() const { return slot.valid(); }
};

Landing trace(const Snapshot& s, Vec2 direction) {
    Vec2 p = s.cannon;
    Vec2 d = direction;
    for (int frame = 0; frame < 500; ++frame) {
        // The game tests the hit in the board layer's space, which turns with the board.
        const Vec2 q = s.toBoard.apply(p);
        const int row = static_cast<int>(Bubble::getPosition_InGrid(q, nullptr).y);
        // With every bubble close to its slot's centre, only the shot's row and the two beside
        // it can hold one in reach, and nothing is in reach outside the board's box.
        const bool nearBoard = q.x >= s.reachBox.getMinX() && q.x <= s.reachBox.getMaxX() &&
                               q.y >= s.reachBox.getMinY() && q.y <= s.reachBox.getMaxY();
        if (const std::optional<Vec2> hit =
                nearBoard
                    ? BoardRules::shotHit(s.matrix, q, HelloWorld::kHitDistance, row - 1, row + 1)
                    : std::nullopt) {
            Landing l;
            l.hit = {static_cast<int>(hit->x), static_cast<int>(hit->y)};
            l.shotAt = p;
            l.direction = d;
            const Vec2 slot = BoardRules::snapSlot(s.matrix, s.bounds, *hit, q);
            if (slot.x >= 0.f && static_cast<int>(slot.y) < static_cast<int>(s.matrix.size()))
                l.slot = {static_cast<int>(slot.x), static_cast<int>(slot.y)};
            return l;
        }
        p = p + d * kFlightStep;
        if (p.y < 0)
            return {};
        if ((p.x - kShotRadius <= s.minX && d.x < 0) || (p.x + kShotRadius >= s.maxX && d.x > 0))
            d.x = -d.x;
        if (p.y + kShotRadius >= s.topY && d.y > 0)
            d.y = -d.y;
    }
    return {};
}

struct Effect {
    int popped = 0;
    int dropped = 0;
    int flung = 0;
    int ringCleared = 0;
    int ringLeft = 6;
    int sameNeighbours = 0;
    bool freed = false;
    double closeness = 0;
};

// The board a prediction changes: the snapshot's slots, emptied in this copy only.
struct Scratch {
    BoardRules::Matrix matrix;
    GridBounds bounds;

    engine::RefPtr<Bubble>& slot(int c, int r) {
        return matrix[static_cast<size_t>(r)][static_cast<size_t>(c)];
    }
    bool onBoard(const Bubble& b) { return slot(b.column, b.row).get() == &b; }
    std::vector<engine::RefPtr<Bubble>> neighbours(int c, int r) const {
        return BoardRules::neighbours(matrix, bounds, r, c);
    }
};

// What no longer hangs from the anchor (or a reaper cell) falls off.
void dropLoose(Scratch& b, const Snapshot& s, int& dropped) {
    for (const engine::RefPtr<Bubble>& loose :
         BoardRules::floating(b.matrix, b.bounds, s.anchors, s.reaperCells)) {
        b.slot(loose->column, loose->row) = nullptr;
        ++dropped;
    }
}

int anchorNeighbours(const Scratch& b, const Slot& anchor) {
    int n = 0;
    for (const engine::RefPtr<Bubble>& x : b.neighbours(anchor.column, anchor.row))
        n += x ? 1 : 0;
    return n;
}

Effect predict(const Snapshot& s, const Landing& at, int colour) {
    Scratch b{s.matrix, s.bounds};
    b.bounds.rows = std::max(b.bounds.rows, at.slot.row + 1);
    Effect e;
    const int ringBefore = anchorNeighbours(b, s.anchor);
    const engine::RefPtr<Bubble> shot = Bubble::create();
    shot->init_Bubble(at.slot.row, at.slot.column, colour);
    shot->category = Bubble::kSimple;
    shot->setPosition(Bubble::calculate_Spritepos(
        {static_cast<float>(at.slot.column), static_cast<float>(at.slot.row)}));
    b.slot(at.slot.column, at.slot.row) = shot;
    auto remove = [&](const Bubble& x) {
        if (b.onBoard(x) && x.imageId != Bubble::kAnchor)
            b.slot(x.column, x.row) = nullptr;
    };

    BoardRules::clearVisited(b.matrix);
    const auto group = BoardRules::linkedGroup(b.matrix, b.bounds, shot.get(), true);
    const bool pops = !group.empty();
    if (pops) {
        for (const engine::RefPtr<Bubble>& g : group) {
            // A freezed member thaws instead and stays.
            if (g->category == Bubble::kFreezed)
                continue;
            ++e.popped;
            remove(*g);
        }
    } else {
        int zombies = 0;
        for (const engine::RefPtr<Bubble>& n : b.neighbours(at.slot.column, at.slot.row)) {
            if (!n || !b.onBoard(*n))
                continue;
            if (n->category == Bubble::kSimple && n->imageId == colour)
                ++e.sameNeighbours;
            if (n->imageId == Bubble::kZombie)
                ++zombies;
            if (n->imageId == Bubble::kBomb) {
                remove(*n);
                for (const engine::RefPtr<Bubble>& x : b.neighbours(n->column, n->row)) {
                    if (x && x->category != Bubble::kCagePart && x->imageId != Bubble::kAnchor &&
                        x->imageId != Bubble::kGear && b.onBoard(*x)) {
                        ++e.popped;
                        remove(*x);
                    }
                }
            } else if (n->imageId == Bubble::kCrackedWood) {
                remove(*n);
            }
        }
        if (zombies > 0) {
            // The shot joins the zombies; more than four together go.
            shot->init_Bubble(at.slot.row, at.slot.column, Bubble::kZombie);
            shot->category = Bubble::kObstacle;
            BoardRules::clearVisited(b.matrix);
            const auto horde = BoardRules::linkedGroup(b.matrix, b.bounds, shot.get(), true);
            if (horde.size() > 4) {
                for (const engine::RefPtr<Bubble>& x : horde)
                    remove(*x);
                e.popped += static_cast<int>(horde.size());
            }
        }
    }
    dropLoose(b, s, e.dropped);

    // The freed kitty: a pop that leaves the anchor bare.
    const int ringAfterPop = anchorNeighbours(b, s.anchor);
    e.freed = pops && ringAfterPop == 0 && s.anchor.valid() &&
              b.slot(s.anchor.column, s.anchor.row) != nullptr;

    // The turn: where every bubble left goes over the next two seconds, sampled about as
    // often as the edge check looks. What comes into a band bursts; what hung from it drops.
    const Vec2 pivot = s.world(s.anchor.column, s.anchor.row);
    const float degrees = RotateLevel::turnDegrees(s.world(at.hit.column, at.hit.row), at.shotAt,
                                                   pivot, at.direction.getNormalized());
    if (degrees != 0.f) {
        for (float t = 0.1f; t < RotateLevel::kTurnSeconds; t += RotateLevel::kEdgeCheckSeconds) {
            const float u = t / RotateLevel::kTurnSeconds;
            const float phi = degrees * (1.f - (1.f - u) * (1.f - u)) * 3.14159265f / 180.f;
            const float cs = std::cos(phi), sn = std::sin(phi);
            for (auto& row : b.matrix)
                for (engine::RefPtr<Bubble>& x : row) {
                    if (!x || (Slot{x->column, x->row} == s.anchor))
                        continue;
                    const Vec2 v = s.world(x->column, x->row) - pivot;
                    const Vec2 w = pivot + Vec2{v.x * cs + v.y * sn, -v.x * sn + v.y * cs};
                    if (RotateLevel::isInEdgeBand(w)) {
                        x = nullptr;
                        ++e.flung;
                    }
                }
        }
        dropLoose(b, s, e.dropped);
    }
    e.ringCleared = ringBefore - anchorNeighbours(b, s.anchor);
    e.ringLeft = anchorNeighbours(b, s.anchor);
    const Vec2 landed = s.world(at.slot.column, at.slot.row);
    e.closeness = (landed - pivot).length();
    return e;
}

double valueOf(const Effect& e) {
    if (e.freed)
        return 1e6;
    return e.popped * 3.0 + e.dropped * 2.0 + e.flung * 1.0 + e.sameNeighbours * 1.5 +
           e.ringCleared * 25.0 - e.closeness * 0.02 - (e.ringLeft == 0 ? 0.0 : e.ringLeft * 0.5);
}

// The middle of the widest run of angles that settle in each slot, so a small error in the
// model still lands there.
std::vector<RotatingBot::Option> rank(const Snapshot& s, int colour) {
    struct Run {
        double first, last;
        Landing landing;
    };
    std::map<Slot, std::vector<Run>> runs;
    Slot previous;
    for (double deg = 9.0; deg <= 171.0; deg += 0.25) {
        const double rad = deg * M_PI / 180.0;
        const Vec2 d{static_cast<float>(std::cos(rad)), static_cast<float>(std::sin(rad))};
        const Landing l = trace(s, d);
        if (!l.valid()) {
            previous = {};
            continue;
        }
        auto& list = runs[l.slot];
        if (previous == l.slot && !list.empty())
            list.back().last = deg;
        else
            list.push_back({deg, deg, l});
        previous = l.slot;
    }
    std::vector<RotatingBot::Option> out;
    for (auto& [slot, list] : runs) {
        const Run& widest = *std::max_element(
            list.begin(), list.end(),
            [](const Run& a, const Run& b) { return a.last - a.first < b.last - b.first; });
        const double width = widest.last - widest.first;
        // The turn depends on where exactly the shot hits: judge the run by its middle.
        const double mid = (widest.first + widest.last) / 2 * M_PI / 180.0;
        const Vec2 d{static_cast<float>(std::cos(mid)), static_cast<float>(std::sin(mid))};
        Landing l = trace(s, d);
        if (!l.valid() || !(l.slot == slot))
            l = widest.landing;
        out.push_back({valueOf(predict(s, l, colour)) - (width < 0.5 ? 3.0 : 0.0), d});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RotatingBot::Option& a, const RotatingBot::Option& b) {
                         return a.value > b.value;
                     });
    return out;
}

}  // namespace

bool RotatingBot::readyToAim(const RotateLevel& layer) {
    if (!layer.level() || !layer.boardLayer() || !layer.bubbleCannon ||
        layer.bubbleCannon->magazine.empty() || !layer.anchorBubble())
        return false;
    // Aiming at a moving board would miss; wait until it has stopped.
    return !layer.boardLayer()->getActionByTag(RotateLevel::kTurnActionTag);
}

std::vector<RotatingBot::Option> RotatingBot::optionsFor(const RotateLevel& layer, int colour) {
    if (!readyToAim(layer))
        return {};
    return rank(readScene(layer), colour);
}

Vec2 RotatingBot::touchAlong(const RotateLevel& layer, Vec2 direction) {
    const Vec2 cannon = layer.convertToWorldSpace(layer.bubbleCannon->getCannonPosition());
    return layer.convertToNodeSpace(cannon) + direction * kTouchReach;
}

std::optional<LevelBot::Shot> RotatingBot::chooseShot(const RotateLevel& layer) {
    if (!readyToAim(layer))
        return std::nullopt;
    const Snapshot s = readScene(layer);
    const auto& magazine = layer.bubbleCannon->magazine;
    const std::vector<Option> loaded = rank(s, magazine.front()->imageId);
    std::vector<Option> waiting;
    if (magazine.size() > 1 && magazine.back()->imageId != magazine.front()->imageId)
        waiting = rank(s, magazine.back()->imageId);
    const double loadedBest = loaded.empty() ? -1e18 : loaded.front().value;
    const double waitingBest = waiting.empty() ? -1e18 : waiting.front().value;
    const bool swap = waitingBest > loadedBest + 10.0;
    const std::vector<Option>& chosen = swap ? waiting : loaded;
    if (chosen.empty())
        return std::nullopt;
    LevelBot::Shot shot;
    shot.swapFirst = swap;
    shot.value = chosen.front().value;
    shot.touch = touchAlong(layer, chosen.front().direction);
    return shot;
}

std::optional<Vec2> RotatingBot::predictedSlot(const RotateLevel& layer, Vec2 touch) {
    if (!layer.level() || !layer.boardLayer() || !layer.bubbleCannon || !layer.anchorBubble())
        return std::nullopt;
    const Snapshot s = readScene(layer);
    const Landing l = trace(s, (layer.convertToWorldSpace(touch) - s.cannon).getNormalized());
    if (!l.valid())
        return std::nullopt;
    return Vec2{static_cast<float>(l.slot.column), static_cast<float>(l.slot.row)};
}
