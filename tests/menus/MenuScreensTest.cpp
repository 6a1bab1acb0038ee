// The menu screens, each run headless with the real assets over a store prepared for it: what
// they show, where taps and the back key lead, and through which transition.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/Loading.h"
#include "app/ScreenFlow.h"
#include "board/Level.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TransitionFade.h"
#include "engine/ui/TransitionMoveInL.h"
#include "engine/ui/TransitionMoveInR.h"
#include "gameplay/ScrollLevel.h"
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
using engine::UserDefault;

// Host calls on the desktop are debug lines naming the method.
class HostCallLog {
  public:
    HostCallLog() {
        engine::setLogSink(
            [](engine::LogLevel, const char* line, void* self) {
                static_cast<HostCallLog*>(self)->lines_.emplace_back(line);
            },
            this);
    }
    ~HostCallLog() { engine::setLogSink(nullptr, nullptr); }
    int calls(const std::string& method) const {
        int n = 0;
        for (const std::string& l : lines_)
            n += l.find("host call") != std::string::npos &&
                 l.find("." + method + "()") != std::string::npos;
        return n;
    }

  private:
    std::vector<std::string> lines_;
};

std::string starsText(const std::vector<int>& first) {
    ProgressStore::LevelList all{};
    std::copy(first.begin(), first.end(), all.begin());
    return ProgressStore::formatList(all, ProgressStore::kLevelCount);
}

class MenuScreensTest : public ::testing::Test {
  protected:
    void SetUp() override { start(); }
    void TearDown() override {
        h_.reset();
        engine::AudioEngine::destroyInstance();
        MainPage::soundManager = SoundManager{};
    }
    // A fresh game world over an empty store, loaded by the real loading screen and resting
    // on the main page.
    void start(engine::Size frame = {1080, 1920}) {
        h_.reset();
        GameHarness::Options o;
        o.frameSize = frame;
        h_ = std::make_unique<GameHarness>(o);
        engine::AudioEngine::destroyInstance();
        engine::AudioEngine::getInstance()->setRecording(true);
        MainPage::soundManager = SoundManager{};
        h_->runScene(Loading::createScene());
        ASSERT_TRUE(menus().waitFor(MainPage::kLayerName));
    }
    void storeProgress(int unlocked, const std::string& stars = "",
                       const std::string& scores = "") {
        UserDefault* ud = UserDefault::getInstance();
        ud->setIntegerForKey(ProgressStore::kUnlockedKey, unlocked);
        ud->setStringForKey(ProgressStore::kStarsKey, stars);
        ud->setStringForKey(ProgressStore::kScoresKey, scores);
    }
    // Runs `scene` and steps until it has settled.
    void show(engine::RefPtr<engine::Scene> scene) {
        h_->runScene(std::move(scene));
        h_->step(2);
    }
    MenuDriver menus() { return MenuDriver(*h_); }
    template <typename T>
    T* transitionTo(std::string_view layerName) {
        auto* t = dynamic_cast<T*>(h_->scene());
        if (!t || !t->getInScene() || !t->getInScene()->getChildByName(layerName))
            return nullptr;
        return t;
    }

    std::unique_ptr<GameHarness> h_;
};

TEST_F(MenuScreensTest, ThePlanetPageOpensOnTheNewestUnlockedPlanetAndMarksThoseBefore) {
    struct Case {
        int unlocked;
        int page;
    };
    const Case cases[] = {{1, 0}, {20, 0}, {21, 0}, {60, 0}, {61, 1}, {121, 2}, {360, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked));
        storeProgress(c.unlocked);
        show(PlanetPage::createScene());
        EXPECT_EQ(PlanetPage::unlockedLevelNo, c.unlocked) << "the page loads the store";
        auto* pages = h_->find<engine::PageView>(PlanetPage::kPageViewName);
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->getPageCount(), 6);
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page);
        for (int i = 0; i < 6; ++i) {
            auto* planet = h_->find<engine::Button>(PlanetPage::planetButtonName(i));
            ASSERT_NE(planet, nullptr);
            const bool badge =
                planet->getChildByName("res/planet" + std::to_string(i + 1) + ".png") != nullptr;
            EXPECT_EQ(badge, i < c.page) << "planet " << i + 1;
        }
    }
}

