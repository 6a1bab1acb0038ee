// The real loading screen, run headless with the generated assets: what it shows, when it
// loads, what ends up in the engine's caches and the audio engine's record, and the fade to
// the main page.
#include "app/Loading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/GameOptions.h"
#include "app/ScreenFlow.h"
#include "app/SoundManager.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/KeyCode.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/TransitionFade.h"
#include "engine/ui/TransitionPageTurn.h"
#include "gameplay/HelloWorld.h"
#include "menus/GameOverPage.h"
#include "menus/MainPage.h"
#include "menus/PlanetPage.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

bool haveAssets() {
    return std::filesystem::exists(std::filesystem::path(STARPOP_TEST_ASSET_DIR) /
                                   Loading::kAnimationFile);
}

// A harness with the audio engine recording, and the sound settings put back afterwards
// (they are process-wide, as in the game).
class LoadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!haveAssets())
            GTEST_SKIP() << "no generated assets in " << STARPOP_TEST_ASSET_DIR;
        AudioEngine::destroyInstance();
        AudioEngine::getInstance()->setRecording(true);
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        MainPage::soundManager = SoundManager{};
    }
    static std::vector<AudioRequest> requests() {
        return AudioEngine::getInstance()->getRecordedRequests();
    }
    static bool onMainPage(GameHarness& h) {
        Scene* s = h.scene();
        return s && !s->isTransition() && s->getChildByName(MainPage::kLayerName);
    }
    // Steps until the main page runs on its own; false after `limit` frames.
    static bool stepToMainPage(GameHarness& h, int limit) {
        for (int i = 0; i < limit && !onMainPage(h); ++i)
            h.step();
        return onMainPage(h);
    }
};

TEST_F(LoadingTest, ShowsTheSkyAndTheIconThenLoadsOnceAndFadesToTheMainPage) {
    GameHarness h;
    h.runScene(Loading::createScene());
    Scene* loadingScene = h.scene();
    ASSERT_NE(loadingScene, nullptr);
    auto* layer = dynamic_cast<Loading*>(loadingScene->getChildByName("Loading"));
    ASSERT_NE(layer, nullptr);

    auto* background = layer->getChildByName<Sprite>("loadingBackground");
    auto* icon = layer->getChildByName<Sprite>("loadingIcon");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(background->getPosition(), g_visibleframeRect.center);
    EXPECT_EQ(icon->getPosition(), g_visibleframeRect.center);
    EXPECT_EQ(icon->getScale(), 2.f);
    EXPECT_EQ(layer->getChildrenCount(), 2u) << "the screen is the sky and the icon";
    EXPECT_TRUE(layer->isScheduled(Loading::kLoadKey));

    // Nothing is loaded in the first frame: 1/60 s is short of 0.02 s.
    h.step();
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(h.scene(), loadingScene);

    // The second frame passes 0.02 s: the load runs once and the fade is asked for.
    h.step();
    EXPECT_GT(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(layer->isScheduled(Loading::kLoadKey)) << "the load runs once";
    auto* fade = dynamic_cast<TransitionFade*>(h.director()->getNextScene());
    ASSERT_NE(fade, nullptr) << "the main page comes through a fade";
    EXPECT_FLOAT_EQ(fade->getDuration(), Loading::kFadeSeconds);
    ASSERT_NE(fade->getInScene(), nullptr);
    EXPECT_NE(fade->getInScene()->getChildByName(MainPage::kLayerName), nullptr);
    const size_t asked = requests().size();

    // 0.2 s of fade is 12 frames; the switch to it and the hand-over take a frame each.
    h.step(11);
    EXPECT_TRUE(h.scene()->isTransition()) << "the fade lasts 0.2 s";
    ASSERT_TRUE(stepToMainPage(h, 4)) << "the fade should end after 0.2 s";

    // Another second on the main page: the load is not run again.
    h.stepSeconds(1.f);
    EXPECT_TRUE(onMainPage(h));
    EXPECT_EQ(requests().size(), asked);
}

TEST_F(LoadingTest, FillsTheCachesWithEveryPlanetFrameAndAnimationTheGameAsksFor) {
    GameHarness h;
    h.runScene(Loading::createScene());
    ASSERT_TRUE(stepToMainPage(h, 30));
    // What the main page does not show may still be on its way; the next screen waits for it.
    EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame(frame::SimpleBubble0), nullptr)
        << "the main page's own bubbles are there before it shows";
    ScreenFlow::showPlanetPage(ScreenFlow::Transition::cut());
    EXPECT_TRUE(Loading::isPreloadFinished());

    TextureCache* textures = TextureCache::getInstance();
    for (int i = 0; i < Loading::kPlanetImageCount; ++i) {
        const std::string planet = Loading::planetImageName(i);
        EXPECT_NE(textures->getTextureForKey(planet), nullptr) << planet << " is not loaded";
    }
    EXPECT_EQ(Loading::planetImageName(6), "res/planet_6.png");
    EXPECT_EQ(textures->getDefaultPixelFormat(), Texture::PixelFormat::RGBA8888);

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const Loading::SpriteSheet& sheet : Loading::kSpriteSheets)
        EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(sheet.frames)) << sheet.frames;
    for (int colour = 0; colour <= 8; ++colour) {
        const std::string name = std::to_string(colour) + ".png";
        EXPECT_NE(frames->findSpriteFrame(name), nullptr) << "bubble frame " << name;
    }
    for (std::string_view name : frame::kAll)
        EXPECT_NE(frames->findSpriteFrame(name), nullptr) << "frame " << name;

    AnimationCache* animations = AnimationCache::getInstance();
    for (std::string_view name : animation::kAll) {
        const Animation* a = animations->getAnimation(name);
        ASSERT_NE(a, nullptr) << "animation " << name;
        EXPECT_FALSE(a->getFrames().empty()) << "animation " << name << " has no frames";
    }
}

