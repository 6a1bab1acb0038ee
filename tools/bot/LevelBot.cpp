#include "bot/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <set>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "bot/GameHarness.h"
#include "bot/RotatingBot.h"
#include "engine/core/Scene.h"
#include "gameplay/HelloWorld.h"
#include "gameplay/RotateLevel.h"

namespace {

using engine::Vec2;

constexpr int kColumns = LevelReadFromJson::kScrollColumns;
constexpr float kShotRadius = 28.5f;
constexpr float kFlightStep = 1300.f * HelloWorld::kFlightStepFactor;
// Where the pointing touch ends, along the aim from the cannon: far above the firing line.
constexpr float kTouchReach = 420.f;

// A copy of the board the model can change freely.
struct Cell {
    int id = -1;  // image id; -1 empty
    int category = 0;
    bool present() const { return id >= 0; }
};

struct Board {
    int rows = 0;
    std::vector<Cell> cells;
    Cell& at(int c, int r) { return cells[static_cast<size_t>(r * kColumns + c)]; }
    const Cell& at(int c, int r) const { return cells[static_cast<size_t>(r * kColumns + c)]; }
    bool inside(int c, int r) const { return c >= 0 && c < kColumns && r >= 0 && r < rows; }
};

const int kSteps[2][6][2] = {
    {{1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}},
    {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}},
};

template <typename F>
void forNeighbours(const Board& b, int c, int r, F&& f) {
    for (const auto& s : kSteps[r & 1]) {
        const int nc = c + s[0], nr = r + s[1];
        if (b.inside(nc, nr))
            f(nc, nr);
    }
}

int colourValue(const Cell& cell) {
    if (cell.category == 4 || cell.category == 5)
        return cell.id % (cell.category * 10);
    return cell.id;
}

bool isKittyCage(int id) {
    return id == Bubble::kKittyCage || id == Bubble::kHexagonCage || id == Bubble::kBaseCage;
}

struct Landing {
    int column = -1, row = -1;
    bool valid() const { return column >= 0; }
    bool operator<(const Landing& o) const {
        return row != o.row ? row < o.row : column < o.column;
    }
};

struct Snapshot {
    Board board;
    const Level* level = nullptr;
    Vec2 boardOrigin;  // the board layer's position in the gameplay layer
    Vec2 cannon;
    float minX = 0, maxX = 0;
    // The lowest bubble centre, in board coordinates: below it by more than the hit distance a
    // shot cannot hit anything yet.
    float lowestBubbleY = 1e9f;
    int targetLeft = 0;
    std::vector<bool> markedTop;
    // Where a finger may end a shot: above this line and inside the visible frame.
    float lowestAim = 0;
    float screenMinX = 0, screenMaxX = 0;
};

Vec2 slotPosition(int c, int r) {
    return Bubble::calculate_Spritepos(Vec2{static_cast<float>(c), static_cast<float>(r)});
}

// The free neighbour on the side the shot came from, as the game's snap chooses it.
Landing nearestSlot(const Board& b, int row, int column, bool left, bool above) {
    static const int kOrder[2][2][3] = {{{5, 0, 4}, {1, 0, 2}}, {{4, 3, 5}, {3, 2, 1}}};
    for (int n : kOrder[left ? 1 : 0][above ? 1 : 0]) {
        const int nc = column + kSteps[row & 1][n][0], nr = row + kSteps[row & 1][n][1];
        if (b.inside(nc, nr) && !b.at(nc, nr).present())
            return {nc, nr};
    }
    return {};
}

