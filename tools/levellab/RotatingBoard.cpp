#include "levellab/RotatingBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "board/LevelReadFromJson.h"
#include "levellab/Rng.h"

namespace lab {

namespace {

constexpr int kAnchor = 12;

// A cell in axial coordinates relative to the anchor. The grid's odd rows sit half a cell to
// the right, so a row's axial column shifts by half its row number.
struct Hex {
    int q = 0, r = 0;
    bool operator<(const Hex& o) const { return q != o.q ? q < o.q : r < o.r; }
    bool operator==(const Hex& o) const { return q == o.q && r == o.r; }
};

int axialColumn(int column, int row) {
    return column - (row - (row & 1)) / 2;
}

const int kAnchorQ = axialColumn(kAnchorColumn, kAnchorRow);

Hex hexOf(int column, int row) {
    return {axialColumn(column, row) - kAnchorQ, row - kAnchorRow};
}

// False when the cell lies off the file's grid (or in the unused last slot of an odd row).
bool cellOf(Hex h, int& column, int& row) {
    row = h.r + kAnchorRow;
    if (row < 0 || row >= kRotatingRows)
        return false;
    column = h.q + kAnchorQ + (row - (row & 1)) / 2;
    return column >= 0 && column < kRotatingColumns - (row & 1);
}

int distance(Hex h) {
    return (std::abs(h.q) + std::abs(h.r) + std::abs(h.q + h.r)) / 2;
}

// The smallest of the three cube coordinates' sizes: 0 on the six lines through the anchor.
int offAxis(Hex h) {
    return std::min({std::abs(h.q), std::abs(h.r), std::abs(h.q + h.r)});
}

// A sixth of a turn about the anchor, and the mirror in the anchor's upright line.
Hex turned(Hex h) {
    return {-h.r, h.q + h.r};
}
Hex mirrored(Hex h) {
    return {-h.q - h.r, h.r};
}

// Position in cells, y up, and the angle about the anchor in [0, 2 pi).
double xOf(Hex h) {
    return h.q + h.r * 0.5;
}
double yOf(Hex h) {
    return -h.r * (std::numbers::sqrt3 / 2.0);
}
double angleOf(Hex h) {
    const double a = std::atan2(yOf(h), xOf(h));
    return a < 0 ? a + 2.0 * std::numbers::pi : a;
}
double reachOf(Hex h) {
    return std::hypot(xOf(h), yOf(h));
}

const Hex kDirections[6] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};

// Symmetry of a board: turns by multiples of 360 / order degrees (order 1, 2, 3 or 6), and the
// mirror when `mirror`.
struct Symmetry {
    int order = 6;
    bool mirror = true;

