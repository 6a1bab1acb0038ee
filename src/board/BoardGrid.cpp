#include "board/BoardGrid.h"

#include "board/LevelReadFromJson.h"

const std::array<std::array<engine::Vec2, 6>, 2> BoardGrid::kNeighbourSteps = {{
    {{{1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}}},
    {{{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}}},
}};

bool BoardGrid::isInside(int row, int column) {
    return row >= 0 && row < LevelReadFromJson::total_row && column >= 0 &&
           column < LevelReadFromJson::total_column;
}

std::array<engine::Vec2, 6> BoardGrid::neighbourPositions(int row, int column) {
    std::array<engine::Vec2, 6> out;
    const auto& steps = kNeighbourSteps[row & 1];
    for (size_t i = 0; i < steps.size(); ++i) {
        const int c = column + static_cast<int>(steps[i].x);
        const int r = row + static_cast<int>(steps[i].y);
        out[i] = isInside(r, c) ? engine::Vec2{static_cast<float>(c), static_cast<float>(r)}
                                : engine::Vec2{-1, -1};
    }
    return out;
}
