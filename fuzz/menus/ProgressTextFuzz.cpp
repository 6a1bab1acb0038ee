// Feeds arbitrary text to the progress list reader. Besides the sanitizers, it checks that what
// it reads stays in range and that the stored form of what it read reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "menus/ProgressStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ProgressStore::LevelList stars;
    stars.fill(1);
    ProgressStore::parseList(text, stars, 0, ProgressStore::kMaxStars);
    for (int s : stars)
        if (s < 0 || s > ProgressStore::kMaxStars)
            __builtin_trap();

    const std::string stored = ProgressStore::formatList(stars, ProgressStore::kLevelCount);
    ProgressStore::LevelList again;
    again.fill(2);
    ProgressStore::parseList(stored, again, 0, ProgressStore::kMaxStars);
    if (again != stars)
        __builtin_trap();
    return 0;
}
