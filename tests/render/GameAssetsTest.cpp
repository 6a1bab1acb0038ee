#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/AnimationCache.h"
#include "engine/render/PlistReader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "render/AssetFolderFixture.h"

using namespace engine;

namespace {

// The generated game assets read the way the game reads them: every frame sheet and every
// named animation loads without a complaint, and each animation's frames show on screen.
class GameAssetsTest : public render_test::RenderFixture {
  protected:
    void SetUp() override {
        root_ = STARPOP_TEST_ASSET_DIR;
        if (!std::filesystem::exists(root_ / "animations" / "animations.plist"))
            GTEST_SKIP() << "no generated assets in " << root_;
        render_test::resetRenderCaches();
        FileUtils::getInstance()->setAssetRoot(root_.string());
        Texture::setContentScaleFactor(2.f);
        setUpView({768, 1165}, {384, 582});
    }
    void TearDown() override {
        RenderFixture::TearDown();
        render_test::resetRenderCaches();
    }
    std::filesystem::path root_;
};

TEST_F(GameAssetsTest, SheetsAndAnimationsLoadCleanAndShow) {
    captureLog();
    std::vector<std::string> sheets;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "animations")) {
        const std::string name = "animations/" + e.path().filename().string();
        // The folder also holds particle systems and the animation list itself.
        if (e.path().extension() != ".plist")
            continue;
        const auto root = PlistReader::parse(FileUtils::getInstance()->getStringFromFile(name));
        if (root.is_object() && root.contains("frames") && root["frames"].is_object())
            sheets.push_back(name);
    }
    ASSERT_FALSE(sheets.empty());
    for (const std::string& s : sheets) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(s));
    }
    ASSERT_TRUE(
        AnimationCache::getInstance()->addAnimationsWithFile("animations/animations.plist"));
    EXPECT_TRUE(logLines().empty()) << logLines().front();
    ASSERT_GT(AnimationCache::getInstance()->getAnimationCount(), 0u);

    // Every animation's frames side by side, one row per animation.
    float y = 1120;
    for (const std::string& name : AnimationCache::getInstance()->getAnimationNames()) {
        SCOPED_TRACE(name);
        Animation* a = AnimationCache::getInstance()->getAnimation(name);
        ASSERT_TRUE(a);
        float x = 40;
        for (const auto& f : a->getFrames()) {
            RefPtr<Sprite> s = Sprite::createWithSpriteFrame(f->getSpriteFrame());
            const Size size = s->getContentSize();
            const float fit = std::min(1.f, 90.f / std::max(size.width, size.height));
            s->setScale(fit);
            s->setPosition(x, y);
            scene_->addChild(s);
            x += 95;
        }
        y -= 100;
    }
    const Image img = frame();
    img.savePng("/tmp/render_game_animations.png");
    // Something of each row was drawn: the pixel row through its centres is not all black.
    y = 1120;
    for (size_t row = 0; row < AnimationCache::getInstance()->getAnimationCount();
         ++row, y -= 100) {
        const Vec2 p = Director::getInstance()->designToFrame({0, y});
        int lit = 0;
        for (int x = 0; x < img.getWidth(); ++x) {
            const Color4B c = img.getPixel(x, static_cast<int>(p.y));
            lit += (c.r | c.g | c.b) != 0;
        }
        EXPECT_GT(lit, 0) << "row " << row;
    }
}

}  // namespace