TEST_F(MenuScreensTest, AnUnlockedPlanetLeadsToItsLevelsALockedOneSaysSoForTwoSeconds) {
    storeProgress(61);
    show(PlanetPage::createScene());
    auto* pages = h_->find<engine::PageView>(PlanetPage::kPageViewName);
    auto* page = dynamic_cast<PlanetPage*>(h_->findNode(PlanetPage::kLayerName));
    ASSERT_TRUE(pages && page);

    // Planet 3 is locked: each tap shows its own message, gone 2 s after its tap.
    pages->setCurrentPageIndex(2);
    h_->step();
    auto messages = [&] { return h_->findNodes(PlanetPage::kLockedMessageName).size(); };
    ASSERT_TRUE(menus().tapNamed(PlanetPage::planetButtonName(2)));
    h_->step(10);
    ASSERT_TRUE(menus().tapNamed(PlanetPage::planetButtonName(2)));
    EXPECT_EQ(messages(), 2u);
    EXPECT_EQ(PlanetPage::currentPlanetNumber, 3) << "a locked planet is still the last tapped";
    h_->stepSeconds(2.f - 11 * GameHarness::kFrameSeconds);
    EXPECT_EQ(messages(), 1u) << "the first is gone 2 s after its tap";
    h_->step(12);
    EXPECT_EQ(messages(), 0u);
    EXPECT_EQ(h_->findNode(PlanetPage::kLayerName), page) << "and the page stays";

    // Planet 2 holds level 61: a 1 s fade to its level page.
    pages->setCurrentPageIndex(1);
    h_->step();
    ASSERT_TRUE(menus().tapNamed(PlanetPage::planetButtonName(1)));
    auto* fade = transitionTo<engine::TransitionFade>(LevelPage::kLayerName);
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.f);
    ASSERT_TRUE(menus().waitFor(LevelPage::kLayerName));
    EXPECT_EQ(menus().settledAs<LevelPage>(LevelPage::kLayerName)->planet(), 2);

    // Back: the planet page again, and back from there the main page, both 1 s fades.
    menus().back();
    ASSERT_NE(transitionTo<engine::TransitionFade>(PlanetPage::kLayerName), nullptr);
    ASSERT_TRUE(menus().waitFor(PlanetPage::kLayerName));
    menus().back();
    fade = transitionTo<engine::TransitionFade>(MainPage::kLayerName);
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.f);
}