    std::vector<Hex> orbit(Hex h) const {
        std::set<Hex> out;
        Hex t = h;
        for (int k = 0; k < 6; ++k) {
            if (k % (6 / order) == 0) {
                out.insert(t);
                if (mirror)
                    out.insert(mirrored(t));
            }
            t = turned(t);
        }
        return {out.begin(), out.end()};
    }
    // The member a rule is judged on, so every member gets the same answer, exactly: the one
    // first counter-clockwise from the right.
    Hex representative(Hex h) const {
        const std::vector<Hex> members = orbit(h);
        return *std::min_element(members.begin(), members.end(), [](Hex a, Hex b) {
            const double x = angleOf(a), y = angleOf(b);
            return x != y ? x < y : a < b;
        });
    }
};

struct Board {
    std::map<Hex, int> cells;  // file values; absent means empty
    bool has(Hex h) const { return cells.count(h) > 0; }
    int at(Hex h) const {
        const auto it = cells.find(h);
        return it == cells.end() ? 0 : it->second;
    }
};

bool isColour(int v) {
    return v >= 5 && v <= 9;
}

// Every hex within `radius` of the anchor that the file's grid holds.
std::vector<Hex> disc(int radius) {
    std::vector<Hex> out;
    for (int q = -radius; q <= radius; ++q)
        for (int r = -radius; r <= radius; ++r) {
            const Hex h{q, r};
            int c = 0, row = 0;
            if (distance(h) <= radius && cellOf(h, c, row))
                out.push_back(h);
        }
    return out;
}

// ---- shapes ---------------------------------------------------------------------------------

struct Shape {
    const char* name;
    // Whether hex `h` (a representative of its orbit) is filled on a board of `radius`; `a`
    // and `b` are the board's own proportions in [0, 1).
    bool (*filled)(Hex h, int radius, double a, double b);
    // Whether its pattern is chiral (no mirror image of itself).
    bool chiral;
};

bool discShape(Hex h, int radius, double a, double) {
    // Corners cut off for a rounder outline.
    return distance(h) < radius || (distance(h) == radius && (a < 0.5 || offAxis(h) > 0));
}
bool flowerShape(Hex h, int radius, double, double b) {
    const int core = b < 0.5 ? 1 : 2;
    if (distance(h) <= core)
        return true;
    for (const Hex& d : kDirections) {
        const Hex centre{d.q * (radius - 1), d.r * (radius - 1)};
        if (distance({h.q - centre.q, h.r - centre.r}) <= 1)
            return true;
    }
    return false;
}
bool starShape(Hex h, int radius, double a, double) {
    const int d = distance(h);
    if (d <= radius - 2)
        return true;
    if (offAxis(h) == 0)
        return true;
    // Snowflake: the tips of the arms fork.
    return a >= 0.5 && d == radius && offAxis(h) == 1;
}
bool wheelShape(Hex h, int radius, double a, double) {
    const int d = distance(h);
    const int rim = a < 0.5 ? radius : radius - 1;
    return d <= 1 || d >= rim || offAxis(h) == 0;
}
bool hexagramShape(Hex h, int radius, double, double) {
    // Two triangles through each other; on a small board a disc with the triangles' tips.
    const int x = h.q, z = h.r, y = -h.q - h.r;
    const int half = radius / 2;
    return std::max({x, y, z}) <= half || std::min({x, y, z}) >= -half || distance(h) <= radius - 2;
}
bool spiralShape(Hex h, int radius, double a, double b) {
    if (distance(h) <= 1)
        return true;
    const int arms = b < 0.5 ? 3 : 6;
    const double sector = 2.0 * std::numbers::pi / arms;
    const double twist = 0.45 + 0.3 * a;
    double phase = std::fmod(angleOf(h) - twist * reachOf(h), sector);
    if (phase < 0)
        phase += sector;
    return phase < sector * (arms == 3 ? 0.55 : 0.6) && distance(h) <= radius;
}

const Shape kShapes[] = {
    {"disc", discShape, false},   {"flower", flowerShape, false},     {"star", starShape, false},
    {"wheel", wheelShape, false}, {"hexagram", hexagramShape, false}, {"spiral", spiralShape, true},
};

// The six neighbours first: freeing the kitty means popping them, so they are always there.
// What the shape leaves unconnected to the anchor would fall at the first check.
void keepConnected(Board& b) {
    std::set<Hex> held{{0, 0}};
    std::vector<Hex> stack{{0, 0}};
    while (!stack.empty()) {
        const Hex h = stack.back();
        stack.pop_back();
        for (const Hex& d : kDirections) {
            const Hex n{h.q + d.q, h.r + d.r};
            if (b.has(n) && held.insert(n).second)
                stack.push_back(n);
        }
    }
    for (auto it = b.cells.begin(); it != b.cells.end();)
        it = held.count(it->first) ? std::next(it) : b.cells.erase(it);
}

// ---- colours --------------------------------------------------------------------------------

// Paints every orbit of `sym` one colour, judged on its representative, so the colouring has
// at least that symmetry whatever rounding the rule meets.
template <typename F>
void paintBy(Board& b, const Symmetry& sym, F&& colourOf) {
    for (auto& [h, v] : b.cells)
        if (v != kAnchor)
            v = 5 + colourOf(sym.representative(h));
}

std::vector<int> shuffledColours(Rng& rng, int colours) {
    std::vector<int> order(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i)
        order[static_cast<size_t>(i)] = i;
    for (int i = colours - 1; i > 0; --i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(rng.range(0, i))]);
    return order;
}

