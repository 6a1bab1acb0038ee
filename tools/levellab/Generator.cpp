/*
 * Builds candidate boards for the level lab, checks them and converts them to and from level file
 * text. For the ordinary board types generate() fills a random shape, paints it, breaks up large
 * one-colour regions, then places goals and specials; checkDraft() judges the result, and a
 * rejected draft starts over with a new random stream. The steps share a LevelDraft whose cells
 * hold file values, with 0 for empty, and a Claims set of cells already spoken for. Their order
 * matters: painting overwrites every filled cell, while placement accepts only cells that still
 * hold a plain colour. Shapes and painting are symmetric about the middle line, and most placement
 * works in mirrored pairs. Rotating boards are passed on to their own generator and checker.
 */
#include "levellab/Generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "board/LevelReadFromJson.h"
#include "levellab/Rng.h"
#include "levellab/RotatingBoard.h"

namespace lab {

namespace {

constexpr int kColumns = 11;

// Odd rows sit half a cell to the right and hold ten bubbles; their last slot stays empty.
int rowWidth(int row) {
    return row % 2 == 0 ? kColumns : kColumns - 1;
}
double xOf(int c, int r) {
    return c + (r % 2 ? 0.5 : 0.0);
}
// Distance from the board's middle line, in cells.
double fromMiddle(int c, int r) {
    return std::fabs(xOf(c, r) - 5.0);
}
// Reflects x about 5.0: column 3 of an even row goes to 7, column 3 of an odd row (x 3.5) to 6 (x
// 6.5). Only column 5 of an even row is its own mirror; odd rows have no middle cell.
int mirrorColumn(int c, int r) {
    return rowWidth(r) - 1 - c;
}

// Column and row steps to the six neighbours, indexed by the row's parity. Odd rows sit half a
// cell right, so their upper and lower neighbours are at c and c + 1, those of even rows at c - 1
// and c.
const int kSteps[2][6][2] = {
    {{1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}},
    {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}},
};

template <typename F>
void forNeighbours(int rows, int c, int r, F&& f) {
    // The width is taken from the neighbour's row, not the cell's own, so the unused eleventh slot
    // of an odd row is never visited.
    for (const auto& s : kSteps[r & 1]) {
        const int nc = c + s[0], nr = r + s[1];
        if (nr >= 0 && nr < rows && nc >= 0 && nc < rowWidth(nr))
            f(nc, nr);
    }
}

// Plain colours only. The placeholder 1 used while shaping, and colour-carrying specials such as
// 50-54, do not count.
bool isColour(int v) {
    return v >= 5 && v <= 9;
}

// The cells a big cage turns into cage parts, as the board builder converts them.
std::vector<std::pair<int, int>> coveredBy(int v, int c, int r) {
    // Lists only the extra cells, not the cage's own, and does no bounds check: callers must do
    // that. Kinds 31 and 32 take all six neighbours. Kind 33 takes three on one side, left on even
    // rows and right on odd ones: at column 3 of row 4 it covers column 2 of rows 3, 4 and 5. Its
    // footprint is therefore not mirrored when the cage is.
    std::vector<std::pair<int, int>> out;
    if (v == 31 || v == 32) {
        for (const auto& s : kSteps[r & 1])
            out.emplace_back(c + s[0], r + s[1]);
    } else if (v == 33) {
        for (int i = -1; i <= 1; ++i)
            out.emplace_back(r % 2 == 0 ? c - 1 : c + 1, r + i);
    }
    return out;
}

// ---- shapes ---------------------------------------------------------------------------------

struct Shape {
    // Copied into the draft's shape field, so it labels the finished board.
    const char* name;
    // Whether (c, r) holds a bubble on a board of `rows` rows; `a` and `b` are the shape's own
    // random proportions in [0, 1).
    bool (*filled)(int c, int r, int rows, double a, double b);
};

bool block(int c, int r, int rows, double a, double) {
    // Full, with the lowest rows drawn in towards the middle.
    const int taper = 1 + static_cast<int>(a * 3);
    // The taper touches one to three rows. The last row keeps cells within 2.0 of the middle line,
    // the one above within 3.2, the next within 4.4.
    const int fromBottom = rows - 1 - r;
    return fromBottom >= taper || fromMiddle(c, r) <= 2.0 + 1.2 * fromBottom;
}
bool funnel(int c, int r, int rows, double a, double) {
    // The half width starts at 5.6, wider than the board's 5.0, so the top row is full. It shrinks
    // evenly to between 2.4 (a = 0) and 0.9 (a near 1) in the last row.
    const double half = 5.6 - (r / std::max(1.0, rows - 1.0)) * (3.2 + 1.5 * a);
    return fromMiddle(c, r) <= half;
}
bool diamond(int c, int r, int rows, double a, double) {
    if (r < 2)
        return true;
    // The widest row lies 45 to 60 per cent of the way down. The two full rows above give the
    // narrow upper part something to hang from.
    const double mid = (rows - 1) * (0.45 + 0.15 * a);
    const double half = 5.6 - std::fabs(r - mid) * (5.0 / std::max(1.0, rows - mid));
    return fromMiddle(c, r) <= std::max(half, 0.0);
}
bool pillars(int c, int r, int rows, double a, double b) {
    if (r < 2 + static_cast<int>(a * 2))
        return true;
    // With b below 0.5 the middle column runs to the last row and the outer two end two rows
    // higher. From 0.5 on, all three end in the row above the last.
    const double m = fromMiddle(c, r);
    // Three columns: the middle one and two outer ones, the middle one longer or shorter.
    const bool middle = m <= 1.0 && r < rows - static_cast<int>(b * 2);
    const bool outer = m >= 2.9 && m <= 4.6 && r < rows - 1 + static_cast<int>(b * 2) - 1;
    return middle || outer;
}
bool arch(int c, int r, int, double a, double) {
    if (r < 2)
        return true;
    const double m = fromMiddle(c, r);
    // The opening widens by 0.35 of a cell per row, up to 3.2 either side of the middle, which
    // leaves legs along both walls. The r < 3 test below keeps the third row full as well.
    const double inner = 1.0 + a * 1.5 + (r - 2) * 0.35;
    return m >= std::min(inner, 3.2) || r < 3;
}
bool wave(int c, int r, int rows, double a, double b) {
    const double m = fromMiddle(c, r);
    // The cosine is 1 on the middle line, so the board is shortest there: with a = 0 it ends three
    // rows above the last one. It hangs lowest where the cosine reaches -1, between about 2 and
    // 3.5 cells from the middle.
    const double depth = rows - 1 - (1.5 + a) * (1 + std::cos(m * (0.9 + b * 0.6)));
    return r <= depth;
}
bool holes(int c, int r, int rows, double a, double b) {
    if (r == 0 || r >= rows - 1)
        return r == 0 || fromMiddle(c, r) <= 3.5;
    // Round windows through a full board, in a symmetric lattice.
    const double y = r * 0.866;
    // The two centres always add up to 10, which keeps the windows mirrored about x = 5. Rows are
    // 0.866 of a cell apart, so distances here are true ones on the hexagonal grid.
    for (double cx : {1.9 + a, 8.1 - a}) {
        for (double cy = 1.8 + b; cy < rows * 0.866; cy += 3.2) {
            const double dx = xOf(c, r) - cx, dy = y - cy;
            if (dx * dx + dy * dy < 0.85)
                return false;
        }
    }
    return true;
}
bool rings(int c, int r, int rows, double a, double) {
    if (r < 2)
        return true;
    const double dx = xOf(c, r) - 5.0, dy = (r - (rows - 1) * 0.55) * 0.866;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double ring = 1.3 + a * 0.8;
    // Each period of two ring widths is filled for 1.25 of them. With a = 0 cells are kept out to
    // 1.625 from the centre, dropped up to 2.6, then kept again.
    return std::fmod(d, ring * 2) < ring * 1.25 || d < 0.9;
}

// generate() picks by random index, so adding, removing or reordering entries changes the board a
// given seed produces.
const std::array<Shape, 8> kShapes = {{
    {"block", block},
    {"funnel", funnel},
    {"diamond", diamond},
    {"pillars", pillars},
    {"arch", arch},
    {"wave", wave},
    {"windows", holes},
    {"rings", rings},
}};

// ---- colours --------------------------------------------------------------------------------

// Colours by nearest seed: clumps of one colour, mirrored. Seeds carry their index, and a
// mirrored seed the same index, so ties break alike on both halves.
void paintClumps(LevelDraft& d, Rng& rng, int colours, double cellsPerClump) {
    struct Seed {
        double x, y;
        int colour;
    };
    std::vector<Seed> seeds;
    int cells = 0;
    for (int v : d.cells)
        cells += v != 0 ? 1 : 0;
    // Halved because seeds lie only in the left half and the painting mirrors them: 80 cells at 5
    // per clump give 8 seeds. There is at least one seed per colour, and i % colours below deals
    // every colour out.
    const int count = std::max(colours, static_cast<int>(cells / cellsPerClump / 2 + 0.5));
    for (int i = 0; i < count; ++i) {
        const double x = rng.unit() * 5.0;
        const double y = rng.unit() * d.rows * 0.866;
        seeds.push_back({x, y, i % colours});
    }
    // Neighbouring clumps of one colour would merge into one big pop: shuffle colours until few
    // close seeds share one.
    for (int pass = 0; pass < 40; ++pass) {
        bool changed = false;
        for (size_t i = 0; i < seeds.size(); ++i)
            for (size_t j = i + 1; j < seeds.size(); ++j) {
                const double dx = seeds[i].x - seeds[j].x, dy = seeds[i].y - seeds[j].y;
                // Closer than about 1.5 cells counts as touching. The redraw may return the same
                // colour or clash with another seed, hence the repeated passes; after 40 the
                // remaining clashes are accepted.
                if (seeds[i].colour == seeds[j].colour && dx * dx + dy * dy < 2.2) {
                    seeds[j].colour = rng.range(0, colours - 1);
                    changed = true;
                }
            }
        if (!changed)
            break;
    }
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < rowWidth(r); ++c) {
            if (d.at(c, r) == 0)
                continue;
            // Folds the right half onto the left, so a cell and its mirror measure the same
            // distances and get the same colour.
            const double x = 5.0 - fromMiddle(c, r), y = r * 0.866;
            double best = 1e9;
            int colour = 0;
            for (const Seed& s : seeds) {
                const double dist = (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y);
                // The small margin makes a later seed win only when clearly nearer. Without it,
                // rounding could settle a tie differently on the two halves.
                if (dist < best - 1e-9) {
                    best = dist;
                    colour = s.colour;
                }
            }
            d.at(c, r) = 5 + colour;
        }
}