TEST_F(MenuScreensTest, TheLevelPageShowsItsPlanetsLevelsAndOpensOnTheHighestUnlocked) {
    struct Case {
        const char* name;
        int unlocked;
        int planet;
        int page;
        int firstLevel;
        int lastUnlockedShown;  // the highest level of the planet with a number, 0 for none
    };
    const Case cases[] = {
        {"first start", 1, 1, 0, 1, 1},
        {"a whole first page", 20, 1, 0, 1, 20},
        {"one onto the second page", 21, 1, 1, 1, 21},
        {"the whole planet", 60, 1, 2, 1, 60},
        {"planet 1 after 61", 61, 1, 2, 1, 60},
        {"planet 2 after 61", 61, 2, 0, 61, 61},
        {"planet 3 not reached", 61, 3, 0, 121, 0},
        {"everything", 360, 6, 2, 301, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeProgress(c.unlocked, starsText({3, 0, 2}));
        ProgressStore::load();
        PlanetPage::currentPlanetNumber = c.planet;
        show(LevelPage::createScene());
        auto* page = dynamic_cast<LevelPage*>(h_->findNode(LevelPage::kLayerName));
        ASSERT_NE(page, nullptr);
        auto* pages = h_->find<engine::PageView>(LevelPage::kPageViewName);
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->getPageCount(), 3);
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page);
        EXPECT_EQ(page->buttonForLevel(c.firstLevel - 1), nullptr);
        EXPECT_EQ(page->buttonForLevel(c.firstLevel + 60), nullptr);
        for (int n = c.firstLevel; n < c.firstLevel + 60; ++n) {
            engine::Button* b = page->buttonForLevel(n);
            ASSERT_NE(b, nullptr) << n;
            const bool unlocked = n <= c.lastUnlockedShown;
            EXPECT_EQ(b->getNormalImage(), unlocked ? "unlocked.png" : "locked.png") << n;
            auto* number = b->getChildByName<engine::Label>(LevelPage::kNumberName);
            ASSERT_EQ(number != nullptr, unlocked) << n;
            if (number) {
                EXPECT_EQ(number->getString(), std::to_string(n));
            }
            EXPECT_EQ(b->getName(), "button " + std::to_string((n - 1) % 4));
        }
        if (c.planet == 1) {
            EXPECT_NE(page->buttonForLevel(1)->getChildByName("star3.png"), nullptr);
            EXPECT_EQ(page->buttonForLevel(2)->getChildByName("star1.png"), nullptr);
            const bool third = c.unlocked >= 3;
            EXPECT_EQ(page->buttonForLevel(3)->getChildByName("star2.png") != nullptr, third)
                << "stars only on an unlocked level";
        }
    }
}

TEST_F(MenuScreensTest, ALevelButtonOpensTheIntroOnlyWhenUnlockedAndBackHidesTheAdvert) {
    storeProgress(2);
    ProgressStore::load();
    PlanetPage::currentPlanetNumber = 1;
    show(LevelPage::createScene());
    auto* page = dynamic_cast<LevelPage*>(h_->findNode(LevelPage::kLayerName));
    ASSERT_NE(page, nullptr);
    menus().tap(page->buttonForLevel(3));
    h_->step(30);
    EXPECT_EQ(h_->findNode(LevelPage::kLayerName), page) << "a locked level does nothing";

    menus().tap(page->buttonForLevel(2));
    auto* in = transitionTo<engine::TransitionMoveInL>(GameOverPage::kLayerName);
    ASSERT_NE(in, nullptr) << "the intro moves in from the left";
    EXPECT_FLOAT_EQ(in->getDuration(), 0.2f);
    ASSERT_TRUE(menus().waitFor(GameOverPage::kLayerName));
    EXPECT_EQ(GameOverPage::levelNumber, 2);

    show(LevelPage::createScene());
    HostCallLog host;
    menus().back();
    EXPECT_NE(transitionTo<engine::TransitionFade>(PlanetPage::kLayerName), nullptr);
    EXPECT_EQ(host.calls("hideAd"), 1);
}

