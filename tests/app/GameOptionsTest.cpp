#include "app/GameOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace {

TEST(GameOptions, ParsesWhatAPlayerOrTesterTypes) {
    GameOptions o;
    const auto r = o.parseArguments({"--window", "540x960", "--fullscreen", "--mute", "--assets",
                                     "/tmp", "--data=/tmp/d", "--level", "360", "--seed",
                                     "18446744073709551615", "--stats", "--renderer", "software"});
    ASSERT_TRUE(r.run) << r.error;
    EXPECT_EQ(o.windowWidth, 540);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.assetDir, "/tmp");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.level, 360);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_FALSE(o.headless);
    const auto run = o.runOptions();
    EXPECT_EQ(run.window.width, 540);
    EXPECT_EQ(run.window.height, 960);
    EXPECT_TRUE(run.window.fullscreen);
    EXPECT_TRUE(run.stats);
    EXPECT_EQ(run.window.renderer, engine::View::RendererChoice::Software);
}

TEST(GameOptions, TheDataFolderIsDataElseTheGamesVariable) {
    namespace fs = std::filesystem;
    const fs::path base =
        fs::temp_directory_path() / ("starpop-options-" + std::to_string(getpid()));
    const char* saved = std::getenv(GameOptions::kDataDirVariable);
    const std::string savedValue = saved ? saved : "";
    setenv(GameOptions::kDataDirVariable, (base / "from-env").c_str(), 1);
    struct Case {
        const char* name;
        std::string data;
        fs::path want;
    };
    const Case cases[] = {
        {"--data wins", (base / "given").string(), base / "given"},
        {"no --data: the variable", "", base / "from-env"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::FileUtils::destroyInstance();
        GameOptions o;
        o.assetDir = STARPOP_TEST_ASSET_DIR;
        o.dataDir = c.data;
        o.seed = 1;
        o.apply();
        EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), c.want.string() + "/");
    }
    if (saved)
        setenv(GameOptions::kDataDirVariable, savedValue.c_str(), 1);
    else
        unsetenv(GameOptions::kDataDirVariable);
    engine::FileUtils::destroyInstance();
    GameOptions defaults;
    defaults.assetDir = STARPOP_TEST_ASSET_DIR;
    defaults.seed = 1;
    defaults.apply();
    fs::remove_all(base);
}

TEST(GameOptions, WithoutAssetsTheFolderThatCameWithTheBinaryIsTaken) {
    // The build tree's layout here (the test binary sits beside the game's, one folder below
    // the assets); tests/app StarpopInstalledRun covers the installed one.
    namespace fs = std::filesystem;
    engine::FileUtils::destroyInstance();
    GameOptions o;
    o.seed = 1;
    o.apply();
    EXPECT_EQ(fs::canonical(engine::FileUtils::getInstance()->getAssetRoot()),
              fs::canonical(STARPOP_TEST_ASSET_DIR));
    engine::FileUtils::destroyInstance();
    GameOptions defaults;
    defaults.assetDir = STARPOP_TEST_ASSET_DIR;
    defaults.seed = 1;
    defaults.apply();
}

TEST(GameOptions, HeadlessRunsAFixedNumberOfFramesOnTheGivenFrame) {
    struct Case {
        const char* name;
        std::vector<std::string_view> args;
        int frames;
        engine::Size frame;
    };
    const Case cases[] = {
        {"default frames", {"--headless"}, GameOptions::kDefaultHeadlessFrames, {1080, 1920}},
        {"given frames",
         {"--headless", "--frames", "120", "--screenshot", "out.png"},
         120,
         {1080, 1920}},
        {"zero frames", {"--headless", "--frames=0"}, 0, {1080, 1920}},
        {"frame from --window", {"--window", "1536x2048", "--headless"}, 60, {1536, 2048}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameOptions o;
        const auto r = o.parseArguments(c.args);
        ASSERT_TRUE(r.run) << r.error;
        const auto run = o.runOptions();
        EXPECT_TRUE(run.headless);
        EXPECT_EQ(run.frames, c.frames);
        EXPECT_EQ(run.headlessFrameSize, c.frame);
    }
}

TEST(GameOptions, MistakesEndWithExitCodeTwoAndSayWhat) {
    struct Case {
        const char* name;
        std::vector<std::string_view> args;
        const char* mention;
    };
    const Case cases[] = {
        {"unknown option", {"--bogus"}, "--bogus"},
        {"bare word", {"level3"}, "level3"},
        {"missing value", {"--frames"}, "--frames"},
        {"not a number", {"--frames", "ten"}, "--frames"},
        {"negative frames", {"--frames", "-1"}, "--frames"},
        {"level out of range", {"--level", "361"}, "--level"},
        {"level zero", {"--level", "0"}, "--level"},
        {"board without a file", {"--board"}, "--board"},
        {"window without x", {"--window", "540"}, "--window"},
        {"window too small", {"--window", "10x10"}, "--window"},
        {"window trailing junk", {"--window", "540x960px"}, "--window"},
        {"seed negative", {"--seed", "-5"}, "--seed"},
        {"flag with a value", {"--mute=yes"}, "--mute"},
        {"unknown renderer", {"--renderer", "vulkan"}, "--renderer"},
        {"renderer without a value", {"--renderer"}, "--renderer"},
        {"screenshot of an endless run", {"--screenshot", "a.png"}, "--screenshot"},
        {"asset folder missing", {"--assets", "/nonexistent/starpop"}, "--assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameOptions o;
        const auto r = o.parseArguments(c.args);
        EXPECT_FALSE(r.run);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << r.error;
    }
}

TEST(GameOptions, HelpEndsWithExitCodeZeroAndListsEveryOption) {
    GameOptions o;
    const auto r = o.parseArguments({"--window", "540x960", "--help"});
    EXPECT_FALSE(r.run);
    EXPECT_TRUE(r.help);
    EXPECT_EQ(r.exitCode, 0);
    const std::string text = GameOptions::usage("starpop");
    for (const char* option :
         {"--window", "--fullscreen", "--mute", "--assets", "--data", "--level", "--board",
          "--headless", "--frames", "--screenshot", "--seed", "--stats", "--renderer", "--help"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

}  // namespace