// Colours by distance from the middle line and by row pair: stripes and chevrons.
void paintStripes(LevelDraft& d, Rng& rng, int colours) {
    const int width = rng.range(1, 2);
    const int slant = rng.range(0, 2);
    std::vector<int> order(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i)
        order[static_cast<size_t>(i)] = i;
    // Shuffles which colour each band gets, so stripes do not always run in file value order.
    for (int i = colours - 1; i > 0; --i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(rng.range(0, i))]);
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < rowWidth(r); ++c) {
            if (d.at(c, r) == 0)
                continue;
            // The slant moves the bands on by that many colours every two rows. With width 1 and
            // slant 1, the middle cell of row 4 is in band 0 + 2 = 2. Neither term is negative, so
            // the remainder is a valid index into order.
            const int band = static_cast<int>(fromMiddle(c, r) / width + 0.25) + (r / 2) * slant;
            d.at(c, r) = 5 + order[static_cast<size_t>(band % colours)];
        }
}

// Colours in rings around a point below the middle of the board.
void paintRings(LevelDraft& d, Rng& rng, int colours) {
    // The centre lies 30 to 80 per cent of the way down the board.
    const double cy = d.rows * 0.866 * (0.3 + 0.5 * rng.unit());
    const double step = 1.0 + rng.unit() * 0.6;
    const int shift = rng.range(0, colours - 1);
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < rowWidth(r); ++c) {
            if (d.at(c, r) == 0)
                continue;
            const double dx = fromMiddle(c, r), dy = r * 0.866 - cy;
            // Step is the ring thickness in cells: at step 1.2 a cell 3 cells from the centre
            // falls in ring 2.
            const int ring = static_cast<int>(std::sqrt(dx * dx + dy * dy) / step);
            d.at(c, r) = 5 + (ring + shift) % colours;
        }
}

