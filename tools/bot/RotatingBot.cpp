#include "bot/RotatingBot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "app/AppVisibleGameFrame.h"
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

const int kSteps[2][6][2] = {
    {{1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}},
    {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}},
};

struct Cell {
    int id = -1;
    int category = 0;
    bool present() const { return id >= 0; }
};

struct Slot {
    int column = -1, row = -1;
    bool valid() const { return column >= 0; }
    bool operator<(const Slot& o) const { return row != o.row ? row < o.row : column < o.column; }
    bool operator==(const Slot& o) const { return row == o.row && column == o.column; }
};

struct Snapshot {
    int rows = 0;
    std::vector<Cell> cells;
    Slot anchor;
    engine::AffineTransform toWorld;
    engine::AffineTransform toBoard;
    Vec2 cannon;
    float minX = 0, maxX = 0, topY = 0;
    // Occupied cells in the order the game's hit test walks them: bottom row first.
    std::vector<std::pair<Slot, Vec2>> targets;

    Cell& at(int c, int r) { return cells[static_cast<size_t>(r * kColumns + c)]; }
    const Cell& at(int c, int r) const { return cells[static_cast<size_t>(r * kColumns + c)]; }
    bool inside(int c, int r) const { return c >= 0 && c < kColumns && r >= 0 && r < rows; }
    Vec2 world(int c, int r) const {
        return toWorld.apply(
            Bubble::calculate_Spritepos({static_cast<float>(c), static_cast<float>(r)}));
    }
};

template <typename F>
void forNeighbours(const Snapshot& s, int c, int r, F&& f) {
    for (const auto& step : kSteps[r & 1]) {
        const int nc = c + step[0], nr = r + step[1];
        if (s.inside(nc, nr))
            f(nc, nr);
    }
}

int colourValue(const Cell& cell) {
    if (cell.category == Bubble::kSpelled || cell.category == Bubble::kFreezed)
        return cell.id % (cell.category * 10);
    return cell.id;
}

bool matches(const Cell& cell, int colour) {
    return cell.present() &&
           (cell.category == Bubble::kSimple || cell.category == Bubble::kSpelled ||
            cell.category == Bubble::kFreezed) &&
           colourValue(cell) == colour;
}