// Rings about the kitty, each broken into the symmetry's sectors.
void paintRings(Board& b, const Symmetry& sym, Rng& rng, int colours) {
    const std::vector<int> order = shuffledColours(rng, colours);
    const int sectors = rng.range(1, 2);
    const double sector = 2.0 * std::numbers::pi / (sym.order * sectors);
    paintBy(b, sym, [&](Hex h) {
        const int s = static_cast<int>(angleOf(h) / sector);
        return order[static_cast<size_t>((distance(h) + s) % colours)];
    });
}

// Wedges that twist outwards: colour by angle, shifted a little per ring.
void paintWedges(Board& b, const Symmetry& sym, Rng& rng, int colours) {
    const std::vector<int> order = shuffledColours(rng, colours);
    const int parts = rng.range(2, 3);
    const double wedge = 2.0 * std::numbers::pi / (sym.order * parts);
    const double twist = rng.unit() * 0.5;
    paintBy(b, sym, [&](Hex h) {
        double a = angleOf(h) + twist * reachOf(h);
        const int w = static_cast<int>(a / wedge);
        return order[static_cast<size_t>(w % colours)];
    });
}

// Clumps by nearest seed, the seeds drawn among the representatives.
void paintClumps(Board& b, const Symmetry& sym, Rng& rng, int colours, double cellsPerClump) {
    std::vector<Hex> reps;
    for (const auto& [h, v] : b.cells)
        if (v != kAnchor && sym.representative(h) == h)
            reps.push_back(h);
    if (reps.empty())
        return;
    struct Seed {
        Hex at;
        int colour;
    };
    const int count =
        std::max(colours, static_cast<int>(static_cast<double>(reps.size()) / cellsPerClump + 0.5));
    std::vector<Seed> seeds;
    for (int i = 0; i < count; ++i)
        seeds.push_back({reps[static_cast<size_t>(rng.range(0, static_cast<int>(reps.size()) - 1))],
                         i % colours});
    for (int pass = 0; pass < 40; ++pass) {
        bool changed = false;
        for (size_t i = 0; i < seeds.size(); ++i)
            for (size_t j = i + 1; j < seeds.size(); ++j)
                if (seeds[i].colour == seeds[j].colour &&
                    distance({seeds[i].at.q - seeds[j].at.q, seeds[i].at.r - seeds[j].at.r}) <= 2) {
                    seeds[j].colour = rng.range(0, colours - 1);
                    changed = true;
                }
        if (!changed)
            break;
    }
    paintBy(b, sym, [&](Hex h) {
        int best = 1 << 20, colour = 0;
        for (const Seed& s : seeds) {
            const int d = distance({h.q - s.at.q, h.r - s.at.r});
            if (d < best) {
                best = d;
                colour = s.colour;
            }
        }
        return colour;
    });
}

// One-colour regions larger than `limit` pop the board open in a shot: recolour an orbit in
// such a region, to a colour none of its neighbours has where there is one.
void breakRegions(Board& b, const Symmetry& sym, Rng& rng, int colours, int limit) {
    for (int pass = 0; pass < 300; ++pass) {
        std::set<Hex> seen;
        std::vector<Hex> big;
        for (const auto& [start, v] : b.cells) {
            if (!isColour(v) || seen.count(start))
                continue;
            std::vector<Hex> region{start};
            seen.insert(start);
            for (size_t i = 0; i < region.size(); ++i)
                for (const Hex& d : kDirections) {
                    const Hex n{region[i].q + d.q, region[i].r + d.r};
                    if (b.at(n) == v && seen.insert(n).second)
                        region.push_back(n);
                }
            if (static_cast<int>(region.size()) > limit) {
                big = region;
                break;
            }
        }
        if (big.empty())
            return;
        const Hex pick = big[static_cast<size_t>(rng.range(0, static_cast<int>(big.size()) - 1))];
        const std::vector<Hex> orbit = sym.orbit(pick);
        std::set<int> near;
        for (const Hex& h : orbit)
            for (const Hex& d : kDirections)
                near.insert(b.at({h.q + d.q, h.r + d.r}));
        const int colour = colourApart(rng, colours, near, b.at(pick));
        for (const Hex& h : orbit)
            b.cells[h] = colour;
    }
}