// Big one-colour regions pop the board open in a shot or two. Recolours a mirrored pair in
// every region larger than `limit` until none is, choosing a colour none of the pair's
// neighbours has when there is one.
void breakRegions(LevelDraft& d, Rng& rng, int colours, int limit) {
    for (int pass = 0; pass < 200; ++pass) {
        // Regions are found afresh on every pass, since a recolouring can split one region and
        // enlarge another. The pass limit ends the loop when the colours available cannot satisfy
        // the size limit.
        std::vector<int> region(d.cells.size(), -1);
        std::vector<std::vector<std::pair<int, int>>> regions;
        for (int r = 0; r < d.rows; ++r)
            for (int c = 0; c < rowWidth(r); ++c) {
                if (!isColour(d.at(c, r)) || region[static_cast<size_t>(r * kColumns + c)] >= 0)
                    continue;
                const int id = static_cast<int>(regions.size());
                regions.emplace_back();
                std::vector<std::pair<int, int>> stack{{c, r}};
                region[static_cast<size_t>(r * kColumns + c)] = id;
                while (!stack.empty()) {
                    // Plain names: clang 14 refuses a lambda that uses a structured binding.
                    const int x = stack.back().first;
                    const int y = stack.back().second;
                    stack.pop_back();
                    regions.back().emplace_back(x, y);
                    forNeighbours(d.rows, x, y, [&](int nc, int nr) {
                        int& mark = region[static_cast<size_t>(nr * kColumns + nc)];
                        if (mark < 0 && d.at(nc, nr) == d.at(x, y)) {
                            mark = id;
                            stack.emplace_back(nc, nr);
                        }
                    });
                }
            }
        bool changed = false;
        for (const auto& cells : regions) {
            if (static_cast<int>(cells.size()) <= limit)
                continue;
            std::vector<std::pair<int, int>> left;
            for (const auto& p : cells)
                if (xOf(p.first, p.second) <= 5.0)
                    left.push_back(p);
            // A region wholly in the right half is skipped: the board is symmetric, so its twin on
            // the left is just as large and recolouring there mends both.
            if (left.empty())
                continue;
            const auto [c, r] =
                left[static_cast<size_t>(rng.range(0, static_cast<int>(left.size()) - 1))];
            const int mc = mirrorColumn(c, r);
            std::set<int> near;
            for (int cc : {c, mc})
                forNeighbours(d.rows, cc, r, [&](int nc, int nr) { near.insert(d.at(nc, nr)); });
            const int colour = colourApart(rng, colours, near, d.at(c, r));
            d.at(c, r) = colour;
            d.at(mc, r) = colour;
            changed = true;
            // One pair per pass, because the region lists are out of date once a cell has changed.
            break;
        }
        if (!changed)
            return;
    }
}

