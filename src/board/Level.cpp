#include "board/Level.h"

#include "board/LevelReadFromJson.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {
engine::Vec2 cell(int column, int row) {
    return {static_cast<float>(column), static_cast<float>(row)};
}
}  // namespace

Level::Level(int levelNumber, int type) : gameType(static_cast<GAMETYPE>(type)) {
    fill_Bubble_Matrix(levelNumber);
}

void Level::fill_Bubble_Matrix(int /*levelNumber*/) {
    Bubble::initBubbleImageIds();

    const std::vector<int>& ids = LevelReadFromJson::image_Id_List;
    const int rows = LevelReadFromJson::total_row;
    const int columns = LevelReadFromJson::total_column;
    size_t next = 0;
    for (int r = 0; r < rows; ++r) {
        bubbleMatrix.emplace_back();
        std::vector<engine::RefPtr<Bubble>>& slots = bubbleMatrix.back();
        for (int c = 0; c < columns; ++c) {
            // The live row count can outgrow the file (rows added during an earlier play of
            // this level); cells past the list are empty.
            const int id = next < ids.size() ? ids[next] : -1;
            ++next;
            if (id == -1) {
                slots.emplace_back();
                continue;
            }
            engine::RefPtr<Bubble> bubble = Bubble::create();
            bubble->init_Bubble(r, c, id);
            slots.push_back(bubble);
            if (id == Bubble::kAnchor)
                anchorList.push_back(cell(c, r));
            if (id == Bubble::kReaperCell)
                reaperCellList.push_back(cell(c, r));
            if (id == Bubble::kHexagonCage || id == Bubble::kReaperCell ||
                id == Bubble::kBaseCage || id == Bubble::kAnchor)
                bigCageList.push_back(cell(c, r));
            maxScore += 100;
        }
    }

    switch (gameType) {
        case CLEAR_TOP:
            levelTarget = !reaperCellList.empty() ? static_cast<int>(reaperCellList.size())
                                                  : engine::Random::global().nextInt(7, 10);
            break;
        case FREE_KITTY:
            levelTarget = 0;
            // Cells past the last full row count too.
            for (int id : ids)
                if (id == Bubble::kKittyCage || id == Bubble::kHexagonCage ||
                    id == Bubble::kBaseCage)
                    ++levelTarget;
            break;
        case ROTATING:
            levelTarget = 1;
            break;
        default:
            ENGINE_LOGW("level matrix: unknown game type %d, no target",
                        static_cast<int>(gameType));
            break;
    }

    moves = LevelReadFromJson::totalMoves;
    starScores = LevelReadFromJson::starScores;

    if (gameType == CLEAR_TOP || gameType == FREE_KITTY)
        for (int k = 0; k < columns; ++k)
            anchorList.push_back(cell(k, 0));

    for (int r = rows - 1; r >= 0; --r)
        for (int c = columns - 1; c >= 0; --c) {
            const engine::RefPtr<Bubble>& b =
                bubbleMatrix[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (b && b->imageId == Bubble::kGear)
                gearList.push_back(cell(c, r));
        }
}

void Level::addRow(int count) {
    const int columns = LevelReadFromJson::total_column > 0 ? LevelReadFromJson::total_column : 0;
    for (int i = 0; i < count; ++i)
        bubbleMatrix.emplace_back(static_cast<size_t>(columns));
    LevelReadFromJson::total_row = static_cast<int>(bubbleMatrix.size());
}

Bubble* Level::bubbleAt(int row, int column) const {
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= bubbleMatrix.size())
        return nullptr;
    const std::vector<engine::RefPtr<Bubble>>& slots = bubbleMatrix[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= slots.size())
        return nullptr;
    return slots[static_cast<size_t>(column)].get();
}

bool Level::setBubbleAt(int row, int column, engine::RefPtr<Bubble> bubble) {
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= bubbleMatrix.size())
        return false;
    std::vector<engine::RefPtr<Bubble>>& slots = bubbleMatrix[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= slots.size())
        return false;
    slots[static_cast<size_t>(column)] = std::move(bubble);
    return true;
}

double Level::progressPercent(int score) const {
    if (starScores[0] <= 0) {
        // Scaling before dividing keeps an exact 30 % at 30, not a hair above it.
        return maxScore > 0 ? 100.0 * score / maxScore : 0.0;
    }
    // Piecewise: each star's score lands exactly on its 30 % step, so "above the step" is
    // "above the score".
    const double s = score;
    const double a = starScores[0], b = starScores[1], c = starScores[2];
    if (s <= a)
        return 30.0 * s / a;
    if (s <= b)
        return 30.0 + 30.0 * (s - a) / (b - a);
    return 60.0 + 30.0 * (s - b) / (c - b);
}
