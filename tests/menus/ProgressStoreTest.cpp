// The stored progress: the text format, damaged and out-of-range values, the save after a win,
// and a save that is never half done, even with the game killed in the middle of it.
#include "menus/ProgressStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/platform/UserDefault.h"
#include "menus/PlanetPage.h"
#include "menus/WinLoose.h"
#include "support/GameHarness.h"
#include "support/StagedChild.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;
using List = ProgressStore::LevelList;

// n numbers: `first`, then zeros.
std::string listText(const std::vector<int>& first) {
    List all{};
    std::copy(first.begin(), first.end(), all.begin());
    return ProgressStore::formatList(all, ProgressStore::kLevelCount);
}

List listOf(const std::vector<int>& first, int fill = 0) {
    List all;
    all.fill(fill);
    std::copy(first.begin(), first.end(), all.begin());
    return all;
}

// The store as a new process would see it.
UserDefault* reopened() {
    UserDefault::destroyInstance();
    return UserDefault::getInstance();
}

struct Stored {
    int unlocked;
    std::string stars;
    std::string scores;
    bool operator==(const Stored&) const = default;
};

Stored stored() {
    UserDefault* store = reopened();
    return {store->getIntegerForKey(ProgressStore::kUnlockedKey, -1),
            store->getStringForKey(ProgressStore::kStarsKey, "<none>"),
            store->getStringForKey(ProgressStore::kScoresKey, "<none>")};
}

void store(const Stored& s) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey(ProgressStore::kUnlockedKey, s.unlocked);
    ud->setStringForKey(ProgressStore::kStarsKey, s.stars);
    ud->setStringForKey(ProgressStore::kScoresKey, s.scores);
}

