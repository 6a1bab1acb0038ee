#include "board/LevelReadFromJson.h"

#include <climits>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "board/Level.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

int LevelReadFromJson::levelType = 0;
int LevelReadFromJson::target = 0;
int LevelReadFromJson::totalMoves = 0;
int LevelReadFromJson::total_column = 0;
int LevelReadFromJson::total_row = 0;
std::vector<int> LevelReadFromJson::image_Id_List;
std::array<int, 3> LevelReadFromJson::starScores{};

namespace {

using Json = nlohmann::json;

// An integer that fits an int; floats, booleans and strings do not count.
bool asInt(const Json& value, int& out) {
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(INT_MAX))
            return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v < INT_MIN || v > INT_MAX)
            return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

// The cell values a level may hold: empty, the five file colours (1-4 and 5-9) and the special
// kinds. Anything else would make a bubble whose category or colour no rule knows.
bool isKnownCell(int v) {
    if (v >= 0 && v <= 9)
        return true;
    if (v >= 10 && v <= 18)
        return true;
    if ((v >= 20 && v <= 24) || v == 26)
        return true;
    if (v >= 30 && v <= 33)
        return true;
    return (v >= 40 && v <= 48) || (v >= 50 && v <= 58);
}

constexpr int kAnchorCell = 12;

int imageIdForCell(int v) {
    if (v == 0)
        return -1;
    if (v >= 5 && v <= 9)
        return v - 5;
    return v;
}

void reject(std::string_view source, const std::string& fault) {
    ENGINE_LOGW("level file \"%.*s\": %s; the previous level stays",
                static_cast<int>(source.size()), source.data(), fault.c_str());
}

}  // namespace

int LevelReadFromJson::columnsFor(int type) {
    return type == Level::ROTATING ? kRotatingColumns : kScrollColumns;
}

void LevelReadFromJson::clear() {
    levelType = 0;
    target = 0;
    totalMoves = 0;
    total_column = 0;
    total_row = 0;
    image_Id_List.clear();
    starScores = {};
}

bool LevelReadFromJson::read_Json(std::string_view fileName) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(fileName)) {
        reject(fileName, "not found");
        return false;
    }
    return readFromText(files->getStringFromFile(fileName), fileName);
}

bool LevelReadFromJson::readFromText(std::string_view text, std::string_view sourceName) {
    // The document reader refuses anything after the root value; level files may carry a
    // trailing newline or stray bytes, so the text ends at its last closing brace.
    const size_t lastBrace = text.rfind('}');
    if (lastBrace == std::string_view::npos) {
        reject(sourceName, text.empty() ? "empty" : "no JSON object in it");
        return false;
    }
    text = text.substr(0, lastBrace + 1);
    // The document reader ends the text at a NUL after a value and would drop the rest
    // without a word.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        reject(sourceName, "a NUL byte at offset " + std::to_string(nul));
        return false;
    }

    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        reject(sourceName, "not valid JSON");
        return false;
    }
    if (!root.is_object()) {
        reject(sourceName, "the root is not an object");
        return false;
    }

    int type = 0;
    int targetValue = 0;
    int moves = 0;
    struct IntKey {
        const char* key;
        int* out;
    };
    for (const IntKey& k :
         {IntKey{"leveltype", &type}, IntKey{"target", &targetValue}, IntKey{"move", &moves}}) {
        const auto it = root.find(k.key);
        if (it == root.end()) {
            reject(sourceName, std::string("no \"") + k.key + "\"");
            return false;
        }
        if (!asInt(*it, *k.out)) {
            reject(sourceName, std::string("\"") + k.key + "\" is not an integer");
            return false;
        }
    }
    // No shot at all is never decided, a negative count never ends, and a million bonus
    // shots take a day.
    if (moves < 1 || moves > kMaxMoves) {
        reject(sourceName, "\"move\" " + std::to_string(moves) + " is not between 1 and " +
                               std::to_string(kMaxMoves));
        return false;
    }
    // An unknown type has no column count; reading its cells with the previous level's count
    // would scramble the board.
    if (type < Level::CLEAR_TOP || type > Level::ROTATING) {
        reject(sourceName, "\"leveltype\" " + std::to_string(type) + " is not 1, 2 or 3");
        return false;
    }

    const auto cellsIt = root.find("a");
    if (cellsIt == root.end()) {
        reject(sourceName, "no \"a\"");
        return false;
    }
    if (!cellsIt->is_array()) {
        reject(sourceName, "\"a\" is not an array");
        return false;
    }
    // Thousands of rows are a broken file, not a level: building the board would stall the
    // phone for seconds and take hundreds of megabytes.
    const size_t columns = static_cast<size_t>(columnsFor(type));
    if (cellsIt->size() / columns > static_cast<size_t>(kMaxRows)) {
        reject(sourceName, "\"a\" holds " + std::to_string(cellsIt->size() / columns) +
                               " rows, more than " + std::to_string(kMaxRows));
        return false;
    }
    std::vector<int> ids;
    ids.reserve(cellsIt->size());
    for (size_t i = 0; i < cellsIt->size(); ++i) {
        int v = 0;
        if (!asInt((*cellsIt)[i], v)) {
            reject(sourceName, "\"a\" cell " + std::to_string(i) + " is not an integer");
            return false;
        }
        if (!isKnownCell(v)) {
            reject(sourceName, "\"a\" cell " + std::to_string(i) + " is " + std::to_string(v) +
                                   ", not a bubble kind");
            return false;
        }
        ids.push_back(imageIdForCell(v));
    }

    // A rotating board hangs from its first anchor bubble and turns about it: without one
    // inside the whole rows there is nothing to hold the board and nothing to win.
    if (type == 3) {
        const size_t wholeCells = ids.size() / columns * columns;
        size_t anchor = 0;
        while (anchor < wholeCells && ids[anchor] != kAnchorCell)
            ++anchor;
        if (anchor == wholeCells) {
            reject(sourceName, "a rotating board without an anchor bubble (12)");
            return false;
        }
    }

    // Star scores are a refinement: a file whose "stars" is unusable still plays, on the
    // reference-score stars.
    std::array<int, 3> stars{};
    if (const auto starsIt = root.find("stars"); starsIt != root.end()) {
        std::array<int, 3> read{};
        bool usable = starsIt->is_array() && starsIt->size() == 3;
        for (size_t i = 0; usable && i < 3; ++i)
            usable = asInt((*starsIt)[i], read[i]) && read[i] > (i == 0 ? 0 : read[i - 1]);
        if (usable)
            stars = read;
        else
            ENGINE_LOGW(
                "level file \"%.*s\": \"stars\" is not three rising positive scores; "
                "stars follow the board's reference score",
                static_cast<int>(sourceName.size()), sourceName.data());
    }

    levelType = type;
    target = targetValue;
    starScores = stars;
    totalMoves = moves;
    total_column = columnsFor(type);
    total_row = static_cast<int>(ids.size() / static_cast<size_t>(total_column));
    image_Id_List = std::move(ids);
    // Readable, but the board will be empty: worth a line for whoever made the file.
    if (total_row == 0)
        ENGINE_LOGW("level file \"%.*s\": \"a\" holds %zu cells, not one whole row of %d",
                    static_cast<int>(sourceName.size()), sourceName.data(), image_Id_List.size(),
                    total_column);
    ENGINE_LOGD("level file \"%.*s\": %d rows of %d columns", static_cast<int>(sourceName.size()),
                sourceName.data(), total_row, total_column);
    return true;
}
