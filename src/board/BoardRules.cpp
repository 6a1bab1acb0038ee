#include "board/BoardRules.h"

#include <algorithm>
#include <limits>

using engine::RefPtr;
using engine::Vec2;

namespace {

Vec2 cellOf(int column, int row) {
    return {static_cast<float>(column), static_cast<float>(row)};
}

Bubble* slotAt(const BoardRules::Matrix& matrix, int row, int column) {
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= matrix.size())
        return nullptr;
    const auto& slots = matrix[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < slots.size() ? slots[static_cast<size_t>(column)].get()
                                                      : nullptr;
}

// Depth first from `start` through unvisited bubbles that `enter` lets in, marking each as it
// is found; `take` sees every bubble as it leaves the stack. The searches run on every pop, so
// this walks the matrix in place: no neighbour lists and no reference counting. The matrix
// keeps every bubble alive, and nothing can change it while a search runs.
template <typename Enter, typename Take>
void flood(const BoardRules::Matrix& matrix, GridBounds bounds, Bubble* start, Enter enter,
           Take take) {
    std::vector<Bubble*> stack;
    stack.reserve(32);
    stack.push_back(start);
    start->visited = true;
    while (!stack.empty()) {
        Bubble* b = stack.back();
        stack.pop_back();
        take(*b);
        const int row = b->row;
        if (row < 0)
            continue;
        for (const Vec2& step : BoardGrid::kNeighbourSteps[static_cast<size_t>(row & 1)]) {
            const int r = row + static_cast<int>(step.y);
            const int c = b->column + static_cast<int>(step.x);
            if (!bounds.contains(r, c))
                continue;
            Bubble* n = slotAt(matrix, r, c);
            if (!n || n->visited || !enter(*n))
                continue;
            n->visited = true;
            stack.push_back(n);
        }
    }
}

}  // namespace

std::vector<RefPtr<Bubble>> BoardRules::neighbours(const Matrix& matrix, GridBounds bounds, int row,
                                                   int column) {
    std::vector<RefPtr<Bubble>> list;
    if (row < 0)
        return list;
    list.reserve(6);
    for (const Vec2& step : BoardGrid::kNeighbourSteps[static_cast<size_t>(row & 1)]) {
        const int r = row + static_cast<int>(step.y);
        const int c = column + static_cast<int>(step.x);
        if (bounds.contains(r, c))
            list.emplace_back(slotAt(matrix, r, c));
    }
    return list;
}

void BoardRules::clearVisited(const Matrix& matrix) {
    for (const auto& slots : matrix)
        for (const RefPtr<Bubble>& b : slots)
            if (b)
                b->visited = false;
}

int BoardRules::matchColour(const Bubble& bubble) {
    if (bubble.category == Bubble::kSpelled || bubble.category == Bubble::kFreezed)
        return bubble.imageId % (bubble.category * 10);
    return bubble.imageId;
}

std::vector<RefPtr<Bubble>> BoardRules::linkedGroup(const Matrix& matrix, GridBounds bounds,
                                                    Bubble* start, bool sameColour) {
    std::vector<RefPtr<Bubble>> result;
    if (!start)
        return result;
    const int colour = start->imageId;
    flood(
        matrix, bounds, start,
        [&](const Bubble& n) { return !sameColour || matchColour(n) == colour; },
        [&](Bubble& b) {
            if (!sameColour || matchColour(b) == colour)
                result.emplace_back(&b);
        });
    if (sameColour && result.size() < 3)
        result.clear();
    return result;
}

std::vector<RefPtr<Bubble>> BoardRules::floating(const Matrix& matrix, GridBounds bounds,
                                                 const std::vector<Vec2>& anchors,
                                                 const std::vector<Vec2>& reaperCells) {
    clearVisited(matrix);
    auto hang = [&](const Vec2& cell) {
        Bubble* b = slotAt(matrix, static_cast<int>(cell.y), static_cast<int>(cell.x));
        if (b && !b->visited)
            flood(
                matrix, bounds, b, [](const Bubble&) { return true; }, [](Bubble&) {});
    };
    for (const Vec2& cell : anchors)
        hang(cell);
    for (const Vec2& cell : reaperCells)
        hang(cell);
    std::vector<RefPtr<Bubble>> loose;
    for (const auto& row : matrix) {
        for (const RefPtr<Bubble>& b : row) {
            if (b && !b->visited)
                loose.push_back(b);
        }
    }
    return loose;
}

Vec2 BoardRules::nearestFreeSlot(const Matrix& matrix, GridBounds bounds, int row, int column,
                                 bool isLeft, bool isAbove) {
    const auto around = BoardGrid::neighbourPositions(bounds, row, column);
    // Neighbour numbers: 0 right, 1 upper right, 2 upper left, 3 left, 4 lower left, 5 lower right.
    static constexpr int kOrders[2][2][3] = {
        {{5, 0, 4}, {1, 0, 2}},  // right of the hit: below, above
        {{4, 3, 5}, {3, 2, 1}},  // left of the hit: below, above
    };
    for (const int n : kOrders[isLeft ? 1 : 0][isAbove ? 1 : 0]) {
        const Vec2 c = around[static_cast<size_t>(n)];
        if (bounds.contains(c) && !slotAt(matrix, static_cast<int>(c.y), static_cast<int>(c.x)))
            return c;
    }
    return {-1.f, -1.f};
}

