// The loop a player lives in, driven through the real game from start-up with taps and the back
// key: main page, planet, level page, intro panel, a level the bot wins, the results, and back
// out to the end of the app; then a second start over the same data folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bot/LevelBot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "gameplay/HelloWorld.h"
#include "menus/GameOverPage.h"
#include "menus/LevelPage.h"
#include "menus/MainPage.h"
#include "menus/PlanetPage.h"
#include "menus/ProgressStore.h"
#include "menus/WinLoose.h"
#include "support/GameHarness.h"
#include "support/MenuDriver.h"

namespace {

namespace fs = std::filesystem;

bool showsNumber(engine::Button* button) {
    return button && button->getChildByName(LevelPage::kNumberName) != nullptr;
}

// What the level page of planet 1 shows for a level: unlocked with its number, and its stars.
struct LevelShown {
    bool unlocked = false;
    std::string starsImage;
};

LevelShown levelShown(const LevelPage& page, int level) {
    LevelShown shown;
    engine::Button* button = page.buttonForLevel(level);
    if (!button)
        return shown;
    shown.unlocked = showsNumber(button);
    for (const char* image : {"star1.png", "star2.png", "star3.png"})
        if (button->getChildByName(image))
            shown.starsImage = image;
    return shown;
}

class WholeLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "starpop-loop-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dataDir_); }
    GameHarness::Options options() const {
        GameHarness::Options o;
        o.dataDir = dataDir_;
        return o;
    }
    std::string dataDir_;
};

TEST_F(WholeLoopTest, FromAnEmptyDataFolderThroughAWonLevelAndBackOutThenAgainAfterARestart) {
    int starsWon = 0;
    {
        GameHarness h(options());
        MenuDriver menus(h);
        h.launchGame();
        ASSERT_TRUE(menus.mainPageToIntro(1));
        auto* intro = menus.settledAs<GameOverPage>(GameOverPage::kLayerName);
        ASSERT_TRUE(intro->playable());
        ASSERT_TRUE(menus.tapNamed(GameOverPage::kPlayName));

        const int shownBefore = WinLoose::resultsShown;
        const LevelBot::Outcome out = LevelBot::play(h, 60 * 60 * 4);
        ASSERT_TRUE(out.decided);
        ASSERT_TRUE(out.won) << "the bot should win level 1 (score " << out.score << ")";
        ASSERT_TRUE(menus.waitFor(WinLoose::kLayerName));
        EXPECT_EQ(WinLoose::resultsShown, shownBefore + 1);
        EXPECT_EQ(WinLoose::levelNumber, 1);
        starsWon = WinLoose::currentlevelStar;
        EXPECT_GE(starsWon, 1) << "a win earns at least one star";
        EXPECT_EQ(h.findNode(WinLoose::kHomeName), nullptr) << "a win offers only Next";

        ASSERT_TRUE(menus.tapNamed(WinLoose::kNextName));
        ASSERT_TRUE(menus.waitFor(LevelPage::kLayerName)) << "Next after level 1: the level page";
        auto* page = menus.settledAs<LevelPage>(LevelPage::kLayerName);
        EXPECT_EQ(page->planet(), 1);
        const LevelShown one = levelShown(*page, 1);
        EXPECT_TRUE(one.unlocked);
        EXPECT_EQ(one.starsImage, "star" + std::to_string(starsWon) + ".png");
        EXPECT_TRUE(levelShown(*page, 2).unlocked) << "level 2 is open now";
        EXPECT_FALSE(levelShown(*page, 3).unlocked);

        menus.back();
        ASSERT_TRUE(menus.waitFor(PlanetPage::kLayerName));
        menus.back();
        ASSERT_TRUE(menus.waitFor(MainPage::kLayerName));
        EXPECT_FALSE(h.director()->isEnding());
        menus.back();
        EXPECT_TRUE(h.director()->isEnding()) << "Back on the main page ends the app";
    }

    // A new process: nothing in memory, only what the first run stored.
    GameHarness h(options());
    MenuDriver menus(h);
    h.launchGame();
    ASSERT_TRUE(menus.waitFor(MainPage::kLayerName));
    ASSERT_TRUE(menus.tapNamed(MainPage::kPlayName));
    ASSERT_TRUE(menus.waitFor(PlanetPage::kLayerName));
    EXPECT_EQ(PlanetPage::unlockedLevelNo, 2);
    ASSERT_TRUE(menus.tapNamed(PlanetPage::planetButtonName(0)));
    ASSERT_TRUE(menus.waitFor(LevelPage::kLayerName));
    auto* page = menus.settledAs<LevelPage>(LevelPage::kLayerName);
    EXPECT_EQ(levelShown(*page, 1).starsImage, "star" + std::to_string(starsWon) + ".png");
    EXPECT_TRUE(levelShown(*page, 2).unlocked);
    EXPECT_FALSE(levelShown(*page, 3).unlocked);
}

}  // namespace