TEST(ProgressStoreText, StoredTextLoadsAsWrittenAndDamageNeverSpillsOver) {
    struct Case {
        const char* name;
        std::string text;
        List before;
        List expected;  // stars, clamped to 0-3
    };
    std::string many;
    for (int i = 0; i < 400; ++i)
        many += (i ? "," : "") + std::to_string(i % 4);
    List manyExpected;
    for (int i = 0; i < ProgressStore::kLevelCount; ++i)
        manyExpected[static_cast<size_t>(i)] = i % 4;
    const Case cases[] = {
        {"empty text leaves everything", "", listOf({}, 2), listOf({}, 2)},
        {"two numbers fill the first two only", "1,2", listOf({}, 3), listOf({1, 2}, 3)},
        {"a trailing comma is one more empty piece", "1,2,", listOf({}, 3), listOf({1, 2, 0}, 3)},
        {"spaces and a plus sign are read", " 3,\t+2, 1", listOf({}), listOf({3, 2, 1})},
        {"garbage and a number with a tail", "x,2x,,3", listOf({}, 1), listOf({0, 2, 0, 3}, 1)},
        {"more than 360 pieces: the rest is dropped", many, listOf({}), manyExpected},
        {"stars above 3 and below 0 are clamped", "7,-1,99999999999999,-99999999999", listOf({}),
         listOf({3, 0, 3, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List got = c.before;
        ProgressStore::parseList(c.text, got, 0, ProgressStore::kMaxStars);
        EXPECT_EQ(got, c.expected);
    }

    List scores = listOf({});
    ProgressStore::parseList("-5,123456789012,42", scores, 0, INT_MAX);
    EXPECT_EQ(scores, listOf({0, INT_MAX, 42})) << "scores are never negative";
}

TEST(ProgressStoreText, ListsAreWrittenAsDecimalNumbersJoinedByCommas) {
    const List stars = listOf({2, 0, 3});
    EXPECT_EQ(ProgressStore::formatList(stars, 0), "");
    EXPECT_EQ(ProgressStore::formatList(stars, 3), "2,0,3");
    const std::string all = WinLoose::starValueToString(stars, ProgressStore::kLevelCount);
    EXPECT_EQ(std::count(all.begin(), all.end(), ','), 359);
    EXPECT_EQ(all.rfind("2,0,3,0,", 0), 0u);
    EXPECT_EQ(all.substr(all.size() - 2), ",0");
    EXPECT_EQ(ProgressStore::formatList(stars, 100000).size(), all.size()) << "never past the end";
}

TEST(ProgressStoreText, PlanetsAndPagesOfTheUnlockedLevel) {
    struct Case {
        int unlocked;
        int planets;
        int planetOfUnlocked;
    };
    const Case cases[] = {{1, 1, 1},  {20, 1, 1},  {21, 1, 1},  {59, 1, 1}, {60, 1, 1},
                          {61, 2, 2}, {120, 2, 2}, {121, 3, 3}, {360, 6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked));
        EXPECT_EQ(ProgressStore::unlockedPlanetsFor(c.unlocked), c.planets);
        EXPECT_EQ(ProgressStore::planetOf(c.unlocked), c.planetOfUnlocked);
    }
    // Unlocked levels of one planet -> the page its last one is on.
    const std::pair<int, int> pages[] = {{0, 0},  {1, 0},  {20, 0}, {21, 1},
                                         {40, 1}, {41, 2}, {60, 2}};
    for (auto [count, page] : pages)
        EXPECT_EQ(ProgressStore::pageForUnlockedCount(count), page) << count << " unlocked";
}

class ProgressStoreTest : public ::testing::Test {
  protected:
    GameHarness harness_;
};

TEST_F(ProgressStoreTest, LoadingClampsWhatTheStoreHolds) {
    struct Case {
        const char* name;
        bool present;
        int unlocked;
        int expected;
    };
    const Case cases[] = {
        {"absent", false, 0, 1},      {"zero", true, 0, 1},
        {"negative", true, -5, 1},    {"in range", true, 42, 42},
        {"the last", true, 360, 360}, {"past the last", true, 361, 360},
        {"huge", true, INT_MAX, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefault* ud = UserDefault::getInstance();
        ud->deleteValueForKey(ProgressStore::kUnlockedKey);
        if (c.present)
            ud->setIntegerForKey(ProgressStore::kUnlockedKey, c.unlocked);
        ProgressStore::load();
        EXPECT_EQ(PlanetPage::unlockedLevelNo, c.expected);
    }
    UserDefault::getInstance()->setStringForKey(ProgressStore::kUnlockedKey, "lots");
    ProgressStore::load();
    EXPECT_EQ(PlanetPage::unlockedLevelNo, 1) << "text that is no number";
}

TEST_F(ProgressStoreTest, AWinKeepsTheBestOfEveryRecordAndUnlocksOnlyForward) {
    struct Step {
        const char* name;
        int level;
        int score;
        int stars;
        Stored after;
    };
    const Step steps[] = {
        {"first win of level 1", 1, 500, 3, {2, listText({3}), listText({500})}},
        {"level 1 again: fewer stars, more points", 1, 600, 1, {2, listText({3}), listText({600})}},
        {"level 2", 2, 100, 2, {3, listText({3, 2}), listText({600, 100})}},
        {"level 1 again: less of both", 1, 10, 0, {3, listText({3, 2}), listText({600, 100})}},
        {"stars beyond 3 count as 3", 3, 5, 9, {4, listText({3, 2, 3}), listText({600, 100, 5})}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ProgressStore::recordWin(s.level, s.score, s.stars);
        ASSERT_TRUE(ProgressStore::save());
        EXPECT_EQ(stored(), s.after);
    }

    // The last level unlocks nothing further; levels that do not exist change nothing.
    store({360, listText({}), listText({})});
    ProgressStore::load();
    ProgressStore::recordWin(360, 1, 1);
    ProgressStore::recordWin(0, 1, 1);
    ProgressStore::recordWin(361, 1, 1);
    ASSERT_TRUE(ProgressStore::save());
    EXPECT_EQ(stored().unlocked, 360);
    EXPECT_EQ(PlanetPage::levelStars[359], 1);
    EXPECT_EQ(stored().stars.substr(stored().stars.size() - 4), ",0,1");
}

// A level opened from the command line is won before any planet page has loaded the store:
// the save must build on what is stored, not on the empty lists of program start.
TEST_F(ProgressStoreTest, AWinBeforeAnyPageLoadedTheStoreKeepsWhatWasStored) {
    store({30, listText({3, 3, 2, 0, 1}), listText({900, 800, 700, 0, 100})});
    ASSERT_FALSE(ProgressStore::loaded());
    ProgressStore::recordWin(4, 250, 2);
    ASSERT_TRUE(ProgressStore::save());
    EXPECT_EQ(stored(),
              (Stored{30, listText({3, 3, 2, 2, 1}), listText({900, 800, 700, 250, 100})}));
}

// The results page of a win, built in a child process that is killed at a random moment: the
// store then holds the three values from before the win or the three from after it, never a
// mix, and a save that returned is on disk.
// The settings in a folder of memory when there is one: a kill tests the rename, not the disk,
// and a thousand flushes to a real disk take most of a minute.
class KilledWinTest : public ::testing::Test {
  protected:
    static std::string memoryFolder() {
        std::error_code ec;
        const fs::path shm = "/dev/shm";
        const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
        std::string pattern = (base / "starpop-kill-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }
    void SetUp() override { ASSERT_FALSE(folder_.empty()); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    GameHarness::Options options() const {
        GameHarness::Options o;
        o.dataDir = folder_;
        return o;
    }
    std::string folder_ = memoryFolder();
    GameHarness harness_{options()};
};

TEST_F(KilledWinTest, AWinKilledAtAnyMomentLeavesTheOldOrTheNewProgress) {
    constexpr int kWins = 1000;
    struct Win {
        int level;
        int score;
        int stars;
    };
    // The expected store after a win, worked out here, apart from the game's code.
    struct Model {
        int unlocked = 1;
        List stars{};
        List scores{};
        Stored text() const {
            return {unlocked, ProgressStore::formatList(stars, 360),
                    ProgressStore::formatList(scores, 360)};
        }
        Model after(const Win& w) const {
            Model m = *this;
            const auto i = static_cast<size_t>(w.level - 1);
            if (w.level < 360 && m.unlocked <= w.level)
                m.unlocked = w.level + 1;
            m.stars[i] = std::max(m.stars[i], w.stars);
            m.scores[i] = std::max(m.scores[i], w.score);
            return m;
        }
    };

    // Textures and fonts of the results page come into the caches once, here, so that the
    // children's time goes to the save.
    harness_.runScene(WinLoose::createScene(1, 0, WinLoose::kLost, 0));
    harness_.runScene(WinLoose::createScene(1, 0, WinLoose::kWon, 0));
    harness_.step();
    // A child forked while the audio thread holds the mixer's lock would wait for it for ever:
    // no audio thread runs at a fork.
    engine::AudioEngine::destroyInstance();

    // A win in a child of its own: a new run of the game with nothing in memory but what the
    // store holds, building the results page of the win, which saves it.
    auto winner = [](const Win& w) {
        return std::make_unique<StagedChild>(
            [] {
                // The results page plays its sound into no device: opening one would cost
                // more than the win itself. Its log line is not wanted a thousand times.
                setenv("SDL_AUDIODRIVER", "starpop-none", 1);
                engine::setLogSink([](engine::LogLevel, const char*, void*) {}, nullptr);
                UserDefault::destroyInstance();
                ProgressStore::reset();
                ProgressStore::load();
            },
            [w] { return bool(WinLoose::createScene(w.level, w.score, WinLoose::kWon, w.stars)); });
    };

    std::mt19937 rng(2026);
    auto randomWin = [&rng] {
        std::uniform_int_distribution<int> level(1, 360), score(0, 99999), stars(0, 3);
        return Win{level(rng), score(rng), stars(rng)};
    };

    // How long the results page of a win takes to build and save, so that kills land before,
    // inside and after the save.
    std::vector<double> durations;
    for (int i = 0; i < 7; ++i) {
        const auto child = winner(randomWin());
        ASSERT_TRUE(child->running());
        const StagedChild::Stage first = child->next();
        const auto start = std::chrono::steady_clock::now();
        const StagedChild::Stage second =
            first == StagedChild::kStarted ? child->next() : StagedChild::kNone;
        durations.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        ASSERT_EQ(first, StagedChild::kStarted);
        ASSERT_EQ(second, StagedChild::kDone) << "the child did not finish its win";
    }
    std::sort(durations.begin(), durations.end());
    const double typical = durations[durations.size() / 2];

    // Every trial starts from a store known here.
    Model old;
    UserDefault::destroyInstance();
    store(old.text());
    std::uniform_int_distribution<int> delayUs(0, static_cast<int>(typical * 1.5) + 1);
    int killedMidWin = 0;
    int saved = 0;
    for (int trial = 1; trial <= kWins; ++trial) {
        SCOPED_TRACE("win " + std::to_string(trial));
        const Win w = randomWin();
        const Model next = old.after(w);
        const auto child = winner(w);
        ASSERT_TRUE(child->running());
        const StagedChild::Stage started = child->next();
        if (started == StagedChild::kStarted)
            usleep(static_cast<useconds_t>(delayUs(rng)));
        const StagedChild::Stage stage = child->kill();
        ASSERT_EQ(started, StagedChild::kStarted);

        const Stored got = stored();
        const bool isOld = got == old.text();
        const bool isNew = got == next.text();
        ASSERT_TRUE(isOld || isNew) << "level " << w.level << ": unlocked " << got.unlocked;
        if (stage == StagedChild::kDone) {
            ASSERT_TRUE(isNew) << "a save that returned must be on disk";
        }
        killedMidWin += stage == StagedChild::kStarted;
        if (isNew && !isOld) {
            old = next;
            ++saved;
        }
    }
    UserDefault::destroyInstance();
    RecordProperty("killed_mid_win", killedMidWin);
    RecordProperty("saved", saved);
    // The test shows something only if kills landed both inside wins and after saves.
    EXPECT_GT(killedMidWin, kWins / 10) << "a win takes about " << typical << " us";
    EXPECT_GT(saved, kWins / 10);
}

}  // namespace