TEST_F(LoadingTest, PreloadsEverySoundInOrderThenFollowsTheMusicSetting) {
    struct Case {
        const char* name;
        bool musicOn;
        AudioRequest::Kind musicRequest;
    };
    const Case cases[] = {
        {"music on, as at every start", true, AudioRequest::Kind::PlayMusic},
        {"music switched off", false, AudioRequest::Kind::StopMusic},
    };
    std::vector<std::string> preloads = {SoundManager::kMusicFile};
    for (int id = SoundManager::kFirstSoundId; id <= SoundManager::kLastSoundId; ++id)
        preloads.emplace_back(SoundManager::fileForSound(id));
    ASSERT_EQ(preloads.size(), 17u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioEngine::getInstance()->setRecording(true);
        MainPage::soundManager.musicOn = c.musicOn;
        MainPage::soundManager.soundOn = c.musicOn;
        GameHarness h;
        h.runScene(Loading::createScene());
        ASSERT_TRUE(stepToMainPage(h, 30));

        const std::vector<AudioRequest> asked = requests();
        ASSERT_EQ(asked.size(), preloads.size() + 1);
        for (size_t i = 0; i < preloads.size(); ++i) {
            EXPECT_EQ(asked[i].kind, AudioRequest::Kind::Preload) << "request " << i;
            EXPECT_EQ(asked[i].file, preloads[i]) << "request " << i;
        }
        const AudioRequest& music = asked.back();
        EXPECT_EQ(music.kind, c.musicRequest);
        if (c.musicOn) {
            EXPECT_EQ(music.file, SoundManager::kMusicFile);
            EXPECT_TRUE(music.loop);
        }
    }
}

// The game's own start-up: the loading screen comes first, the main page after it.
TEST_F(LoadingTest, StartUpRunsTheLoadingScreenFirst) {
    GameHarness h;
    h.launchGame();
    ASSERT_NE(h.scene(), nullptr);
    EXPECT_NE(h.scene()->getChildByName("Loading"), nullptr);
    ASSERT_TRUE(stepToMainPage(h, 30));
    EXPECT_EQ(requests().back().kind, AudioRequest::Kind::PlayMusic);
}

// A missing asset folder shows empty screens but never stops the game reaching the main page;
// the log names what is missing.
TEST_F(LoadingTest, WithoutAssetsTheMainPageStillComes) {
    const std::string empty = ::testing::TempDir() + "starpop-no-assets";
    std::filesystem::create_directories(empty);
    GameHarness::Options options;
    options.assetRoot = empty;
    GameHarness h(options);
    LogCapture log;
    h.runScene(Loading::createScene());
    ASSERT_TRUE(stepToMainPage(h, 30));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(AnimationCache::getInstance()->getAnimationCount(), 0u);
    EXPECT_GE(log.countContaining(Loading::kSpriteSheets[0].frames), 1);
    EXPECT_GE(log.countContaining(Loading::kAnimationFile), 1);
}

// The main page that the load ends on.
class MainPageAfterLoading : public LoadingTest {
  protected:
    void SetUp() override {
        LoadingTest::SetUp();
        if (IsSkipped())
            return;
        h_ = std::make_unique<GameHarness>();
        h_->runScene(Loading::createScene());
        ASSERT_TRUE(stepToMainPage(*h_, 30));
        page_ = dynamic_cast<MainPage*>(h_->scene()->getChildByName(MainPage::kLayerName));
        ASSERT_NE(page_, nullptr);
        AudioEngine::getInstance()->clearRecordedRequests();
    }
    void TearDown() override {
        h_.reset();
        LoadingTest::TearDown();
    }
    // Replaces the running scene by a new main page, which runs from the next frame.
    void showNewMainPage() {
        Scene* before = h_->scene();
        h_->runScene(MainPage::createScene());
        h_->step();
        ASSERT_NE(h_->scene(), before);
        ASSERT_TRUE(onMainPage(*h_));
    }
    // Taps the middle of a node of the page, found by name anywhere under it.
    void tapNode(const char* name) {
        Node* node = h_->findNode(name);
        ASSERT_NE(node, nullptr) << name;
        const Size size = node->getContentSize();
        h_->tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
        h_->step();
    }
    std::unique_ptr<GameHarness> h_;
    MainPage* page_ = nullptr;
};