// ---- placement ------------------------------------------------------------------------------

// Cells a special or a cage may not take or touch.
struct Claims {
    // Holds column and row pairs. generate() enters the whole top row first, which keeps placement
    // off it and, through the neighbour tests, off row 1 too.
    std::set<std::pair<int, int>> taken;
    bool free(int c, int r) const { return !taken.count({c, r}); }
};

// Whether every bubble is connected to something that holds it. Works on a copy in which the cells
// covered by cages count as filled, even if the draft has them empty, so a cage can carry what
// touches its outer cells.
bool hangs(const LevelDraft& d) {
    std::vector<int> cells = d.cells;
    auto cell = [&](int c, int r) -> int& { return cells[static_cast<size_t>(r * kColumns + c)]; };
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            for (const auto& [cc, cr] : coveredBy(d.at(c, r), c, r))
                if (cc >= 0 && cc < kColumns && cr >= 0 && cr < d.rows)
                    cell(cc, cr) = 60;
    std::vector<std::pair<int, int>> stack;
    std::set<std::pair<int, int>> held;
    // Besides the top row, values 12 and 32 are starting points: they hold themselves up and
    // whatever connects to them.
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (cell(c, r) != 0 && (r == 0 || cell(c, r) == 12 || cell(c, r) == 32)) {
                stack.emplace_back(c, r);
                held.insert({c, r});
            }
    while (!stack.empty()) {
        const auto [c, r] = stack.back();
        stack.pop_back();
        for (const auto& s : kSteps[r & 1]) {
            const int nc = c + s[0], nr = r + s[1];
            if (nc >= 0 && nc < kColumns && nr >= 0 && nr < d.rows && cell(nc, nr) != 0 &&
                held.insert({nc, nr}).second)
                stack.emplace_back(nc, nr);
        }
    }
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (cell(c, r) != 0 && !held.count({c, r}))
                return false;
    return true;
}