// Follows a shot fired along `direction` frame by frame and returns the slot it settles in.
Landing trace(const Snapshot& s, Vec2 direction) {
    Vec2 p = s.cannon;
    Vec2 d = direction;
    for (int frame = 0; frame < 400; ++frame) {
        const Vec2 q = p - s.boardOrigin;
        const Vec2 g = Bubble::getPosition_InGrid(q, nullptr);
        const int gc = static_cast<int>(g.x), gr = static_cast<int>(g.y);
        std::optional<Landing> hit;
        if (gr <= 0) {
            Vec2 fixed = HelloWorld::correct_If_Invalid_Position(g);
            hit = Landing{static_cast<int>(fixed.x), static_cast<int>(fixed.y)};
        } else if (gr < s.board.rows && gc >= 0 && gc < kColumns &&
                   q.y >= s.lowestBubbleY - HelloWorld::kHitDistance - 1.f) {
            // Bottom row first, then left to right: the game's order between two in reach.
            for (int r = std::min(s.board.rows - 1, gr + 2); r >= std::max(0, gr - 2) && !hit;
                 --r) {
                for (int c = std::max(0, gc - 2); c <= std::min(kColumns - 1, gc + 2); ++c) {
                    const Cell& cell = s.board.at(c, r);
                    if (!cell.present() || cell.id == Bubble::kBurst)
                        continue;
                    if ((slotPosition(c, r) - q).length() <= HelloWorld::kHitDistance) {
                        hit = Landing{c, r};
                        break;
                    }
                }
            }
        }
        if (hit) {
            Vec2 own = HelloWorld::correct_If_Invalid_Position(g);
            const int oc = static_cast<int>(own.x), orow = static_cast<int>(own.y);
            if (!s.board.inside(oc, orow))
                return {};
            if (!s.board.at(oc, orow).present())
                return {oc, orow};
            const Vec2 h = slotPosition(hit->column, hit->row);
            return nearestSlot(s.board, hit->row, hit->column, q.x <= h.x, q.y >= h.y);
        }
        p = p + d * kFlightStep;
        if (p.y < 0)
            return {};
        if ((p.x - kShotRadius <= s.minX && d.x < 0) || (p.x + kShotRadius >= s.maxX && d.x > 0))
            d.x = -d.x;
    }
    return {};
}

struct Effect {
    int popped = 0;
    int dropped = 0;
    int topCollected = 0;
    int kittiesFreed = 0;
    int reapersBroken = 0;
    int sameNeighbours = 0;
    bool markerLost = false;
    double nearKitty = 0;
};

