#include "bot/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "board/BoardRules.h"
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

// The board as the game's rules see it, in a copy the model may change freely: one new bubble
// per live one (the searches mark the bubbles they visit, and the live ones are the game's),
// each where the live one rests, with an empty row below the last for a shot that settles
// there.
struct Board {
    BoardRules::Matrix matrix;
    // The live grid; a landing in the row below it grows it by one.
    GridBounds bounds;
    // Rows a shot may settle in: the live ones and the one below.
    int rows = 0;
};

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
    // Per row: whether it holds a bubble that can stop a shot.
    std::vector<bool> rowStops;
    int targetLeft = 0;
    std::vector<bool> markedTop;
    // Where a finger may end a shot: above this line and inside the visible frame.
    float lowestAim = 0;
    float screenMinX = 0, screenMaxX = 0;
};

Vec2 slotPosition(int c, int r) {
    return Bubble::calculate_Spritepos(Vec2{static_cast<float>(c), static_cast<float>(r)});
}

// Follows a shot fired along `direction` frame by frame and returns the slot it settles in,
// as the scroll board's step and the game's snap decide it.
Landing trace(const Snapshot& s, Vec2 direction) {
    const BoardRules::Matrix& m = s.board.matrix;
    const GridBounds bounds = s.board.bounds;
    Vec2 p = s.cannon;
    Vec2 d = direction;
    for (int frame = 0; frame < 400; ++frame) {
        const Vec2 q = p - s.boardOrigin;
        const Vec2 g = Bubble::getPosition_InGrid(q, nullptr);
        std::optional<Vec2> hit;
        if (g.y <= 0.f) {
            // At the top row the shot sticks, touching a bubble or not.
            hit = BoardRules::correctedCell(bounds, g);
        } else if (bounds.contains(g) && q.y >= s.lowestBubbleY - HelloWorld::kHitDistance - 1.f) {
            // With every bubble close to its slot's centre, only the shot's row and the two
            // beside it can hold one in reach.
            const int row = static_cast<int>(g.y);
            const int last = std::min(row + 1, static_cast<int>(s.rowStops.size()) - 1);
            bool near = false;
            for (int r = std::max(row - 1, 0); r <= last && !near; ++r)
                near = s.rowStops[static_cast<size_t>(r)];
            if (near)
                hit = BoardRules::shotHit(m, q, HelloWorld::kHitDistance, row - 1, row + 1);
        }
        if (hit) {
            const Vec2 slot = BoardRules::snapSlot(m, bounds, *hit, q);
            if (slot.x < 0.f || static_cast<int>(slot.y) >= s.board.rows)
                return {};
            return {static_cast<int>(slot.x), static_cast<int>(slot.y)};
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
    // Slots are emptied in this copy only; the model's bubbles themselves stay as they are.
    BoardRules::Matrix m = s.board.matrix;
    GridBounds bounds = s.board.bounds;
    bounds.rows = std::max(bounds.rows, at.row + 1);
    Effect e;
    const engine::RefPtr<Bubble> shot = Bubble::create();
    shot->init_Bubble(at.row, at.column, colour);
    shot->category = Bubble::kSimple;
    shot->setPosition(slotPosition(at.column, at.row));
    auto slot = [&m](int c, int r) -> engine::RefPtr<Bubble>& {
        return m[static_cast<size_t>(r)][static_cast<size_t>(c)];
    };
    slot(at.column, at.row) = shot;
    // Still on the board: not taken off by an earlier step of this shot.
    auto onBoard = [&](const Bubble& b) { return slot(b.column, b.row).get() == &b; };
    std::vector<std::pair<int, int>> removed;
    auto remove = [&](const Bubble& b) {
        if (!onBoard(b))
            return;
        if (b.row == 0 && b.category == Bubble::kSimple)
            ++e.topCollected;
        if (isKittyCage(b.imageId))
            ++e.kittiesFreed;
        removed.emplace_back(b.column, b.row);
        slot(b.column, b.row) = nullptr;
    };

    BoardRules::clearVisited(m);
    const auto group = BoardRules::linkedGroup(m, bounds, shot.get(), true);
    if (!group.empty()) {
        for (const engine::RefPtr<Bubble>& b : group) {
            // A freezed member thaws instead and stays.
            if (b->category == Bubble::kFreezed)
                continue;
            ++e.popped;
            remove(*b);
        }
    } else {
        for (const engine::RefPtr<Bubble>& n :
             BoardRules::neighbours(m, bounds, at.row, at.column)) {
            if (!n || !onBoard(*n))
                continue;
            if (n->category == Bubble::kSimple && n->imageId == colour)
                ++e.sameNeighbours;
            if (n->imageId == Bubble::kBomb) {
                remove(*n);
                for (const engine::RefPtr<Bubble>& x :
                     BoardRules::neighbours(m, bounds, n->row, n->column)) {
                    if (!x)
                        continue;
                    if (x->category == Bubble::kSimple || x->category == Bubble::kSpelled ||
                        x->category == Bubble::kFreezed || x->imageId == Bubble::kKittyCage ||
                        x->imageId == Bubble::kHurdle || x->imageId == Bubble::kWood ||
                        x->imageId == Bubble::kCrackedWood || x->imageId == Bubble::kHidden ||
                        x->imageId == Bubble::kZombie || x->imageId == Bubble::kBurst) {
                        ++e.popped;
                        remove(*x);
                    }
                }
            } else if (n->imageId == Bubble::kRowEliminator) {
                for (const engine::RefPtr<Bubble>& x : m[static_cast<size_t>(n->row)]) {
                    if (x && x->category != Bubble::kCagePart &&
                        x->imageId != Bubble::kHexagonCage && x->imageId != Bubble::kBaseCage &&
                        x->imageId != Bubble::kReaperCell && x->imageId != Bubble::kAnchor) {
                        ++e.popped;
                        remove(*x);
                    }
                }
            } else if (n->imageId == Bubble::kCrackedWood) {
                remove(*n);
            } else if (n->category == Bubble::kCagePart && colour == 0) {
                for (const engine::RefPtr<Bubble>& x :
                     BoardRules::neighbours(m, bounds, n->row, n->column))
                    if (x && x->imageId == Bubble::kReaperCell)
                        ++e.reapersBroken;
            }
        }
    }
    if (at.row == 0 && at.column < static_cast<int>(s.markedTop.size()) &&
        s.markedTop[static_cast<size_t>(at.column)])
        e.markerLost = true;

    // What no longer hangs from an anchor or a reaper cell falls.
    if (!removed.empty()) {
        for (const engine::RefPtr<Bubble>& b :
             BoardRules::floating(m, bounds, s.level->anchorList, s.level->reaperCellList)) {
            ++e.dropped;
            if (isKittyCage(b->imageId))
                ++e.kittiesFreed;
        }
    }

    // Clearing near a kitty opens the way to it.
    std::vector<std::pair<int, int>> kitties;
    for (const auto& row : s.board.matrix)
        for (const engine::RefPtr<Bubble>& b : row)
            if (b && (isKittyCage(b->imageId) || b->imageId == Bubble::kReaperCell))
                kitties.emplace_back(b->column, b->row);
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
    const auto& live = s.level->bubbleMatrix;
    s.board.bounds = {static_cast<int>(live.size()), kColumns};
    // One empty row below the last: a shot may settle under the bottom row, and the board then
    // grows a row for it.
    s.board.rows = s.board.bounds.rows + 1;
    s.board.matrix.assign(static_cast<size_t>(s.board.rows),
                          std::vector<engine::RefPtr<Bubble>>(static_cast<size_t>(kColumns)));
    s.rowStops.assign(static_cast<size_t>(s.board.rows), false);
    for (int r = 0; r < s.board.bounds.rows; ++r) {
        const auto& row = live[static_cast<size_t>(r)];
        for (int c = 0; c < kColumns && c < static_cast<int>(row.size()); ++c) {
            const Bubble* b = row[static_cast<size_t>(c)].get();
            if (!b || b->destroyed)
                continue;
            engine::RefPtr<Bubble> copy = Bubble::create();
            copy->init_Bubble(r, c, b->imageId);
            copy->category = b->category;
            // The game's hit test sees where a bubble is; one still moving (settling into its
            // slot) is there by the time the shot arrives.
            copy->setPosition(b->getNumberOfRunningActions() > 0 ? slotPosition(c, r)
                                                                 : b->getPosition());
            s.board.matrix[static_cast<size_t>(r)][static_cast<size_t>(c)] = copy;
            if (b->imageId != Bubble::kBurst) {
                s.lowestBubbleY = std::min(s.lowestBubbleY, copy->getPosition().y);
                s.rowStops[static_cast<size_t>(r)] = true;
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

std::optional<Vec2> LevelBot::predictedSlot(const HelloWorld& layer, Vec2 touch) {
    if (const auto* rotating = dynamic_cast<const RotateLevel*>(&layer))
        return RotatingBot::predictedSlot(*rotating, touch);
    if (!layer.level() || !layer.bubbleCannon)
        return std::nullopt;
    const Snapshot s = readScene(layer);
    const Landing l = trace(s, (touch - s.cannon).getNormalized());
    if (!l.valid())
        return std::nullopt;
    return Vec2{static_cast<float>(l.column), static_cast<float>(l.row)};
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