// Drops every cell that does not reach the top row through filled neighbours.
void keepHanging(LevelDraft& d) {
    // Must run after shaping, since a shape may leave islands. It knows only the top row as
    // support, which is enough while no specials or cages are on the board.
    std::set<std::pair<int, int>> held;
    std::vector<std::pair<int, int>> stack;
    for (int c = 0; c < kColumns; ++c)
        if (d.at(c, 0) != 0) {
            held.insert({c, 0});
            stack.emplace_back(c, 0);
        }
    while (!stack.empty()) {
        const auto [c, r] = stack.back();
        stack.pop_back();
        forNeighbours(d.rows, c, r, [&](int nc, int nr) {
            if (d.at(nc, nr) != 0 && held.insert({nc, nr}).second)
                stack.emplace_back(nc, nr);
        });
    }
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (!held.count({c, r}))
                d.at(c, r) = 0;
}

// Candidate cells of the left half (and the middle) for something placed in mirrored pairs,
// between two depths given as fractions of the board's height.
std::vector<std::pair<int, int>> leftCells(const LevelDraft& d, double top, double bottom,
                                           int margin) {
    std::vector<std::pair<int, int>> out;
    // Never includes row 0. On nine rows, depths 0.25 to 0.9 give rows 2 to 7.
    const int r0 = std::max(1, static_cast<int>(top * (d.rows - 1) + 0.5));
    const int r1 = std::min(d.rows - 1, static_cast<int>(bottom * (d.rows - 1) + 0.5));
    for (int r = r0; r <= r1; ++r)
        for (int c = margin; c < rowWidth(r) - margin; ++c)
            if (xOf(c, r) <= 5.0 && isColour(d.at(c, r)))
                out.emplace_back(c, r);
    return out;
}

// Puts `value` at (c, r) and its mirror. False (nothing changed) when either is taken.
bool placePair(LevelDraft& d, Claims& claims, int c, int r, int value, bool keepColour) {
    // Both cells are tested before either is written. With keepColour the colour is folded into
    // the value: 50 on a cell of colour 7 becomes 52. The cell must then not be its own mirror, or
    // the second round would convert the converted value again.
    const int mc = mirrorColumn(c, r);
    for (int cc : {c, mc})
        if (!claims.free(cc, r) || !isColour(d.at(cc, r)))
            return false;
    for (int cc : {c, mc}) {
        d.at(cc, r) = keepColour ? value + (d.at(cc, r) - 5) : value;
        claims.taken.insert({cc, r});
    }
    return true;
}

// Tests every cell of the cage before changing anything, so a false return leaves the draft and
// the claims as they were. Only the centre gets the cage's value; covered cells keep their colours
// in the draft but are claimed, which keeps specials and other cages off them.
bool placeCage(LevelDraft& d, Claims& claims, int c, int r, int kind) {
    std::vector<std::pair<int, int>> cells{{c, r}};
    for (const auto& p : coveredBy(kind, c, r))
        cells.push_back(p);
    for (const auto& [cc, cr] : cells) {
        if (cr < 1 || cr >= d.rows - 1 || cc < 0 || cc >= rowWidth(cr))
            return false;
        if (!claims.free(cc, cr) || d.at(cc, cr) == 0 || !isColour(d.at(cc, cr)))
            return false;
        // Nothing special right beside a cage's cells: its neighbours' reactions would tangle.
        bool crowded = false;
        // The cage's own cells are excused from this test, as they necessarily touch one another.
        forNeighbours(d.rows, cc, cr, [&](int nc, int nr) {
            crowded = crowded ||
                      (!claims.free(nc, nr) && std::find(cells.begin(), cells.end(),
                                                         std::make_pair(nc, nr)) == cells.end());
        });
        if (crowded)
            return false;
    }
    d.at(c, r) = kind;
    for (const auto& p : cells)
        claims.taken.insert(p);
    return true;
}

