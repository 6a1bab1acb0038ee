// The save after a won level, on the real disk: the three progress keys as three durable
// writes (how each key would be stored on its own) against one batch, and loading the store.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "menus/PlanetPage.h"
#include "menus/ProgressStore.h"

namespace {

namespace fs = std::filesystem;

// A settings store in a new folder of the temporary directory, with a player half way through.
class BenchStore {
  public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "starpop-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(dir_);
        ProgressStore::reset();
        for (int i = 0; i < 180; ++i) {
            ProgressStore::recordWin(i + 1, 1000 + 37 * i, 1 + i % 3);
        }
        ProgressStore::save();
    }
    ~BenchStore() {
        engine::UserDefault::destroyInstance();
        ProgressStore::reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

  private:
    std::string dir_;
};

void BM_SaveAfterWinThreeWrites(benchmark::State& state) {
    BenchStore store;
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    int level = 1;
    for (auto _ : state) {
        ProgressStore::recordWin(level, 5000 + level, 3);
        level = level % 200 + 1;
        ud->setStringForKey(ProgressStore::kStarsKey,
                            ProgressStore::formatList(PlanetPage::levelStars, 360));
        ud->setStringForKey(ProgressStore::kScoresKey,
                            ProgressStore::formatList(PlanetPage::levelBestScores, 360));
        ud->setIntegerForKey(ProgressStore::kUnlockedKey, PlanetPage::unlockedLevelNo);
    }
}
BENCHMARK(BM_SaveAfterWinThreeWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveAfterWinOneBatch(benchmark::State& state) {
    BenchStore store;
    int level = 1;
    for (auto _ : state) {
        ProgressStore::recordWin(level, 5000 + level, 3);
        level = level % 200 + 1;
        benchmark::DoNotOptimize(ProgressStore::save());
    }
}
BENCHMARK(BM_SaveAfterWinOneBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// What every planet page does first: the three keys into the lists.
void BM_LoadProgress(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) {
        ProgressStore::load();
        benchmark::DoNotOptimize(PlanetPage::levelStars[10]);
    }
}
BENCHMARK(BM_LoadProgress)->Unit(benchmark::kMicrosecond);

}  // namespace