Vec2 BoardRules::fallbackSlot(const Matrix& matrix, GridBounds bounds, int row, int column,
                              Vec2 position) {
    const int rows = bounds.rows;
    const int columns = bounds.columns;
    // Neighbours of a cell, including the row just below the matrix, which can be added.
    auto around = [&](int r, int c, std::vector<Vec2>& out) {
        for (const Vec2& step : BoardGrid::kNeighbourSteps[static_cast<size_t>(r & 1)]) {
            const int nc = c + static_cast<int>(step.x);
            const int nr = r + static_cast<int>(step.y);
            if (nc >= 0 && nc < columns && nr >= 0 && nr <= rows)
                out.push_back(cellOf(nc, nr));
        }
    };
    auto isFree = [&](Vec2 c) {
        return static_cast<int>(c.y) == rows ||
               !slotAt(matrix, static_cast<int>(c.y), static_cast<int>(c.x));
    };
    auto nearestFree = [&](const std::vector<Vec2>& cells) {
        Vec2 best{-1.f, -1.f};
        float bestDistance = std::numeric_limits<float>::max();
        for (const Vec2& c : cells) {
            if (!isFree(c))
                continue;
            const float d = (Bubble::calculate_Spritepos(c) - position).lengthSquared();
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
        return best;
    };

    std::vector<Vec2> ring;
    if (row >= 0 && row < rows)
        around(row, column, ring);
    Vec2 found = nearestFree(ring);
    if (found.x < 0.f) {
        std::vector<Vec2> outer;
        for (const Vec2& c : ring)
            if (static_cast<int>(c.y) < rows)
                around(static_cast<int>(c.y), static_cast<int>(c.x), outer);
        found = nearestFree(outer);
    }
    return found;
}

std::optional<Vec2> BoardRules::shotHit(const Matrix& matrix, Vec2 position, float reach,
                                        int firstRow, int lastRow,
                                        const std::function<void(Bubble&)>& passedThrough) {
    const float reachSquared = reach * reach;
    const int top = std::max(firstRow, 0);
    for (int row = std::min(lastRow, static_cast<int>(matrix.size()) - 1); row >= top; --row) {
        const auto& slots = matrix[static_cast<size_t>(row)];
        for (size_t column = 0; column < slots.size(); ++column) {
            Bubble* bubble = slots[column].get();
            if (!bubble || (bubble->getPosition() - position).lengthSquared() > reachSquared)
                continue;
            if (bubble->imageId == Bubble::kBurst) {
                if (passedThrough)
                    passedThrough(*bubble);
                continue;
            }
            return cellOf(static_cast<int>(column), row);
        }
    }
    return std::nullopt;
}

Vec2 BoardRules::snapSlot(const Matrix& matrix, GridBounds bounds, Vec2 hitCell, Vec2 position) {
    Vec2 under = Bubble::getPosition_InGrid(position, nullptr);
    if (!bounds.contains(under))
        under = correctedCell(bounds, under);
    const bool columnInside = under.x >= 0.f && under.x <= static_cast<float>(bounds.columns - 1);
    // Right under the last row: a row is added for it.
    if (columnInside && under.y == static_cast<float>(bounds.rows))
        return under;
    if (bounds.contains(under) &&
        !slotAt(matrix, static_cast<int>(under.y), static_cast<int>(under.x)))
        return under;
    const int hitRow = static_cast<int>(hitCell.y);
    const int hitColumn = static_cast<int>(hitCell.x);
    const Bubble* hit = slotAt(matrix, hitRow, hitColumn);
    const Vec2 q = hit ? hit->getPosition() : Bubble::calculate_Spritepos(hitCell);
    const Vec2 near =
        nearestFreeSlot(matrix, bounds, hitRow, hitColumn, position.x <= q.x, position.y >= q.y);
    if (bounds.contains(near))
        return near;
    return fallbackSlot(matrix, bounds, hitRow, hitColumn, position);
}

uint64_t BoardRules::boardHash(const Matrix& matrix) {
    // 64-bit FNV-1a over one word per slot.
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (word >> (8 * i)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    };
    for (const auto& row : matrix) {
        mix(0xffffffffull);  // row separator: the same slots in other rows differ
        for (const RefPtr<Bubble>& b : row) {
            if (!b) {
                mix(0);
                continue;
            }
            const uint64_t flags = (b->visited ? 1u : 0u) | (b->destroyed ? 2u : 0u) |
                                   (b->activated ? 4u : 0u) | (b->rotated ? 8u : 0u) |
                                   (b->reaperMarked ? 16u : 0u);
            mix(1u | flags << 8 | static_cast<uint64_t>(static_cast<uint32_t>(b->category)) << 16 |
                static_cast<uint64_t>(static_cast<uint32_t>(b->imageId)) << 32);
        }
    }
    return hash;
}

Vec2 BoardRules::correctedCell(GridBounds bounds, Vec2 cell) {
    if (cell.x > static_cast<float>(bounds.columns - 1))
        cell.x -= 1.f;
    else if (cell.x < 0.f)
        cell.x += 1.f;
    if (cell.y < 0.f)
        cell.y += 1.f;
    return cell;
}