// Kitty cages or reaper cells: mirrored pairs, and one in the middle for an odd count.
bool placeGoals(LevelDraft& d, const Slot& slot, Rng& rng, Claims& claims) {
    int left = slot.goals;
    for (int attempt = 0; left > 0 && attempt < 300; ++attempt) {
        const int kind = slot.reapers ? 32
                                      : slot.cageKinds[static_cast<size_t>(rng.range(
                                            0, static_cast<int>(slot.cageKinds.size()) - 1))];
        const bool big = kind != 30;
        const int margin = big ? 2 : 0;
        const double top = slot.reapers ? 0.3 : 0.25;
        auto cells = leftCells(d, top, 0.9, margin);
        // Keeps the six surrounding cells of a reaper between row 1 and the second last row.
        if (kind == 32)
            cells.erase(std::remove_if(cells.begin(), cells.end(),
                                       [&](const std::pair<int, int>& p) {
                                           return p.first < 2 || p.second < 2 ||
                                                  p.second > d.rows - 3;
                                       }),
                        cells.end());
        if (cells.empty())
            return false;
        const auto [c, r] =
            cells[static_cast<size_t>(rng.range(0, static_cast<int>(cells.size()) - 1))];
        const int mc = mirrorColumn(c, r);
        // An odd count needs one cage on the middle line, which only even rows have a cell for.
        // The drawn column is then ignored and 5 used. With three goals that one goes first on an
        // even row, and a pair makes up the rest.
        if (left % 2 == 1 && r % 2 == 0) {
            // The middle cell of an even row.
            if (placeCage(d, claims, 5, r, kind))
                --left;
            continue;
        }
        if (left >= 2 && mc != c) {
            // Tried on copies because the second cage can fail after the first is in, for instance
            // when the two would touch. Draft and claims must be taken over together.
            LevelDraft copy = d;
            Claims claimsCopy = claims;
            if (placeCage(copy, claimsCopy, c, r, kind) &&
                placeCage(copy, claimsCopy, mc, r, kind)) {
                d = copy;
                claims = claimsCopy;
                left -= 2;
            }
        }
    }
    return left == 0;
}

// Where a teaching special goes: low on the board, near the middle, where the first shots land.
bool placeTaught(LevelDraft& d, Rng& rng, Claims& claims, int kind) {
    std::vector<std::pair<int, int>> cells;
    // Searches upward and stops at the first row with a candidate. The minimum distance of 1.0
    // from the middle rules out a cell that is its own mirror, as placePair() needs when it keeps
    // the colour.
    for (int r = d.rows - 1; r >= 1 && cells.empty(); --r)
        for (int c = 0; c < rowWidth(r); ++c)
            if (xOf(c, r) <= 5.0 && fromMiddle(c, r) >= 1.0 && fromMiddle(c, r) <= 3.6 &&
                isColour(d.at(c, r))) {
                // Low: a neighbour below it is empty, so a shot reaches it.
                bool open = false;
                forNeighbours(d.rows, c, r, [&](int nc, int nr) {
                    open = open || (nr > r && d.at(nc, nr) == 0);
                });
                if (open || r == d.rows - 1)
                    cells.emplace_back(c, r);
            }
    if (cells.empty())
        return false;
    const auto [c, r] =
        cells[static_cast<size_t>(rng.range(0, static_cast<int>(cells.size()) - 1))];
    return placePair(d, claims, c, r, kind, kind == 50);
}

void placeSpecials(LevelDraft& d, const Slot& slot, Rng& rng, Claims& claims) {
    if (slot.teaches)
        placeTaught(d, rng, claims, slot.teaches);
    // The taught pair is deducted whether or not it found a place. slotFor() gives a teaching
    // level a count of 2, so nothing is left for the loop below and no other kind appears.
    int left = slot.specialCount - (slot.teaches ? 2 : 0);
    if (slot.specials.empty())
        return;
    for (int attempt = 0; left > 0 && attempt < 200; ++attempt) {
        // Recent kinds more often than old ones.
        const int n = static_cast<int>(slot.specials.size());
        // The list is in order of introduction, so the larger of two draws leans towards recent
        // kinds: draws of 1 and 3 pick index 3.
        const int pick = std::max(rng.range(0, n - 1), rng.range(0, n - 1));
        const int kind = slot.specials[static_cast<size_t>(pick)];
        if (kind == slot.teaches && slot.teaches)
            continue;
        const auto cells = leftCells(d, 0.15, 1.0, 0);
        if (cells.empty())
            return;
        const auto [c, r] =
            cells[static_cast<size_t>(rng.range(0, static_cast<int>(cells.size()) - 1))];
        // Specials keep a cell apart, so each reads on its own.
        bool crowded = false;
        // Row 0 is claimed, so every cell in row 1 counts as crowded and these specials start in
        // row 2.
        forNeighbours(d.rows, c, r,
                      [&](int nc, int nr) { crowded = crowded || !claims.free(nc, nr); });
        if (crowded)
            continue;
        // A middle cell has no partner, so it is written once and counts as one. The colour of a
        // 50 is folded in here as in placePair().
        if (c == mirrorColumn(c, r)) {
            if (claims.free(c, r) && isColour(d.at(c, r))) {
                d.at(c, r) = kind == 50 ? 50 + (d.at(c, r) - 5) : kind;
                claims.taken.insert({c, r});
                --left;
            }
        } else if (placePair(d, claims, c, r, kind, kind == 50)) {
            // May go to -1: a pair is placed even when one is still wanted, so the total can be
            // one above the slot's count.
            left -= 2;
        }
    }
}

}  // namespace

