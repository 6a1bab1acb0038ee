#include "menus/ProgressStore.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "engine/core/Log.h"
#include "engine/platform/UserDefault.h"
#include "menus/PlanetPage.h"

namespace {

// Reads a decimal integer from the start of `piece` as the old stored files were read: leading
// spaces skipped, an optional sign, digits up to the first other character. No digits gives 0;
// a number too large for an int saturates.
int leadingInteger(std::string_view piece) {
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i])))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
        negative = piece[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i) {
        value = value * 10 + (piece[i] - '0');
        if (value > INT_MAX)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

void ProgressStore::load() {
    const engine::UserDefault* store = engine::UserDefault::getInstance();
    const int unlocked = store->getIntegerForKey(kUnlockedKey, 1);
    PlanetPage::unlockedLevelNo = std::clamp(unlocked, 1, kLevelCount);
    if (unlocked != PlanetPage::unlockedLevelNo)
        ENGINE_LOGW("Progress: stored unlocked level %d is out of range; using %d", unlocked,
                    PlanetPage::unlockedLevelNo);
    PlanetPage::stringtoarrayforstars(store->getStringForKey(kStarsKey, ""));
    PlanetPage::stringtoarrayforscores(store->getStringForKey(kScoresKey, ""));
    loaded_ = true;
}

void ProgressStore::reset() {
    PlanetPage::unlockedLevelNo = 0;
    PlanetPage::levelStars.fill(0);
    PlanetPage::levelBestScores.fill(0);
    PlanetPage::totalunlockedPlanets = 1;
    PlanetPage::currentPlanetNumber = 0;
    loaded_ = false;
}

void ProgressStore::recordWin(int level, int score, int stars) {
    if (level < 1 || level > kLevelCount) {
        ENGINE_LOGW("Progress: a win on level %d, outside 1-%d, is not stored", level, kLevelCount);
        return;
    }
    if (!loaded_)
        load();
    if (level < kLevelCount && PlanetPage::unlockedLevelNo <= level)
        PlanetPage::unlockedLevelNo = level + 1;
    int& best = PlanetPage::levelBestScores[static_cast<size_t>(level - 1)];
    best = std::max(best, std::max(score, 0));
    int& earned = PlanetPage::levelStars[static_cast<size_t>(level - 1)];
    earned = std::max(earned, std::clamp(stars, 0, kMaxStars));
}

bool ProgressStore::save() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    engine::UserDefault::Batch batch;
    batch.setString(kStarsKey, formatList(PlanetPage::levelStars, kLevelCount))
        .setString(kScoresKey, formatList(PlanetPage::levelBestScores, kLevelCount))
        .setInteger(kUnlockedKey, PlanetPage::unlockedLevelNo);
    store->commit(batch);
    return store->lastWriteSucceeded();
}

void ProgressStore::parseList(std::string_view text, LevelList& list, int low, int high) {
    size_t entry = 0;
    size_t start = 0;
    while (entry < list.size() && start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        list[entry++] = std::clamp(leadingInteger(text.substr(start, comma - start)), low, high);
        start = comma + 1;
        // A trailing comma ends the text with one more, empty, piece.
        if (comma + 1 == text.size() && entry < list.size())
            list[entry++] = std::clamp(0, low, high);
    }
}

std::string ProgressStore::formatList(std::span<const int> list, int count) {
    const size_t n = std::min(list.size(), static_cast<size_t>(std::max(count, 0)));
    std::string text;
    text.reserve(n * 4);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(list[i]);
    }
    return text;
}

int ProgressStore::planetOf(int level) {
    return std::clamp((level - 1) / kLevelsPerPlanet + 1, 1, kPlanetCount);
}

int ProgressStore::unlockedPlanetsFor(int unlockedLevel) {
    return unlockedLevel / kLevelsPerPlanet + (unlockedLevel % kLevelsPerPlanet != 0 ? 1 : 0);
}

int ProgressStore::pageForUnlockedCount(int unlockedCount) {
    constexpr int kPerPage = 20;
    if (unlockedCount <= 0)
        return 0;
    return unlockedCount % kPerPage != 0 ? unlockedCount / kPerPage : unlockedCount / kPerPage - 1;
}