Snapshot readScene(const RotateLevel& layer) {
    Snapshot s;
    const Level* lv = layer.level();
    s.rows = static_cast<int>(lv->bubbleMatrix.size());
    s.cells.resize(static_cast<size_t>(s.rows * kColumns));
    for (int r = 0; r < s.rows; ++r) {
        const auto& row = lv->bubbleMatrix[static_cast<size_t>(r)];
        for (int c = 0; c < kColumns && c < static_cast<int>(row.size()); ++c) {
            const Bubble* b = row[static_cast<size_t>(c)].get();
            if (b && !b->destroyed)
                s.at(c, r) = {b->imageId, b->category};
        }
    }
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
    for (int r = s.rows - 1; r >= 0; --r)
        for (int c = 0; c < kColumns; ++c)
            if (s.at(c, r).present() && s.at(c, r).id != Bubble::kBurst)
                s.targets.push_back({{c, r}, s.world(c, r)});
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

Slot nearestSlot(const Snapshot& s, int row, int column, bool left, bool above) {
    static const int kOrder[2][2][3] = {{{5, 0, 4}, {1, 0, 2}}, {{4, 3, 5}, {3, 2, 1}}};
    for (int n : kOrder[left ? 1 : 0][above ? 1 : 0]) {
        const int nc = column + kSteps[row & 1][n][0], nr = row + kSteps[row & 1][n][1];
        if (s.inside(nc, nr) && !s.at(nc, nr).present())
            return {nc, nr};
    }
    return {};
}

Landing trace(const Snapshot& s, Vec2 direction) {
    Vec2 p = s.cannon;
    Vec2 d = direction;
    const float reach = HelloWorld::kHitDistance * HelloWorld::kHitDistance;
    for (int frame = 0; frame < 500; ++frame) {
        for (const auto& [slot, w] : s.targets) {
            if ((w - p).lengthSquared() > reach)
                continue;
            Landing l;
            l.hit = slot;
            l.shotAt = p;
            l.direction = d;
            const Vec2 q = s.toBoard.apply(p);
            const Vec2 g = Bubble::getPosition_InGrid(q, nullptr);
            const int gc = static_cast<int>(g.x), gr = static_cast<int>(g.y);
            if (s.inside(gc, gr) && !s.at(gc, gr).present()) {
                l.slot = {gc, gr};
            } else {
                const Vec2 h = Bubble::calculate_Spritepos(
                    {static_cast<float>(slot.column), static_cast<float>(slot.row)});
                l.slot = nearestSlot(s, slot.row, slot.column, q.x <= h.x, q.y >= h.y);
            }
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

void dropLoose(Snapshot& b, int& dropped) {
    std::vector<bool> held(b.cells.size(), false);
    std::vector<Slot> stack;
    if (b.anchor.valid() && b.at(b.anchor.column, b.anchor.row).present())
        stack.push_back(b.anchor);
    for (const Slot& a : stack)
        held[static_cast<size_t>(a.row * kColumns + a.column)] = true;
    while (!stack.empty()) {
        const Slot x = stack.back();
        stack.pop_back();
        forNeighbours(b, x.column, x.row, [&](int c, int r) {
            const size_t i = static_cast<size_t>(r * kColumns + c);
            if (!held[i] && b.at(c, r).present()) {
                held[i] = true;
                stack.push_back({c, r});
            }
        });
    }
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (b.at(c, r).present() && !held[static_cast<size_t>(r * kColumns + c)]) {
                b.at(c, r) = {};
                ++dropped;
            }
}

int anchorNeighbours(const Snapshot& b) {
    int n = 0;
    forNeighbours(b, b.anchor.column, b.anchor.row,
                  [&](int c, int r) { n += b.at(c, r).present() ? 1 : 0; });
    return n;
}

Effect predict(const Snapshot& s, const Landing& at, int colour) {
    Snapshot b = s;
    Effect e;
    const int ringBefore = anchorNeighbours(s);
    b.at(at.slot.column, at.slot.row) = {colour, 0};
    auto remove = [&](int c, int r) {
        if (b.at(c, r).present() && b.at(c, r).id != Bubble::kAnchor)
            b.at(c, r) = {};
    };

    std::vector<Slot> group{at.slot};
    std::set<Slot> seen{at.slot};
    for (size_t i = 0; i < group.size(); ++i)
        forNeighbours(b, group[i].column, group[i].row, [&](int c, int r) {
            if (matches(b.at(c, r), colour) && seen.insert({c, r}).second)
                group.push_back({c, r});
        });
    const bool pops = group.size() >= 3;
    if (pops) {
        for (const Slot& g : group) {
            Cell& cell = b.at(g.column, g.row);
            if (cell.category == Bubble::kFreezed) {
                cell = {colour, 0};
            } else {
                ++e.popped;
                remove(g.column, g.row);
            }
        }
    } else {
        int zombies = 0;
        forNeighbours(b, at.slot.column, at.slot.row, [&](int c, int r) {
            const Cell n = b.at(c, r);
            if (n.category == Bubble::kSimple && n.present() && n.id == colour)
                ++e.sameNeighbours;
            if (n.id == Bubble::kZombie)
                ++zombies;
            if (n.id == Bubble::kBomb) {
                remove(c, r);
                forNeighbours(b, c, r, [&](int bc, int br) {
                    const Cell& x = b.at(bc, br);
                    if (x.present() && x.category != Bubble::kCagePart && x.id != Bubble::kAnchor &&
                        x.id != Bubble::kGear) {
                        ++e.popped;
                        remove(bc, br);
                    }
                });
            } else if (n.id == Bubble::kCrackedWood) {
                remove(c, r);
            }
        });
        if (zombies > 0) {
            // The shot joins the zombies; more than four together go.
            b.at(at.slot.column, at.slot.row) = {Bubble::kZombie, Bubble::kObstacle};
            std::vector<Slot> z{at.slot};
            std::set<Slot> zs{at.slot};
            for (size_t i = 0; i < z.size(); ++i)
                forNeighbours(b, z[i].column, z[i].row, [&](int c, int r) {
                    if (b.at(c, r).id == Bubble::kZombie && zs.insert({c, r}).second)
                        z.push_back({c, r});
                });
            if (z.size() > 4) {
                for (const Slot& x : z)
                    remove(x.column, x.row);
                e.popped += static_cast<int>(z.size());
            }
        }
    }
    dropLoose(b, e.dropped);

    // The freed kitty: a pop that leaves the anchor bare.
    const int ringAfterPop = anchorNeighbours(b);
    e.freed = pops && ringAfterPop == 0 && b.at(b.anchor.column, b.anchor.row).present();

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
            for (int r = 0; r < b.rows; ++r)
                for (int c = 0; c < kColumns; ++c) {
                    if (!b.at(c, r).present() || (Slot{c, r} == b.anchor))
                        continue;
                    const Vec2 v = s.world(c, r) - pivot;
                    const Vec2 w = pivot + Vec2{v.x * cs + v.y * sn, -v.x * sn + v.y * cs};
                    if (RotateLevel::isInEdgeBand(w)) {
                        b.at(c, r) = {};
                        ++e.flung;
                    }
                }
        }
        dropLoose(b, e.dropped);
    }
    e.ringCleared = ringBefore - anchorNeighbours(b);
    e.ringLeft = anchorNeighbours(b);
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