// The result depends only on the slot and the seed. Every random draw comes from one stream in a
// fixed order, so an added or moved draw changes the boards of existing seeds.
LevelDraft generate(const Slot& slot, uint64_t seed) {
    if (slot.type == 3)
        return generateRotating(slot, seed);
    for (uint64_t attempt = 0;; ++attempt) {
        // Each attempt gets its own stream: seed 1 at level 26 starts with 1000003 + 205894 =
        // 1205897, and the next attempt with one more.
        Rng rng(seed * 1000003ull + static_cast<uint64_t>(slot.level) * 7919ull + attempt);
        LevelDraft d;
        d.level = slot.level;
        d.type = slot.type;
        d.columns = kColumns;
        d.rows = rng.range(slot.minRows, slot.maxRows);
        d.cells.assign(static_cast<size_t>(d.rows * kColumns), 0);
        const Shape& shape = kShapes[static_cast<size_t>(rng.range(0, kShapes.size() - 1))];
        const double a = rng.unit(), b = rng.unit();
        d.shape = shape.name;
        // 1 only marks a cell as filled; the painters replace it with a colour. The top row is
        // always full, so there is something to hang from.
        for (int r = 0; r < d.rows; ++r)
            for (int c = 0; c < rowWidth(r); ++c)
                d.at(c, r) = (r == 0 || shape.filled(c, r, d.rows, a, b)) ? 1 : 0;
        keepHanging(d);

        // Out of ten values six give clumps, two stripes and two rings.
        const int style = rng.range(0, 9);
        // Harder slots get smaller clumps: fewer big pops.
        const double clump = 5.5 - 2.0 * (1.0 - slot.winRate);
        if (style < 6) {
            d.palette = "clumps";
            // The clump size follows the target win rate: 5.3 cells at 0.9, 4.3 at 0.4.
            paintClumps(d, rng, slot.colours, clump);
        } else if (style < 8) {
            d.palette = "stripes";
            paintStripes(d, rng, slot.colours);
        } else {
            d.palette = "rings";
            paintRings(d, rng, slot.colours);
        }
        // Easy slots keep bigger regions than hard ones.
        breakRegions(d, rng, slot.colours, slot.winRate > 0.8 ? 7 : slot.winRate > 0.6 ? 5 : 4);
        // Chance and breakRegions() can leave a colour out, and the slot's number of colours must
        // really be on the board. This is counted before goals and specials replace some of the
        // cells.
        std::set<int> used;
        for (int v : d.cells)
            if (isColour(v))
                used.insert(v);
        if (static_cast<int>(used.size()) != slot.colours)
            continue;

        Claims claims;
        // The top row stays plain: its cells are the goal of clear-the-top levels.
        for (int c = 0; c < kColumns; ++c)
            claims.taken.insert({c, 0});
        if (slot.goals > 0 && !placeGoals(d, slot, rng, claims))
            continue;
        // Specials that find no place are simply left out; unlike missing goals, they do not
        // reject the board.
        placeSpecials(d, slot, rng, claims);
        if (checkDraft(d).empty())
            return d;
        if (attempt > 2000) {
            std::fprintf(stderr, "levellab: level %d: no valid board after %llu attempts\n",
                         slot.level, static_cast<unsigned long long>(attempt));
            return d;
        }
    }
}

