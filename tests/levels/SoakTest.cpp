// Long runs for scripts/soak, not for CI: a thousand bot-played levels in one process with the
// heap measured every hundred, and a thousand scene replacements with the live engine objects
// counted before and after. Run with --gtest_also_run_disabled_tests --gtest_filter='Soak.*';
// STARPOP_SOAK_RUNS and STARPOP_SOAK_REPLACEMENTS change the counts (default 1000 each).

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/GameOptions.h"
#include "app/ReplaySession.h"
#include "app/ScreenFlow.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "bot/LevelBot.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "gameplay/HelloWorld.h"
#include "menus/MainPage.h"
#include "menus/WinLoose.h"
#include "support/GameHarness.h"

namespace {

constexpr int kHandMadeLevels = 12;
constexpr uint64_t kFrameBudget = 60 * 60 * 6;

int countFromEnv(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// Bytes the allocator has handed out and not had back: leaks show here long before the
// resident size moves.
double heapKiB() {
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

double residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4.0;
}

// The game started as `starpop --headless --seed S` would, on to the main page.
void launch(GameHarness& harness, uint64_t seed) {
    GameOptions options;
    const auto parsed =
        options.parseArguments({"--headless", "--seed", std::to_string(seed), "--assets",
                                STARPOP_TEST_ASSET_DIR, "--data", harness.dataDir()});
    ASSERT_TRUE(parsed.run) << parsed.error;
    options.apply();
    harness.launchGame();
    harness.step(240);
}

class Soak : public ::testing::Test {
  protected:
    void TearDown() override {
        ReplaySession::stop();
        LevelReadFromJson::clear();
        Bubble::resetStaticElements();
    }
};

TEST_F(Soak, DISABLED_ThousandBotLevelRunsInOneProcess) {
    const int runs = countFromEnv("STARPOP_SOAK_RUNS", 1000);
    GameHarness harness;
    launch(harness, 4242);
    double heapAt100 = 0, rssAt100 = 0;
    int decided = 0, won = 0, stuck = 0;
    std::printf("soak: %d bot level runs\n", runs);
    for (int run = 1; run <= runs; ++run) {
        const int level = 1 + (run - 1) % kHandMadeLevels;
        harness.director()->replaceScene(ScreenFlow::createLevelScene(level));
        harness.step(2);
        const LevelBot::Outcome out =
            LevelBot::play(harness, kFrameBudget, 30, "", 8 + (run / kHandMadeLevels) % 9);
        if (out.decided) {
            ++decided;
            won += out.won;
        } else {
            // The bot can get stuck on a board (its touch keeps swapping instead of firing);
            // that is the bot's limit, as long as the game still takes a shot.
            ++stuck;
            const HelloWorld* layer = LevelBot::levelOnScreen(harness);
            EXPECT_TRUE(layer && layer->canFire()) << "run " << run << ": no shot is taken";
            if (layer)
                std::printf(
                    "soak: run %d, level %d: the bot stuck after %d touches, %d moves "
                    "left, target %d of %d\n",
                    run, level, out.shots, layer->level()->moves, layer->targetCount,
                    layer->level()->levelTarget);
        }
        if (run % 100 == 0 || run == runs) {
            const double heap = heapKiB(), rss = residentKiB();
            if (run == 100) {
                heapAt100 = heap;
                rssAt100 = rss;
            }
            std::printf("soak: run %4d: heap in use %.0f KiB, resident %.0f KiB\n", run, heap, rss);
        }
    }
    if (runs >= 200) {
        const double per100 = 100.0 / (runs - 100);
        std::printf(
            "soak: %d decided (%d won), %d where the bot stuck; growth per 100 runs after the "
            "first 100: heap %.1f KiB, resident %.1f KiB\n",
            decided, won, stuck, (heapKiB() - heapAt100) * per100,
            (residentKiB() - rssAt100) * per100);
        // A leak of a board a level would show as megabytes here.
        EXPECT_LT((heapKiB() - heapAt100) * per100, 1024.0);
    }
}

TEST_F(Soak, DISABLED_SceneReplacementsLeakNoEngineObject) {
    const int replacements = countFromEnv("STARPOP_SOAK_REPLACEMENTS", 1000);
    GameHarness harness;
    launch(harness, 99);
    // Every kind of screen once, so the caches hold what they will hold.
    auto screen = [](int i) -> engine::RefPtr<engine::Scene> {
        switch (i % 4) {
            case 0:
                return MainPage::createScene();
            case 1:
                return WinLoose::createScene(1 + i % kHandMadeLevels, 1000 * i, i % 2, i % 4);
            default:
                return ScreenFlow::createLevelScene(1 + i % kHandMadeLevels);
        }
    };
    auto replace = [&](engine::RefPtr<engine::Scene> scene, int frames) {
        harness.director()->replaceScene(scene);
        harness.step(frames);
    };
    for (int i = 0; i < 4 * kHandMadeLevels; ++i)
        replace(screen(i), 3);
    replace(engine::Scene::create(), 10);
    const int64_t before = engine::Ref::liveObjectCount();

    for (int i = 0; i < replacements; ++i)
        replace(screen(i), 3);
    replace(engine::Scene::create(), 10);
    const int64_t after = engine::Ref::liveObjectCount();
    std::printf("soak: %d scene replacements: %lld live engine objects before, %lld after\n",
                replacements, static_cast<long long>(before), static_cast<long long>(after));
    EXPECT_EQ(after, before) << "engine objects leaked";
}

}  // namespace