// ---- specials -------------------------------------------------------------------------------

// Kinds that mean something on a rotating board: a second anchor would hold the cluster
// without being its pivot, and bonus bubbles and cages do nothing here.
std::vector<int> rotatingKinds(const std::vector<int>& kinds) {
    std::vector<int> out;
    for (int k : kinds)
        if (k != kAnchor && k != 24 && !(k >= 30 && k <= 33))
            out.push_back(k);
    return out;
}

// Specials in orbits of the board's turns, never next to each other, never in the kitty's
// ring (it must pop for the kitty to go free).
void placeSpecials(Board& b, const Slot& slot, const Symmetry& sym, Rng& rng) {
    const std::vector<int> kinds = rotatingKinds(slot.specials);
    if (kinds.empty())
        return;
    std::set<Hex> taken;
    int left = slot.specialCount;
    std::vector<Hex> cells;
    for (const auto& [h, v] : b.cells)
        if (distance(h) >= 2 && isColour(v))
            cells.push_back(h);
    // Pairs and triples together would keep neither half nor third turns: one of them, and
    // whole rings of six.
    const int base = sym.order == 6 ? (rng.chance(0.5) ? 2 : 3) : sym.order;
    for (int attempt = 0; left >= base && attempt < 300 && !cells.empty(); ++attempt) {
        const int n = static_cast<int>(kinds.size());
        const int kind =
            kinds[static_cast<size_t>(std::max(rng.range(0, n - 1), rng.range(0, n - 1)))];
        // The largest set of turns that still fits the count.
        int order = 0;
        for (int o : {6, base})
            if (sym.order % o == 0 && o <= left && o > 1) {
                order = o;
                break;
            }
        if (!order)
            return;
        const Hex pick =
            cells[static_cast<size_t>(rng.range(0, static_cast<int>(cells.size()) - 1))];
        const std::vector<Hex> orbit = Symmetry{order, false}.orbit(pick);
        bool fits = true;
        for (const Hex& h : orbit) {
            fits = fits && isColour(b.at(h)) && distance(h) >= 2;
            for (const Hex& d : kDirections)
                fits = fits && !taken.count({h.q + d.q, h.r + d.r});
        }
        if (!fits)
            continue;
        for (const Hex& h : orbit) {
            int& v = b.cells[h];
            v = kind == 50 ? 50 + (v - 5) : kind;
            taken.insert(h);
        }
        left -= static_cast<int>(orbit.size());
    }
}

int radiusFor(const Slot& slot, Rng& rng) {
    if (slot.planet <= 1)
        return 3;
    if (slot.planet == 2)
        return rng.range(3, 4);
    return kMaxRotatingRadius;
}

}  // namespace

int anchorDistance(int column, int row) {
    return distance(hexOf(column, row));
}