// Returns an empty string for a usable board, otherwise the first reason found against it.
std::string checkDraft(const LevelDraft& d) {
    if (d.type == 3)
        return checkRotating(d);
    if (!LevelReadFromJson::readFromText(toFileText(d), "draft"))
        return "the game's reader refuses it";
    // The reader keeps the level in static fields, so they are emptied again after the trial read.
    LevelReadFromJson::clear();
    if (d.rows < 5)
        return "fewer than five rows";
    int bottom = 0;
    for (int c = 0; c < kColumns; ++c)
        bottom += d.at(c, d.rows - 1) != 0 ? 1 : 0;
    // Only an even last row can be full in this sense; an odd one holds ten bubbles at most and
    // passes.
    if (bottom == kColumns)
        return "the bottom row is full";
    std::set<std::pair<int, int>> claimed;
    int kitties = 0, reapers = 0;
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const int v = d.at(c, r);
            kitties += (v == 30 || v == 31 || v == 33) ? 1 : 0;
            reapers += v == 32 ? 1 : 0;
            if (r % 2 == 1 && c == kColumns - 1 && v != 0)
                return "a bubble in the last slot of an odd row";
            for (const auto& [cc, cr] : coveredBy(v, c, r)) {
                if (cc < 0 || cc >= kColumns || cr < 0 || cr >= d.rows)
                    return "a cage reaches off the board";
                // A cage may cover empty cells or plain colours. Any other value, including
                // another cage's centre, is refused.
                const int under = d.at(cc, cr);
                if (under != 0 && !isColour(under))
                    return "a cage covers a special bubble";
                if (!claimed.insert({cc, cr}).second)
                    return "two cages cover one cell";
            }
        }
    if (d.type == 2 && kitties == 0)
        return "no kitty to free";
    if (d.type == 2 && reapers > 0)
        return "reaper cells on a free-the-kitty board";
    // An empty top cell counts as well. Of eleven cells one may hold something else, such as a
    // bomb; a second one fails the board.
    if (d.type == 1 && reapers == 0) {
        int countable = 0;
        for (int c = 0; c < kColumns; ++c) {
            const int v = d.at(c, 0);
            countable +=
                (v == 0 || (v >= 1 && v <= 9) || (v >= 50 && v <= 54) || v == 11 || v == 23) ? 1
                                                                                             : 0;
        }
        if (countable < 10)
            return "fewer than ten top cells can count";
    }
    if (!hangs(d))
        return "a bubble hangs from nothing";
    return {};
}

std::string toFileText(const LevelDraft& d) {
    std::string out = "{\"leveltype\": " + std::to_string(d.type) + ", \"target\": ";
    int target = 0;
    for (int v : d.cells)
        target += (v == 30 || v == 31 || v == 33 || v == 32) ? 1 : 0;
    // Outside type 2, a board without cages or reapers gets a target of 8. Type 3 is always
    // written as 1, whatever was counted.
    if (d.type != 2 && target == 0)
        target = 8;
    out += std::to_string(d.type == 3 ? 1 : target) + ", \"move\": " + std::to_string(d.moves);
    // Star scores are written only once the first is set, so a fresh draft's text has no "stars"
    // entry.
    if (d.stars[0] > 0)
        out += ", \"stars\": [" + std::to_string(d.stars[0]) + ", " + std::to_string(d.stars[1]) +
               ", " + std::to_string(d.stars[2]) + "]";
    out += ", \"a\": [\n";
    for (int r = 0; r < d.rows; ++r) {
        out += " ";
        for (int c = 0; c < d.columns; ++c) {
            char cell[8];
            std::snprintf(cell, sizeof cell, "%3d", d.at(c, r));
            out += cell;
            if (r != d.rows - 1 || c != d.columns - 1)
                out += ",";
        }
        out += "\n";
    }
    out += "]}\n";
    return out;
}

// On failure `out` is untouched. On success the level number, shape and palette keep their
// previous values, since they are not set here.
bool fromFileText(const std::string& text, const std::string& sourceName, LevelDraft& out) {
    if (!LevelReadFromJson::readFromText(text, sourceName))
        return false;
    out.type = LevelReadFromJson::levelType;
    out.moves = LevelReadFromJson::totalMoves;
    out.columns = LevelReadFromJson::total_column;
    out.rows = LevelReadFromJson::total_row;
    out.cells.clear();
    for (size_t i = 0; i < static_cast<size_t>(out.rows * out.columns); ++i) {
        // Turns the reader's numbering back into file values: -1 becomes 0 (empty), 0-4 become
        // 5-9, and the rest stays as it is.
        const int id = LevelReadFromJson::image_Id_List[i];
        out.cells.push_back(id == -1 ? 0 : (id >= 0 && id <= 4) ? id + 5 : id);
    }
    for (int i = 0; i < 3; ++i)
        out.stars[i] = LevelReadFromJson::starScores[static_cast<size_t>(i)];
    LevelReadFromJson::clear();
    return true;
}

// Mixes type, row count and cells in order, so the same bubbles in other places give another
// value. Moves, stars and level number are left out: two drafts differing only in those hash
// alike.
uint64_t boardHash(const LevelDraft& d) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(static_cast<uint64_t>(d.type));
    mix(static_cast<uint64_t>(d.rows));
    for (int v : d.cells)
        mix(static_cast<uint64_t>(v));
    return h;
}

}  // namespace lab
