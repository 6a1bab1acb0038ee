#include "support/BoardPicture.h"

#include <sstream>

#include "board/Bubble.h"

BoardPicture::BoardPicture(std::vector<std::string> rows, int columns) : columns_(columns) {
    for (const std::string& text : rows) {
        std::istringstream in(text);
        std::string token;
        std::vector<int> ids;
        while (in >> token)
            ids.push_back(token == "." ? -1 : std::stoi(token));
        ids.resize(static_cast<size_t>(columns_), -1);
        rows_.push_back(std::move(ids));
    }
}

std::vector<int> BoardPicture::levelCells() const {
    std::vector<int> cells;
    for (const std::vector<int>& row : rows_)
        for (const int id : row)
            cells.push_back(id < 0 ? 0 : id < 5 ? id + 5 : id);
    return cells;
}

BoardRules::Matrix BoardPicture::matrix() const {
    BoardRules::Matrix matrix(rows_.size());
    for (size_t r = 0; r < rows_.size(); ++r) {
        matrix[r].resize(static_cast<size_t>(columns_));
        for (size_t c = 0; c < rows_[r].size(); ++c) {
            const int id = rows_[r][c];
            if (id < 0)
                continue;
            engine::RefPtr<Bubble> b = Bubble::create();
            b->row = static_cast<int>(r);
            b->column = static_cast<int>(c);
            b->imageId = id;
            b->category = id / 10;
            matrix[r][c] = b;
        }
    }
    return matrix;
}

std::string BoardPicture::draw(const BoardRules::Matrix& matrix) {
    std::string out;
    for (const auto& row : matrix) {
        for (size_t c = 0; c < row.size(); ++c) {
            out += c ? " " : "";
            out += row[c] ? std::to_string(row[c]->imageId) : ".";
        }
        out += "\n";
    }
    return out;
}