// What a shot of `colour` settling at `at` does to the board, by the game's rules as far as
// they are known before it lands.
Effect predict(const Snapshot& s, Landing at, int colour) {
    Board b = s.board;
    Effect e;
    b.at(at.column, at.row) = {colour, 0};
    std::vector<std::pair<int, int>> removed;
    auto remove = [&](int c, int r) {
        if (!b.at(c, r).present())
            return;
        if (r == 0 && b.at(c, r).category == 0)
            ++e.topCollected;
        if (isKittyCage(b.at(c, r).id))
            ++e.kittiesFreed;
        b.at(c, r) = {};
        removed.emplace_back(c, r);
    };

    // The match group.
    std::vector<std::pair<int, int>> group{{at.column, at.row}};
    std::set<std::pair<int, int>> seen{{at.column, at.row}};
    for (size_t i = 0; i < group.size(); ++i) {
        forNeighbours(b, group[i].first, group[i].second, [&](int c, int r) {
            const Cell& n = b.at(c, r);
            if (n.present() && (n.category == 0 || n.category == 4 || n.category == 5) &&
                colourValue(n) == colour && seen.insert({c, r}).second)
                group.emplace_back(c, r);
        });
    }
    const bool pops = group.size() >= 3;
    if (pops) {
        for (const auto& [c, r] : group) {
            Cell& cell = b.at(c, r);
            if (cell.category == 5) {
                cell = {colour, 0};  // thaws instead
            } else {
                ++e.popped;
                remove(c, r);
            }
        }
    } else {
        forNeighbours(b, at.column, at.row, [&](int c, int r) {
            const Cell n = b.at(c, r);
            if (n.category == 0 && n.present() && n.id == colour)
                ++e.sameNeighbours;
            if (n.id == Bubble::kBomb) {
                remove(c, r);
                forNeighbours(b, c, r, [&](int bc, int br) {
                    const Cell& x = b.at(bc, br);
                    if (x.category == 0 || x.category == 4 || x.category == 5 ||
                        x.id == Bubble::kKittyCage || x.id == Bubble::kHurdle ||
                        x.id == Bubble::kWood || x.id == Bubble::kCrackedWood ||
                        x.id == Bubble::kHidden || x.id == Bubble::kZombie ||
                        x.id == Bubble::kBurst) {
                        ++e.popped;
                        remove(bc, br);
                    }
                });
            } else if (n.id == Bubble::kRowEliminator) {
                for (int rc = 0; rc < kColumns; ++rc) {
                    const Cell& x = b.at(rc, r);
                    if (x.present() && x.category != 6 && x.id != Bubble::kHexagonCage &&
                        x.id != Bubble::kBaseCage && x.id != Bubble::kReaperCell &&
                        x.id != Bubble::kAnchor) {
                        ++e.popped;
                        remove(rc, r);
                    }
                }
            } else if (n.id == Bubble::kCrackedWood) {
                remove(c, r);
            } else if (n.category == 6 && colour == 0) {
                forNeighbours(b, c, r, [&](int pc, int pr) {
                    if (b.at(pc, pr).id == Bubble::kReaperCell)
                        ++e.reapersBroken;
                });
            }
        });
    }
    if (at.row == 0 && at.column < static_cast<int>(s.markedTop.size()) &&
        s.markedTop[static_cast<size_t>(at.column)])
        e.markerLost = true;

    // What no longer hangs from the top row, an anchor bubble or a reaper cell falls.
    if (!removed.empty()) {
        std::vector<bool> held(b.cells.size(), false);
        std::vector<std::pair<int, int>> stack;
        for (int c = 0; c < kColumns; ++c)
            if (b.at(c, 0).present())
                stack.emplace_back(c, 0);
        for (int r = 0; r < b.rows; ++r)
            for (int c = 0; c < kColumns; ++c)
                if (b.at(c, r).id == Bubble::kAnchor || b.at(c, r).id == Bubble::kReaperCell)
                    stack.emplace_back(c, r);
        for (const auto& [c, r] : stack)
            held[static_cast<size_t>(r * kColumns + c)] = true;
        while (!stack.empty()) {
            const auto [c, r] = stack.back();
            stack.pop_back();
            forNeighbours(b, c, r, [&](int nc, int nr) {
                const size_t i = static_cast<size_t>(nr * kColumns + nc);
                if (!held[i] && b.at(nc, nr).present()) {
                    held[i] = true;
                    stack.emplace_back(nc, nr);
                }
            });
        }
        for (int r = 0; r < b.rows; ++r)
            for (int c = 0; c < kColumns; ++c)
                if (b.at(c, r).present() && !held[static_cast<size_t>(r * kColumns + c)]) {
                    ++e.dropped;
                    if (isKittyCage(b.at(c, r).id))
                        ++e.kittiesFreed;
                }
    }

    // Clearing near a kitty opens the way to it.
    std::vector<std::pair<int, int>> kitties;
    for (int r = 0; r < s.board.rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (isKittyCage(s.board.at(c, r).id) || s.board.at(c, r).id == Bubble::kReaperCell)
                kitties.emplace_back(c, r);
    for (const auto& [c, r] : removed) {
        double best = 1e9;
        for (const auto& [kc, kr] : kitties)
            best = std::min(best, std::hypot(kc - c, kr - r));
        if (!kitties.empty())
            e.nearKitty += 1.0 / (1.0 + best);
    }
    return e;
}

double valueOf(const Snapshot& s, const Effect& e, Landing at) {
    const bool reapers = !s.level->reaperCellList.empty();
    double v = e.popped * 3.0 + e.dropped * 2.0 + e.sameNeighbours * 1.5 + e.nearKitty * 6.0;
    if (s.level->gameType == Level::CLEAR_TOP && !reapers) {
        v += 60.0 * std::min(e.topCollected, s.targetLeft);
        if (e.markerLost)
            v -= 80.0;
        // Closer to the ceiling is where the goal is.
        v += (s.board.rows - at.row) * 0.3;
    } else {
        v += 120.0 * (e.kittiesFreed + e.reapersBroken);
        if (at.row == 0)
            v -= 2.0;
    }
    // A bubble low on the board brings the board closer to the cannon.
    if (e.popped == 0 && at.row >= s.board.rows - 2)
        v -= 2.0;
    return v;
}

Snapshot readScene(const HelloWorld& layer) {
    Snapshot s;
    s.level = layer.level();
    // One empty row below the last: a shot may settle under the bottom row, and the board then
    // grows a row for it.
    s.board.rows = static_cast<int>(s.level->bubbleMatrix.size()) + 1;
    s.board.cells.resize(static_cast<size_t>(s.board.rows * kColumns));
    for (int r = 0; r + 1 < s.board.rows; ++r) {
        const auto& row = s.level->bubbleMatrix[static_cast<size_t>(r)];
        for (int c = 0; c < kColumns && c < static_cast<int>(row.size()); ++c) {
            const Bubble* b = row[static_cast<size_t>(c)].get();
            if (b && !b->destroyed) {
                s.board.at(c, r) = {b->imageId, b->category};
                if (b->imageId != Bubble::kBurst)
                    s.lowestBubbleY = std::min(s.lowestBubbleY, slotPosition(c, r).y);
            }
        }
    }
    s.boardOrigin = layer.boardLayer() ? layer.boardLayer()->getPosition() : Vec2{};
    s.cannon = layer.bubbleCannon->getCannonPosition();
    const engine::Rect walls = g_visibleframeRect.getDesignRect();
    s.minX = walls.getMinX();
    s.maxX = walls.getMaxX();
    s.targetLeft = std::max(0, s.level->levelTarget - layer.targetCount);
    s.lowestAim = layer.lowestAimY();
    s.screenMinX = g_visibleframeRect.originX;
    s.screenMaxX = g_visibleframeRect.originX + g_visibleframeRect.width;
    for (const auto& marker : s.level->topRowMarkers)
        s.markedTop.push_back(marker != nullptr);
    return s;
}

Vec2 directionOf(double degrees) {
    const double rad = degrees * std::numbers::pi / 180.0;
    return {static_cast<float>(std::cos(rad)), static_cast<float>(std::sin(rad))};
}

// Where a finger ends a shot along `degrees`: far up the aim, and at least a little above the
// lowest aim line; none when that point is off the screen (a flat shot no finger can give).
std::optional<Vec2> touchFor(const Snapshot& s, double degrees) {
    const Vec2 d = directionOf(degrees);
    float reach = kTouchReach;
    if (d.y > 0)
        reach = std::max(reach, (s.lowestAim + 20.f - s.cannon.y) / d.y);
    const Vec2 p = s.cannon + d * reach;
    if (p.y <= s.lowestAim || p.x < s.screenMinX + 4.f || p.x > s.screenMaxX - 4.f)
        return std::nullopt;
    return p;
}

struct Candidate {
    double value = -1e18;
    double degrees = 90;  // of the shot direction, counter-clockwise from the right
};

// Every slot one colour can reach, best first, each aimed at the middle of the widest run of
// angles that settle there, so a small error in the model still lands there.
struct Run {
    double first, last;
};
using Runs = std::map<Landing, std::vector<Run>>;

// Where the shot settles for every angle a finger can give, as runs of angles per slot. The
// flight does not depend on the colour, so both magazine bubbles share one sweep.
Runs sweep(const Snapshot& s) {
    Runs runs;
    Landing previous;
    for (double deg = 9.0; deg <= 171.0; deg += 0.25) {
        const double rad = deg * std::numbers::pi / 180.0;
        const Vec2 d{static_cast<float>(std::cos(rad)), static_cast<float>(std::sin(rad))};
        const Landing l = touchFor(s, deg) ? trace(s, d) : Landing{};
        if (!l.valid()) {
            previous = {};
            continue;
        }
        auto& list = runs[l];
        if (previous.valid() && !(previous < l) && !(l < previous) && !list.empty())
            list.back().last = deg;
        else
            list.push_back({deg, deg});
        previous = l;
    }
    return runs;
}

std::vector<Candidate> candidatesFor(const Snapshot& s, const Runs& runs, int colour) {
    std::vector<Candidate> out;
    for (const auto& [landing, list] : runs) {
        const Run& widest = *std::max_element(
            list.begin(), list.end(),
            [](const Run& a, const Run& b) { return a.last - a.first < b.last - b.first; });
        // A landing reached only through a sliver of angles is a gamble.
        const double width = widest.last - widest.first;
        out.push_back({valueOf(s, predict(s, landing, colour), landing) - (width < 0.5 ? 3.0 : 0.0),
                       (widest.first + widest.last) / 2});
    }
    // Ties go to the smaller angle, so the order never depends on the map's.
    std::stable_sort(out.begin(), out.end(),
                     [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    return out;
}

}  // namespace

LevelBot::LevelBot() : LevelBot(Style::greedy()) {}

LevelBot::LevelBot(Style style) : style_(style), state_(style.seed * 0x9E3779B97F4A7C15ull + 1) {}

// splitmix64: the same numbers on every machine, whatever the standard library.
double LevelBot::uniform() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

double LevelBot::gaussian() {
    // Irwin-Hall: twelve uniforms, no transcendental functions, so no libm differences.
    double sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += uniform();
    return sum - 6.0;
}

std::optional<LevelBot::Shot> LevelBot::chooseShot(const HelloWorld& layer) {
    LevelBot greedy;
    return greedy.choose(layer);
}

std::optional<LevelBot::Shot> LevelBot::choose(const HelloWorld& layer) {
    // The rotating board has its own eye; a shaky player picks among what it sees.
    if (const auto* rotating = dynamic_cast<const RotateLevel*>(&layer))
        return isGreedy() ? RotatingBot::chooseShot(*rotating) : chooseOnRotatingBoard(*rotating);
    if (!layer.level() || !layer.bubbleCannon || layer.bubbleCannon->magazine.empty())
        return std::nullopt;
    const Snapshot s = readScene(layer);
    const auto& magazine = layer.bubbleCannon->magazine;
    const Runs runs = sweep(s);
    const std::vector<Candidate> loaded = candidatesFor(s, runs, magazine.front()->imageId);
    std::vector<Candidate> waiting;
    const bool looksAtWaiting = style_.swapAwareness >= 1 || uniform() < style_.swapAwareness;
    if (looksAtWaiting && magazine.size() > 1 &&
        magazine.back()->imageId != magazine.front()->imageId)
        waiting = candidatesFor(s, runs, magazine.back()->imageId);
    const double loadedBest = loaded.empty() ? -1e18 : loaded.front().value;
    const double waitingBest = waiting.empty() ? -1e18 : waiting.front().value;
    const bool swap = waitingBest > loadedBest + 10.0;
    if (std::getenv("STARPOP_BOT_DEBUG"))
        std::fprintf(stderr, "bot: loaded %d (%.1f) waiting %d (%.1f)\n", magazine.front()->imageId,
                     loadedBest, magazine.back()->imageId, waitingBest);
    const std::vector<Candidate>& list = swap ? waiting : loaded;
    if (list.empty())
        return std::nullopt;
    std::vector<double> values;
    for (const Candidate& c : list)
        values.push_back(c.value);
    const size_t pick = slipPick(values);
    double degrees = list[pick].degrees;
    std::optional<Vec2> touch = touchFor(s, degrees);
    if (style_.aimNoiseDegrees > 0) {
        // A shaky hand still keeps its finger on the screen.
        const double shaken = std::clamp(degrees + gaussian() * style_.aimNoiseDegrees, 9.0, 171.0);
        if (std::optional<Vec2> t = touchFor(s, shaken))
            touch = t;
    }
    if (!touch)
        return std::nullopt;
    Shot shot;
    shot.swapFirst = swap;
    shot.value = list[pick].value;
    shot.touch = *touch;
    if (std::getenv("STARPOP_BOT_DEBUG"))
        std::fprintf(stderr, "bot: %.2f degrees, touch (%.0f, %.0f), lowest aim %.0f\n", degrees,
                     shot.touch.x, shot.touch.y, s.lowestAim);
    return shot;
}

bool LevelBot::isGreedy() const {
    return style_.aimNoiseDegrees <= 0 && style_.slip <= 0 && style_.swapAwareness >= 1;
}

size_t LevelBot::slipPick(const std::vector<double>& values) {
    size_t pick = 0;
    if (style_.slip > 0 && values.size() > 1 && uniform() < style_.slip) {
        // A person sees a few good shots, not the one best: any of the next three that is not
        // plainly worse.
        size_t fair = 1;
        while (fair < values.size() && fair < 4 && values[fair] > values[0] - 40.0)
            ++fair;
        if (fair > 1)
            pick = 1 + static_cast<size_t>(uniform() * static_cast<double>(fair - 1));
    }
    return pick;
}

std::optional<LevelBot::Shot> LevelBot::chooseOnRotatingBoard(const RotateLevel& layer) {
    if (!RotatingBot::readyToAim(layer))
        return std::nullopt;
    const auto& magazine = layer.bubbleCannon->magazine;
    const std::vector<RotatingBot::Option> loaded =
        RotatingBot::optionsFor(layer, magazine.front()->imageId);
    std::vector<RotatingBot::Option> waiting;
    const bool looksAtWaiting = style_.swapAwareness >= 1 || uniform() < style_.swapAwareness;
    if (looksAtWaiting && magazine.size() > 1 &&
        magazine.back()->imageId != magazine.front()->imageId)
        waiting = RotatingBot::optionsFor(layer, magazine.back()->imageId);
    const double loadedBest = loaded.empty() ? -1e18 : loaded.front().value;
    const double waitingBest = waiting.empty() ? -1e18 : waiting.front().value;
    const bool swap = waitingBest > loadedBest + 10.0;
    const std::vector<RotatingBot::Option>& list = swap ? waiting : loaded;
    if (list.empty())
        return std::nullopt;
    std::vector<double> values;
    for (const RotatingBot::Option& o : list)
        values.push_back(o.value);
    const size_t pick = slipPick(values);
    double degrees =
        std::atan2(list[pick].direction.y, list[pick].direction.x) * 180.0 / std::numbers::pi;
    if (style_.aimNoiseDegrees > 0)
        degrees = std::clamp(degrees + gaussian() * style_.aimNoiseDegrees, 9.0, 171.0);
    Shot shot;
    shot.swapFirst = swap;
    shot.value = list[pick].value;
    shot.touch = RotatingBot::touchAlong(layer, directionOf(degrees));
    return shot;
}

HelloWorld* LevelBot::levelOnScreen(GameHarness& harness) {
    engine::Scene* scene = harness.scene();
    if (!scene)
        return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* layer = dynamic_cast<HelloWorld*>(child.get()))
            return layer;
    return nullptr;
}

LevelBot::Outcome LevelBot::play(GameHarness& harness, uint64_t frameBudget, int tailFrames,
                                 const std::string& screenshotPrefix, int patience) {
    LevelBot greedy;
    return greedy.run(harness, frameBudget, tailFrames, screenshotPrefix, patience);
}

LevelBot::Outcome LevelBot::run(GameHarness& harness, uint64_t frameBudget, int tailFrames,
                                const std::string& screenshotPrefix, int patience) {
    auto photo = [&](const std::string& what) {
        if (!screenshotPrefix.empty())
            harness.screenshot(screenshotPrefix + what + ".png");
    };
    Outcome out;
    int readyFrames = 0;
    int tail = -1;
    bool swappedThisTurn = false;
    // Where the waiting bubble sits: a tap there swaps.
    const Vec2 waitingBubble{220, 230};
    int startMoves = -1;
    int movesAtTarget = -1;
    while (out.frames < frameBudget) {
        HelloWorld* layer = levelOnScreen(harness);
        if (layer && layer->level()) {
            const Level& level = *layer->level();
            if (startMoves < 0)
                startMoves = level.moves;
            // After the target the moves left leave as bonus bubbles: count them as unused.
            if (movesAtTarget < 0 && layer->targetCount >= level.levelTarget)
                movesAtTarget = level.moves;
            out.movesUsed = startMoves - (movesAtTarget >= 0 ? movesAtTarget : level.moves);
        }
        if (layer && layer->levelOver && !out.decided) {
            out.decided = true;
            out.won = layer->targetCount >= layer->level()->levelTarget;
            out.score = layer->score;
            out.stars = layer->earnedStars;
            tail = tailFrames;
        }
        if (out.decided) {
            if (layer) {
                out.score = layer->score;
                out.stars = layer->earnedStars;
            }
            if (tail-- <= 0) {
                photo("end");
                break;
            }
        } else if (layer && layer->canFire() && layer->floatingQueue.empty()) {
            // Let falling bubbles and row shifts settle before looking at the board.
            if (++readyFrames >= patience) {
                readyFrames = 0;
                if (std::optional<Shot> shot = choose(*layer)) {
                    if (shot->swapFirst && !swappedThisTurn) {
                        swappedThisTurn = true;
                        harness.tap(waitingBubble);
                    } else {
                        swappedThisTurn = false;
                        char name[16];
                        std::snprintf(name, sizeof name, "shot%02d", out.shots + 1);
                        photo(name);
                        harness.touchBegan(shot->touch);
                        harness.step(1);
                        ++out.frames;
                        harness.touchEnded(shot->touch);
                        ++out.shots;
                    }
                }
            }
        } else {
            readyFrames = 0;
        }
        harness.step(1);
        ++out.frames;
    }
    return out;
}