TEST_F(MenuScreensTest, TheIntroPanelShowsTheGoalAndPlayStartsTheBoardOfTheLevelsType) {
    // A rotating level among the game's own, where the asset search finds it.
    const fs::path extra = fs::path(h_->dataDir()) / "extra";
    fs::create_directories(extra / "levelData");
    fs::copy_file(fs::path(STARPOP_TEST_FIXTURE_DIR) / "levels/rotating_anchor.json",
                  extra / "levelData/levelData400.json");
    engine::FileUtils::getInstance()->addSearchPath(extra.string());

    struct Case {
        const char* name;
        int level;
        const char* goal;  // null: no goal, a message instead
        bool atomIcon;
        bool kitty;
        bool playable;
    };
    const bool rotating = ScreenFlow::hasBoardFor(Level::ROTATING);
    const Case cases[] = {
        {"clear the top", 1, "Clear The Top", true, false, true},
        {"free the kitty", 3, "free the kitty", false, true, true},
        {"two digits", 12, "Clear The Top", true, false, true},
        {"a rotating board", 400, rotating ? " " : nullptr, false, true, rotating},
        {"no level file", 361, nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(GameOverPage::createScene(c.level, 0));
        auto* intro = dynamic_cast<GameOverPage*>(h_->findNode(GameOverPage::kLayerName));
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->playable(), c.playable);
        EXPECT_EQ(h_->findNode(GameOverPage::kPlayName) != nullptr, c.playable);
        auto* number = h_->find<engine::Label>(GameOverPage::kNumberName);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getString(), std::to_string(c.level));
        auto* goal = h_->find<engine::Label>(GameOverPage::kGoalName);
        if (c.goal) {
            ASSERT_NE(goal, nullptr);
            EXPECT_EQ(goal->getString(), c.goal);
        } else {
            EXPECT_NE(h_->findNode(GameOverPage::kMessageName), nullptr) << "says why";
        }
        engine::Node* icon = h_->findNode(GameOverPage::kGoalIconName);
        EXPECT_EQ(icon != nullptr, c.atomIcon || c.kitty);
        EXPECT_EQ(dynamic_cast<engine::SkeletonAnimation*>(icon) != nullptr, c.kitty);
    }

    // Play on level 1: a 0.5 s fade into a clear-the-top scroll level with the panel's number.
    show(GameOverPage::createScene(1, 0));
    ASSERT_TRUE(menus().tapNamed(GameOverPage::kPlayName));
    auto* fade = transitionTo<engine::TransitionFade>("scrollLayer");
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    h_->stepSeconds(0.6f);
    auto* level = h_->find<ScrollLevel>("scrollLayer");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelNumber, 1);
    ASSERT_NE(level->level(), nullptr);
    EXPECT_EQ(level->level()->gameType, Level::CLEAR_TOP);

    // Back in a level: the level page, storing nothing.
    const std::string before = UserDefault::getInstance()->getStringForKey("StarValues", "-");
    menus().back();
    ASSERT_TRUE(menus().waitFor(LevelPage::kLayerName));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("StarValues", "-"), before);
}

TEST_F(MenuScreensTest, TheIntroPanelsKeysRestartTheMusicWhenOnAndBackLeads) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        MainPage::soundManager.musicOn = musicOn;
        show(GameOverPage::createScene(1, 0));
        auto* intro = h_->findNode(GameOverPage::kLayerName);
        engine::AudioEngine::getInstance()->clearRecordedRequests();
        h_->pressKey(engine::KeyCode::Space);
        h_->step();
        int played = 0;
        for (const auto& r : engine::AudioEngine::getInstance()->getRecordedRequests())
            played += r.kind == engine::AudioRequest::Kind::PlayMusic;
        EXPECT_EQ(played, musicOn ? 1 : 0);
        EXPECT_EQ(h_->findNode(GameOverPage::kLayerName), intro) << "any other key stays";
        menus().back();
        auto* fade = transitionTo<engine::TransitionFade>(LevelPage::kLayerName);
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), 1.f);
        ASSERT_TRUE(menus().waitFor(LevelPage::kLayerName));
    }
}

