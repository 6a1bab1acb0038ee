// The real game started over a damaged settings file in its data folder: it starts and plays,
// the damaged file is kept aside untouched for inspection, and the next write is a valid file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppVisibleGameFrame.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Scene.h"
#include "engine/platform/UserDefault.h"
#include "menus/MainPage.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool onMainPage(GameHarness& h) {
    Scene* s = h.scene();
    return s && !s->isTransition() && s->getChildByName(MainPage::kLayerName);
}

class DamagedSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(fs::path(STARPOP_TEST_ASSET_DIR) / "animations" / "animations.plist"))
            GTEST_SKIP() << "no generated assets";
        AudioEngine::destroyInstance();
        AudioEngine::getInstance()->setRecording(true);
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        MainPage::soundManager = SoundManager{};
    }
};

TEST_F(DamagedSettingsTest, TheGameStartsKeepsTheDamagedFileAsideAndWritesAValidOne) {
    const std::string valid = R"({"unlockedLevels": 5, "playerName": "Ada"})";
    static constexpr char kGarbage[] = "\x89\x01\xff{{\"\0\0zz";
    struct Case {
        const char* name;
        std::string contents;
        bool setAside;       // false: readable, its usable values are kept
        int unlockedLevels;  // read back before the new write (default 1)
    };
    const Case cases[] = {
        {"garbage", std::string(kGarbage, sizeof kGarbage - 1), true, 1},
        {"truncated", valid.substr(0, valid.size() / 2), true, 1},
        {"zero bytes", "", true, 1},
        {"an array, not an object", "[1, 2, 3]", true, 1},
        {"a bare number", "42", true, 1},
        {"values of the wrong types", R"({"unlockedLevels": [5], "playerName": {"a": 1}})", false,
         1},
        {"an integer out of range", R"({"unlockedLevels": 1e300})", false, 1},
        // Loads, but writing it back would recurse 100,000 deep and overflow the stack.
        {"nested 100,000 deep",
         R"({"unlockedLevels": 5, "x": )" + std::string(100000, '[') + std::string(100000, ']') +
             "}",
         true, 1},
        // The document reader stops at a NUL after a value; the rest must not vanish unseen.
        {"a NUL byte after the first object",
         std::string(R"({"unlockedLevels": 5})") + '\0' + R"({"playerName": "Ada"})", true, 1},
        {"nested 40 deep, a value of another kind kept as it is",
         R"({"unlockedLevels": 5, "x": )" + std::string(40, '[') + std::string(40, ']') + "}",
         false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        GameHarness h;
        const fs::path file = fs::path(h.dataDir()) / UserDefault::kFileName;
        {
            std::ofstream out(file, std::ios::binary);
            out << c.contents;
        }

        h.launchGame();
        for (int i = 0; i < 240 && !onMainPage(h); ++i)
            h.step();
        ASSERT_TRUE(onMainPage(h));
        h.tap(g_visibleframeRect.center);
        h.step(120);

        UserDefault* settings = UserDefault::getInstance();
        EXPECT_EQ(settings->getIntegerForKey("unlockedLevels", 1), c.unlockedLevels);
        const fs::path aside = file.string() + ".damaged";
        if (c.setAside) {
            ASSERT_TRUE(fs::exists(aside)) << "the damaged file was not kept";
            EXPECT_EQ(readText(aside), c.contents) << "the kept file must be the player's bytes";
            EXPECT_EQ(log.countContaining(UserDefault::kFileName), 1) << "one line names it";
        } else {
            EXPECT_FALSE(fs::exists(aside));
        }

        settings->setIntegerForKey("unlockedLevels", 3);
        ASSERT_TRUE(settings->lastWriteSucceeded());
        const nlohmann::json written = nlohmann::json::parse(readText(file), nullptr, false);
        ASSERT_FALSE(written.is_discarded()) << "the new settings file is not JSON";
        ASSERT_TRUE(written.is_object());
        EXPECT_EQ(written.value("unlockedLevels", 0), 3);
        if (!c.setAside) {
            // What the game could not read as an integer is still the player's, left alone.
            nlohmann::json before = nlohmann::json::parse(c.contents, nullptr, false);
            before.erase("unlockedLevels");
            for (const auto& [key, value] : before.items())
                EXPECT_EQ(written.value(key, nlohmann::json()), value) << key;
        }

        // And a restart reads what was written.
        UserDefault::destroyInstance();
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("unlockedLevels", 1), 3);
    }
}

}  // namespace
