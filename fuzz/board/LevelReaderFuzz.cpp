// Feeds arbitrary bytes to the level reader. Besides the sanitizers, it checks what the level
// matrix relies on: a read either changes nothing or leaves a consistent level.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "board/LevelReadFromJson.h"
#include "engine/core/Log.h"

namespace {
void quiet(engine::LogLevel, const char*, void*) {}

struct Snapshot {
    int type, column, row;
    std::vector<int> ids;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (engine::setLogSink(&quiet, nullptr), true);
    (void)silenced;

    const Snapshot before{LevelReadFromJson::levelType, LevelReadFromJson::total_column,
                          LevelReadFromJson::total_row, LevelReadFromJson::image_Id_List};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!LevelReadFromJson::readFromText(text, "fuzz")) {
        if (before.type != LevelReadFromJson::levelType ||
            before.column != LevelReadFromJson::total_column ||
            before.row != LevelReadFromJson::total_row ||
            before.ids != LevelReadFromJson::image_Id_List)
            __builtin_trap();
        return 0;
    }
    const int columns = LevelReadFromJson::total_column;
    if (columns != 11 && columns != 15)
        __builtin_trap();
    if (static_cast<size_t>(LevelReadFromJson::total_row) * static_cast<size_t>(columns) >
        LevelReadFromJson::image_Id_List.size())
        __builtin_trap();
    for (int id : LevelReadFromJson::image_Id_List)
        if (id < -1 || id > 58)
            __builtin_trap();
    return 0;
}