TEST_F(MenuScreensTest, TheResultsPageStoresAWinShowsTheBestStarsAndLeadsOn) {
    struct Case {
        const char* name;
        int unlockedBefore;
        std::vector<int> starsBefore;
        int level;
        int score;
        int state;
        int stars;
        int unlockedAfter;
        int starsShown;
        const char* button;
        const char* leadsTo;
        bool advert;
    };
    const Case cases[] = {
        {"winning level 59 opens the level page",
         59,
         {},
         59,
         800,
         WinLoose::kWon,
         2,
         60,
         2,
         WinLoose::kNextName,
         LevelPage::kLayerName,
         false},
        {"winning level 60 opens a new planet",
         60,
         {},
         60,
         800,
         WinLoose::kWon,
         1,
         61,
         1,
         WinLoose::kNextName,
         PlanetPage::kLayerName,
         true},
        {"an old level replayed with fewer stars",
         10,
         {3, 3},
         2,
         900,
         WinLoose::kWon,
         1,
         10,
         3,
         WinLoose::kNextName,
         LevelPage::kLayerName,
         true},
        {"an old level when the unlocked one opened a planet",
         61,
         {},
         3,
         5,
         WinLoose::kWon,
         1,
         61,
         1,
         WinLoose::kNextName,
         PlanetPage::kLayerName,
         false},
        {"a loss keeps the stars of an earlier win: reload",
         9,
         {0, 0, 0, 0, 0, 0, 3},
         7,
         40,
         WinLoose::kLost,
         0,
         9,
         3,
         WinLoose::kReloadName,
         LevelPage::kLayerName,
         false},
        {"a loss: home",
         9,
         {},
         8,
         40,
         WinLoose::kLost,
         2,
         9,
         0,
         WinLoose::kHomeName,
         PlanetPage::kLayerName,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeProgress(c.unlockedBefore, starsText(c.starsBefore), starsText({}));
        ProgressStore::load();
        const std::string fileBefore = engine::FileUtils::getInstance()->getStringFromFile(
            UserDefault::getInstance()->getFilePath());
        engine::AudioEngine::getInstance()->clearRecordedRequests();
        show(WinLoose::createScene(c.level, c.score, c.state, c.stars));

        const bool won = c.state == WinLoose::kWon;
        EXPECT_NE(h_->findNode(won ? "completed" : "failed"), nullptr);
        EXPECT_EQ(h_->find<engine::Label>("score")->getString(), std::to_string(c.score));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(h_->findNode("Panel/starblank" + std::to_string(i) + ".png"), nullptr);
            EXPECT_EQ(h_->findNode("Panel/star" + std::to_string(i) + ".png") != nullptr,
                      i < c.starsShown)
                << "star " << i;
        }
        EXPECT_EQ(h_->findNode(WinLoose::kNextName) != nullptr, won);
        EXPECT_EQ(h_->findNode(WinLoose::kHomeName) != nullptr, !won);
        EXPECT_EQ(h_->findNode(WinLoose::kReloadName) != nullptr, !won);
        int sound = 0;
        for (const auto& r : engine::AudioEngine::getInstance()->getRecordedRequests())
            if (r.kind == engine::AudioRequest::Kind::PlayEffect)
                sound = r.file == SoundManager::fileForSound(4) ? 4 : 5;
        EXPECT_EQ(sound, won ? 4 : 5);

        UserDefault* reopened = (UserDefault::destroyInstance(), UserDefault::getInstance());
        EXPECT_EQ(reopened->getIntegerForKey(ProgressStore::kUnlockedKey), c.unlockedAfter);
        if (won) {
            const ProgressStore::LevelList& stars = PlanetPage::levelStars;
            EXPECT_EQ(reopened->getStringForKey(ProgressStore::kStarsKey),
                      ProgressStore::formatList(stars, 360));
        } else {
            EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(reopened->getFilePath()),
                      fileBefore)
                << "a loss stores nothing";
        }

        engine::Scene* results = h_->scene();
        menus().back();
        h_->step(20);
        EXPECT_EQ(h_->scene(), results) << "Back does nothing here";

        HostCallLog host;
        ASSERT_TRUE(menus().tapNamed(c.button));
        auto* in = dynamic_cast<engine::TransitionMoveInR*>(h_->scene());
        ASSERT_NE(in, nullptr) << "the next screen moves in from the right";
        EXPECT_FLOAT_EQ(in->getDuration(), 0.2f);
        EXPECT_TRUE(menus().waitFor(c.leadsTo));
        EXPECT_EQ(host.calls("fullPageAd"), c.advert ? 1 : 0);
    }
}

}  // namespace