LevelDraft generateRotating(const Slot& slot, uint64_t seed) {
    LevelDraft d;
    for (uint64_t attempt = 0;; ++attempt) {
        Rng rng(seed * 1000003ull + static_cast<uint64_t>(slot.level) * 7919ull + attempt);
        const int radius = radiusFor(slot, rng);
        const Shape& shape =
            kShapes[static_cast<size_t>(rng.range(0, static_cast<int>(std::size(kShapes)) - 1))];
        const double a = rng.unit(), b = rng.unit();
        Symmetry sym;
        sym.mirror = !shape.chiral;
        // A pinwheel turns by its arms; every other shape has all six turns.
        sym.order = shape.chiral ? (b < 0.5 ? 3 : 6) : 6;

        Board board;
        for (const Hex& h : disc(radius))
            if (distance(h) <= 1 || shape.filled(sym.representative(h), radius, a, b))
                board.cells[h] = 5;
        keepConnected(board);
        board.cells[{0, 0}] = kAnchor;

        // The colours keep fewer turns than the shape, so the board reads as a pattern and not
        // as six copies of one wedge.
        Symmetry paint = sym;
        const int orders[] = {2, 3, 6};
        do
            paint.order = orders[rng.range(0, 2)];
        while (sym.order % paint.order != 0);
        paint.mirror = sym.mirror && rng.chance(0.5);
        const int style = rng.range(0, 9);
        const char* palette = "clumps";
        if (style < 5) {
            paintClumps(board, paint, rng, slot.colours, 4.0 - 1.5 * (1.0 - slot.winRate));
        } else if (style < 8) {
            palette = "rings";
            paintRings(board, paint, rng, slot.colours);
        } else {
            palette = "wedges";
            paintWedges(board, paint, rng, slot.colours);
        }
        breakRegions(board, paint, rng, slot.colours,
                     slot.winRate > 0.8   ? 6
                     : slot.winRate > 0.6 ? 5
                                          : 4);
        placeSpecials(board, slot, paint, rng);

        d = LevelDraft{};
        d.level = slot.level;
        d.type = 3;
        d.columns = kRotatingColumns;
        d.rows = kRotatingRows;
        d.cells.assign(static_cast<size_t>(kRotatingColumns * kRotatingRows), 0);
        d.shape = shape.name;
        d.palette = palette;
        for (const auto& [h, v] : board.cells) {
            int c = 0, row = 0;
            if (cellOf(h, c, row))
                d.at(c, row) = v;
        }
        std::set<int> used;
        for (int v : d.cells)
            if (isColour(v) || (v >= 50 && v <= 54))
                used.insert(v >= 50 ? v - 45 : v);
        // Small shapes are no puzzle; every colour of the slot is on the board.
        if (static_cast<int>(board.cells.size()) >= 6 * radius + 7 &&
            static_cast<int>(used.size()) == slot.colours && checkRotating(d).empty())
            return d;
        if (attempt > 2000) {
            std::fprintf(stderr,
                         "levellab: level %d: no valid rotating board after %llu attempts\n",
                         slot.level, static_cast<unsigned long long>(attempt));
            return d;
        }
    }
}

std::string checkRotating(const LevelDraft& d) {
    if (d.type != 3)
        return "not a rotating board";
    if (d.columns != kRotatingColumns || d.rows != kRotatingRows ||
        d.cells.size() != static_cast<size_t>(d.columns * d.rows))
        return "not a 15 by 16 grid";
    if (!LevelReadFromJson::readFromText(toFileText(d), "draft"))
        return "the game's reader refuses it";
    LevelReadFromJson::clear();
    Board b;
    for (int row = 0; row < d.rows; ++row)
        for (int c = 0; c < d.columns; ++c) {
            const int v = d.at(c, row);
            if (v == 0)
                continue;
            if ((row & 1) && c == d.columns - 1)
                return "a bubble in the last slot of an odd row";
            if (v == kAnchor && (c != kAnchorColumn || row != kAnchorRow))
                return "a second anchor, or one off the middle";
            if (v == 24 || (v >= 30 && v <= 33))
                return "a kind that does nothing on a rotating board";
            if (anchorDistance(c, row) > kMaxRotatingRadius)
                return "a bubble out where the first turn bursts it";
            b.cells[hexOf(c, row)] = v;
        }
    if (b.at({0, 0}) != kAnchor)
        return "no anchor in the middle";
    for (const Hex& n : kDirections)
        if (!isColour(b.at(n)))
            return "the kitty's ring is not six plain bubbles";
    const size_t before = b.cells.size();
    keepConnected(b);
    if (b.cells.size() != before)
        return "a bubble hangs from nothing";
    return {};
}

}  // namespace lab
