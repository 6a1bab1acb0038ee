// Every asset name the game's code uses exists in the generated assets. The names come from
// the lists the code itself reads (AssetNames.h, the loading screen's tables, the bubble
// picture table, the sound manager's files), never from a copy kept here.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/AssetNames.h"
#include "app/Loading.h"
#include "app/SoundManager.h"
#include "board/Bubble.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/BitmapFontCache.h"
#include "menus/MainPage.h"
#include "support/GameHarness.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

template <size_t N>
Names names(const std::array<std::string_view, N>& list) {
    return Names(list.begin(), list.end());
}

std::string joined(const Names& list) {
    std::string out;
    for (const std::string& n : list)
        out += "\n  " + n;
    return out;
}

// Every picture the bubble table names, for every category and units digit it knows.
Names bubblePictures() {
    Bubble::initBubbleImageIds();
    std::set<std::string> found;
    for (int category = Bubble::kSimple; category <= Bubble::kFreezed; ++category) {
        for (int digit = 0; digit <= 9; ++digit) {
            const std::string name = Bubble::get_Bubble_ImageName(digit, category);
            if (!name.empty())
                found.insert(name);
        }
    }
    return Names(found.begin(), found.end());
}

class AssetCatalogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(STARPOP_TEST_ASSET_DIR) /
                                     Loading::kAnimationFile))
            GTEST_SKIP() << "no generated assets in " << STARPOP_TEST_ASSET_DIR;
    }
    void TearDown() override { MainPage::soundManager = SoundManager{}; }

    // Runs the real loading screen to its end.
    static void load(GameHarness& h) {
        h.runScene(Loading::createScene());
        h.stepSeconds(Loading::kLoadDelay + Loading::kFadeSeconds + 0.1f);
    }
};

TEST_F(AssetCatalogTest, EveryFrameAndAnimationTheGameAsksForIsCachedAfterTheLoad) {
    GameHarness h;
    load(h);

    struct Kind {
        const char* name;
        Names list;
        bool (*found)(const std::string&);
    };
    Names simpleColours;
    for (int colour = 0; colour < Bubble::kColourCount; ++colour)
        simpleColours.push_back(std::to_string(colour) + ".png");
    auto isFrame = [](const std::string& n) {
        return SpriteFrameCache::getInstance()->findSpriteFrame(n) != nullptr;
    };
    auto isAnimation = [](const std::string& n) {
        for (const std::string& cached : AnimationCache::getInstance()->getAnimationNames()) {
            if (cached == n)
                return true;
        }
        return false;
    };
    const Kind kinds[] = {
        {"frame", names(frame::kAll), isFrame},
        {"bubble picture", bubblePictures(), isFrame},
        {"simple bubble", simpleColours, isFrame},
        {"animation", names(animation::kAll), isAnimation},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(k.list.empty());
        Names missing;
        for (const std::string& n : k.list) {
            if (!k.found(n))
                missing.push_back(n);
        }
        EXPECT_TRUE(missing.empty()) << missing.size() << " " << k.name
                                     << " name(s) used by the game are not in the caches after "
                                        "the load:"
                                     << joined(missing);
    }
}

TEST_F(AssetCatalogTest, EveryFileTheGameNamesResolvesThroughTheSearchPaths) {
    // Search paths as start-up sets them: "spine", then "Locked".
    GameHarness h;
    ASSERT_EQ(FileUtils::getInstance()->getSearchPaths(), (Names{"spine", "Locked"}));

    Names images = names(image::kAll);
    for (int i = 0; i < Loading::kPlanetImageCount; ++i)
        images.push_back(Loading::planetImageName(i));
    Names sheets = {Loading::kAnimationFile};
    for (const Loading::SpriteSheet& sheet : Loading::kSpriteSheets) {
        sheets.emplace_back(sheet.frames);
        sheets.emplace_back(sheet.image);
    }
    Names sounds = {SoundManager::kMusicFile};
    for (int id = SoundManager::kFirstSoundId; id <= SoundManager::kLastSoundId; ++id)
        sounds.emplace_back(SoundManager::fileForSound(id));

    struct Kind {
        const char* name;
        Names list;
    };
    const Kind kinds[] = {
        {"image", images},
        {"sprite sheet or animation file", sheets},
        {"font", names(font::kAll)},
        {"particle", names(particle::kAll)},
        {"skeleton", names(skeleton::kAll)},
        {"body file", names(bodyfile::kAll)},
        {"sound", sounds},
    };
    FileUtils* files = FileUtils::getInstance();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(k.list.empty());
        Names missing;
        for (const std::string& n : k.list) {
            if (!files->isFileExist(n))
                missing.push_back(n);
        }
        EXPECT_TRUE(missing.empty())
            << missing.size() << " " << k.name << " file(s) used by the game cannot be found in "
            << STARPOP_TEST_ASSET_DIR << " or its search paths:" << joined(missing);
    }

    // A font is only of use with its page images.
    Names unusableFonts;
    for (std::string_view fnt : font::kAll) {
        const RefPtr<BitmapFont> font = BitmapFontCache::getInstance()->getFont(std::string(fnt));
        if (!font || !font->getPageTexture(0))
            unusableFonts.emplace_back(fnt);
    }
    EXPECT_TRUE(unusableFonts.empty()) << "fonts without their pages:" << joined(unusableFonts);

    // Every skeleton comes as a rig and its atlas.
    size_t rigs = 0, atlases = 0;
    for (std::string_view n : skeleton::kAll) {
        rigs += n.ends_with(".json") ? 1 : 0;
        atlases += n.ends_with(".atlas") ? 1 : 0;
    }
    EXPECT_EQ(rigs, atlases);
    EXPECT_EQ(rigs + atlases, skeleton::kAll.size());
}

}  // namespace