TEST_F(MainPageAfterLoading, TheSoundSwitchTurnsMusicAndEffectsOffAndOnTogether) {
    auto* soundSwitch = page_->getChildByName<Button>(MainPage::kSoundSwitchName);
    ASSERT_NE(soundSwitch, nullptr);
    EXPECT_EQ(soundSwitch->getNormalImage(), image::MusicOn);

    tapNode(MainPage::kSoundSwitchName);
    EXPECT_FALSE(MainPage::soundManager.musicOn);
    EXPECT_FALSE(MainPage::soundManager.soundOn);
    EXPECT_EQ(soundSwitch->getNormalImage(), image::MusicOff);
    ASSERT_FALSE(requests().empty());
    EXPECT_EQ(requests().back().kind, AudioRequest::Kind::StopMusic);

    // Effects are silent everywhere now.
    AudioEngine::getInstance()->clearRecordedRequests();
    MainPage::soundManager.PlaySound(9);
    EXPECT_TRUE(requests().empty());

    // A new main page shows the switch as it was left.
    showNewMainPage();
    auto* again = h_->find<Button>(MainPage::kSoundSwitchName);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getNormalImage(), image::MusicOff);

    tapNode(MainPage::kSoundSwitchName);
    EXPECT_TRUE(MainPage::soundManager.musicOn);
    EXPECT_TRUE(MainPage::soundManager.soundOn);
    EXPECT_EQ(again->getNormalImage(), image::MusicOn);
    ASSERT_FALSE(requests().empty());
    EXPECT_EQ(requests().back().kind, AudioRequest::Kind::PlayMusic);
    EXPECT_EQ(requests().back().file, SoundManager::kMusicFile);
}

TEST_F(MainPageAfterLoading, LikeMoreGamesAndPolicyAskTheHostAndThePageStays) {
    struct Case {
        const char* button;
        const char* hostMethod;
    };
    const Case cases[] = {
        {"like", "StarpopActivity.rateMe()V"},
        {"moregames", "StarpopActivity.moreGames()V"},
        {"policy", "StarpopActivity.policy()V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        LogCapture log(LogLevel::Debug);
        tapNode(c.button);
        EXPECT_EQ(log.countContaining("host call"), 1) << log.text();
        EXPECT_EQ(log.countContaining(c.hostMethod), 1) << log.text();
        h_->step(30);
        EXPECT_TRUE(onMainPage(*h_)) << "a host call leads nowhere in the game";
    }
}

TEST_F(MainPageAfterLoading, TheBackKeyEndsTheApp) {
    EXPECT_FALSE(h_->director()->isEnding());
    h_->pressKey(KeyCode::Back);
    EXPECT_TRUE(h_->director()->isEnding());
}

// The options the game was started with, put back to the defaults afterwards.
class StartedWithOptions {
  public:
    StartedWithOptions(const GameHarness& h, int level,
                       const std::string& assets = STARPOP_TEST_ASSET_DIR) {
        GameOptions options;
        options.assetDir = assets;
        options.dataDir = h.dataDir();
        options.seed = 1;
        options.level = level;
        options.apply();
    }
    ~StartedWithOptions() {
        GameOptions defaults;
        defaults.assetDir = STARPOP_TEST_ASSET_DIR;
        defaults.seed = 1;
        defaults.apply();
    }
};

HelloWorld* runningLevel(GameHarness& h) {
    Scene* s = h.scene();
    if (!s || s->isTransition())
        return nullptr;
    return s->getChildByName<HelloWorld>("scrollLayer");
}

TEST_F(MainPageAfterLoading, PlayTurnsThePageToThePlanetPageWhateverTheLevelOption) {
    for (int option : {0, 2}) {
        SCOPED_TRACE("--level " + std::to_string(option));
        StartedWithOptions started(*h_, option);
        showNewMainPage();
        tapNode(MainPage::kPlayName);
        h_->step();
        auto* turn = dynamic_cast<TransitionPageTurn*>(h_->scene());
        ASSERT_NE(turn, nullptr) << "a page turn";
        EXPECT_FLOAT_EQ(turn->getDuration(), 1.f);
        EXPECT_FALSE(turn->isBackwards());
        EXPECT_NE(turn->getInScene()->getChildByName(PlanetPage::kLayerName), nullptr);
        h_->stepSeconds(1.1f);
        EXPECT_NE(h_->scene()->getChildByName(PlanetPage::kLayerName), nullptr);
        EXPECT_EQ(runningLevel(*h_), nullptr);
    }
}

// The generated asset folder as links in `dir`, without one level file: every slot of the set
// has a file, so a missing one is made here.
std::string assetsWithoutLevel(int level, const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path from = STARPOP_TEST_ASSET_DIR;
    fs::create_directories(dir / "levelData");
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().filename() != "levelData")
            fs::create_symlink(entry.path(), dir / entry.path().filename());
    const std::string left = "levelData" + std::to_string(level) + ".json";
    for (const auto& entry : fs::directory_iterator(from / "levelData"))
        if (entry.path().filename() != left)
            fs::create_symlink(entry.path(), dir / "levelData" / entry.path().filename());
    return dir.string();
}

