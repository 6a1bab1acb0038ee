#include "board/BoardGrid.h"

#include "board/LevelReadFromJson.h"

const std::array<std::array<engine::Vec2, 6>, 2> BoardGrid::kNeighbourSteps = {{
    {{{1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}}},
    {{{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}}},
}};

GridBounds GridBounds::live() {
    return {LevelReadFromJson::total_row, LevelReadFromJson::total_column};
}

bool BoardGrid::isInside(int row, int column) {
    return GridBounds::live().contains(row, column);
}

std::array<engine::Vec2, 6> BoardGrid::neighbourPositions(int row, int column) {
    return neighbourPositions(GridBounds::live(), row, column);
}

std::array<engine::Vec2, 6> BoardGrid::neighbourPositions(GridBounds bounds, int row, int column) {
    std::array<engine::Vec2, 6> out;
    const auto& steps = kNeighbourSteps[row & 1];
    for (size_t i = 0; i < steps.size(); ++i) {
        const int c = column + static_cast<int>(steps[i].x);
        const int r = row + static_cast<int>(steps[i].y);
        out[i] = bounds.contains(r, c) ? engine::Vec2{static_cast<float>(c), static_cast<float>(r)}
                                       : engine::Vec2{-1, -1};
    }
    return out;
}