TEST_F(LoadingTest, TheLevelOptionGoesStraightIntoThatLevelAfterTheLoad) {
    struct Case {
        const char* name;
        int level;
        bool playable;  // else its intro panel, saying so, with a log line naming the level
    };
    const Case cases[] = {
        {"a level that exists", 3, true},
        {"a level without a file", 359, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        const std::string assets =
            c.playable ? std::string(STARPOP_TEST_ASSET_DIR)
                       : assetsWithoutLevel(c.level, std::filesystem::path(h.dataDir()) / "assets");
        StartedWithOptions started(h, c.level, assets);
        LogCapture log;
        h.launchGame();
        auto onIntro = [&h] {
            Scene* s = h.scene();
            return s && !s->isTransition() && s->getChildByName(GameOverPage::kLayerName);
        };
        for (int i = 0; i < 30 && !runningLevel(h) && !onIntro(); ++i)
            h.step();
        if (c.playable) {
            HelloWorld* level = runningLevel(h);
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->levelNumber, c.level);
        } else {
            ASSERT_TRUE(onIntro());
            EXPECT_NE(h.findNode(GameOverPage::kMessageName), nullptr) << "says why";
            EXPECT_EQ(h.findNode(GameOverPage::kPlayName), nullptr) << "and offers no Play";
            EXPECT_GE(log.countContaining("level " + std::to_string(c.level)), 1);
        }
    }
}

// Screenshots of the loading screen and the main page on three screen shapes. The backgrounds
// must cover the whole screen whatever its shape (no-border fitting cuts the design area, never
// pads it), and the main page must look unlike the loading screen. Set STARPOP_SCREENSHOT_DIR
// to keep the pictures.
TEST_F(LoadingTest, BothScreensFillEveryScreenShape) {
    struct Case {
        const char* name;
        Size frame;
    };
    const Case cases[] = {
        {"9x16", {1080, 1920}},
        {"9x20", {1080, 2400}},
        {"3x4", {1536, 2048}},
    };
    const char* keep = std::getenv("STARPOP_SCREENSHOT_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness::Options options;
        options.frameSize = c.frame;
        GameHarness h(options);
        const std::string dir = keep ? std::string(keep) + "/" : h.dataDir();
        const std::string loadingPng = dir + "loading-" + c.name + ".png";
        const std::string mainPng = dir + "main-" + c.name + ".png";

        h.runScene(Loading::createScene());
        ASSERT_TRUE(h.screenshot(loadingPng));
        ASSERT_TRUE(stepToMainPage(h, 30));
        ASSERT_TRUE(h.screenshot(mainPng));

        const Image loading = Image::loadFile(loadingPng);
        const Image main = Image::loadFile(mainPng);
        ASSERT_EQ(loading.getWidth(), static_cast<int>(c.frame.width));
        ASSERT_EQ(loading.getHeight(), static_cast<int>(c.frame.height));
        ASSERT_EQ(main.getWidth(), loading.getWidth());
        const int w = loading.getWidth(), hgt = loading.getHeight();
        const int xs[] = {0, w / 2, w - 1};
        const int ys[] = {0, hgt / 2, hgt - 1};
        int differing = 0;
        for (int x : xs) {
            for (int y : ys) {
                for (const Image* shot : {&loading, &main}) {
                    const Color4B p = shot->getPixel(x, y);
                    EXPECT_GT(p.r + p.g + p.b, 0)
                        << (shot == &loading ? "loading" : "main") << " screen is bare at (" << x
                        << ", " << y << ")";
                }
                const Color4B a = loading.getPixel(x, y), b = main.getPixel(x, y);
                differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
            }
        }
        EXPECT_GE(differing, 5) << "the main page looks like the loading screen";
    }
}

}  // namespace
