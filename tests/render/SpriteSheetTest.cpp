#include <gtest/gtest.h>

#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/SpriteSheet.h"
#include "render/AssetFolderFixture.h"

using namespace engine;
using render_test::colorNear;

namespace {

class SpriteSheetTest : public render_test::AssetFolderFixture {
  protected:
    void SetUp() override {
        AssetFolderFixture::SetUp();
        // 48 x 32 design units on 96 x 64 pixels: with the 2x content scale one texel is one
        // pixel, so placement is exact to the pixel.
        setUpView({48, 32}, {96, 64});
    }

    struct Pose {
        bool flipX = false;
        bool flipY = false;
        float rotation = 0;
        float scale = 1;
        bool nearest = false;
    };

    Image drawFrame(const std::string& name, const Pose& pose) {
        scene_->removeAllChildren();
        RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(name);
        EXPECT_TRUE(s) << name;
        if (!s)
            return {};
        s->setPosition(24, 16);
        s->setFlippedX(pose.flipX);
        s->setFlippedY(pose.flipY);
        s->setRotation(pose.rotation);
        s->setScale(pose.scale);
        s->getTexture()->setFilter(pose.nearest ? Texture::Filter::Nearest
                                                : Texture::Filter::Linear);
        scene_->addChild(s);
        return frame();
    }

    static int differingPixels(const Image& a, const Image& b, std::string* first) {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (!(a.getPixel(x, y) == b.getPixel(x, y)) && n++ == 0 && first)
                    *first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return n;
    }
};

// The untrimmed upright frame itself is where the picture belongs, pixel for pixel.
TEST_F(SpriteSheetTest, UntrimmedFrameShowsThePictureInPlace) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("twins-format2.plist"));
    const Image img = drawFrame("full.png", {});
    ASSERT_FALSE(img.empty());
    img.savePng("/tmp/render_twins_full.png");
    // The 12 x 8 unit sprite centred on (24, 16) covers pixels x 36..59, y 24..39.
    for (int y = 0; y < img.getHeight(); ++y) {
        for (int x = 0; x < img.getWidth(); ++x) {
            const int px = x - 36, py = y - 24;
            Color4B want{0, 0, 0, 255};
            if (px >= 0 && py >= 0 && px < render_test::kPictureW && py < render_test::kPictureH) {
                const Color4B p = render_test::picturePixel(px, py);
                if (p.a)
                    want = p;
            }
            ASSERT_TRUE(colorNear(img.getPixel(x, y), want, 0)) << "at " << x << ", " << y;
        }
    }
}

// Trimmed, rotated, and trimmed-and-rotated frames land on exactly the pixels of their
// untrimmed twin, in both sheet layouts and whatever the sprite's own flips and transform.
TEST_F(SpriteSheetTest, TrimmedAndRotatedFramesMatchTheirUntrimmedTwin) {
    struct Case {
        const char* name;
        Pose pose;
    };
    const Case poses[] = {
        {"upright", {}},
        {"flipped x", {true, false, 0, 1}},
        {"flipped y", {false, true, 0, 1}},
        {"flipped both", {true, true, 0, 1}},
        {"turned 90", {false, false, 90, 1}},
        {"turned 180 and flipped x", {true, false, 180, 1}},
        // Nearest sampling: blended edge texels are where trimmed and untrimmed differ by
        // nature, a trimmed frame having no transparent margin to blend with.
        {"scaled 2", {false, false, 0, 2, true}},
        {"turned 270 and scaled 3", {false, false, 270, 3, true}},
    };
    for (const char* sheet : {"twins-format2.plist", "twins-format3.plist"}) {
        SCOPED_TRACE(sheet);
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet));
        for (const Case& c : poses) {
            SCOPED_TRACE(c.name);
            const Image twin = drawFrame("full.png", c.pose);
            for (const char* variant : {"trim.png", "rot.png", "trim_rot.png"}) {
                SCOPED_TRACE(variant);
                const Image img = drawFrame(variant, c.pose);
                std::string first;
                EXPECT_EQ(differingPixels(twin, img, &first), 0) << "first difference at " << first;
                RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(variant);
                EXPECT_EQ(s->getContentSize(), (Size{12, 8}));
            }
        }
    }
    ASSERT_TRUE(SpriteFrameCache::getInstance()->findSpriteFrame("trim_rot_alias.png"));
    EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("trim_rot_alias.png"),
              SpriteFrameCache::getInstance()->findSpriteFrame("trim_rot.png"));
}

// What a sheet says is read as written, including the texture it names.
TEST_F(SpriteSheetTest, FramesCarryTheirRectangleRotationOffsetAndOriginalSize) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("twins-format3.plist"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 5u);  // four frames and an alias
    SpriteFrame* f = cache->getSpriteFrameByName("trim_rot.png");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getRectInPixels(), (Rect{26, 0, 14, 10}));
    EXPECT_TRUE(f->isRotated());
    EXPECT_EQ(f->getOffsetInPixels(), (Vec2{-1, 1}));
    EXPECT_EQ(f->getOriginalSizeInPixels(), (Size{24, 16}));
    EXPECT_EQ(f->getOriginalSize(), (Size{12, 8}));
    ASSERT_TRUE(f->getTexture());
    EXPECT_EQ(f->getTexture()->getPath(), (dir_ / "twins.png").string());
    // Both layouts share one texture through the texture cache.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("twins-format2.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("full.png")->getTexture(), f->getTexture());
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("twins-format2.plist"));
    cache->removeSpriteFramesFromFile("twins-format2.plist");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("twins-format2.plist"));
    EXPECT_EQ(cache->findSpriteFrame("full.png"), nullptr);
    // Frames still held by a sprite survive removing the unused ones.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("twins-format3.plist"));
    RefPtr<Sprite> keep = Sprite::createWithSpriteFrameName("rot.png");
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameCount(), 1u);
    EXPECT_TRUE(cache->findSpriteFrame("rot.png"));
}

// A damaged sheet logs one line and adds nothing, whatever is wrong with it.
TEST_F(SpriteSheetTest, DamagedSheetsLogOnceAndAddNothing) {
    const std::string head =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
    const std::string good =
        "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>";
    const std::string tail =
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>twins.png</string></dict></dict></plist>";
    auto frame = [](const std::string& body) {
        return "<key>bad.png</key><dict>" + body + "</dict>";
    };
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not XML", "this is not a property list"},
        {"truncated", (head + good + tail).substr(0, 120)},
        {"no frames dict", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames is an array", "<plist><dict><key>frames</key><array/></dict></plist>"},
        {"rect with three numbers",
         head + good + frame("<key>frame</key><string>{{0,0},{8}}</string>") + tail},
        {"rect that is a number",
         head + good + frame("<key>frame</key><integer>3</integer>") + tail},
        {"no rect", head + good + frame("<key>offset</key><string>{0,0}</string>") + tail},
        {"negative size",
         head + good + frame("<key>frame</key><string>{{0,0},{-8,8}}</string>") + tail},
        {"outside the texture",
         head + good + frame("<key>frame</key><string>{{60,0},{8,8}}</string>") + tail},
        {"rotated past the bottom",
         head + good +
             frame("<key>frame</key><string>{{0,0},{40,8}}</string><key>rotated</key><true/>") +
             tail},
        {"original smaller than the frame",
         head + good +
             frame("<key>frame</key><string>{{0,0},{8,8}}</string><key>sourceSize</"
                   "key><string>{4,4}</string>") +
             tail},
        {"bad offset", head + good +
                           frame("<key>frame</key><string>{{0,0},{8,8}}</string><key>offset</"
                                 "key><string>{x,1}</string>") +
                           tail},
        {"infinite number",
         head + good + frame("<key>frame</key><string>{{0,0},{inf,8}}</string>") + tail},
        {"unknown format", head + good +
                               "</dict><key>metadata</key><dict><key>format</key><integer>9</"
                               "integer></dict></dict></plist>"},
        {"texture outside the folder",
         head + good +
             "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
             "<key>textureFileName</key><string>../twins.png</string></dict></dict></plist>"},
        {"missing texture",
         head + good +
             "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
             "<key>textureFileName</key><string>nowhere.png</string></dict></dict></plist>"},
        {"value without key",
         "<plist><dict><key>frames</key><dict><key>a</key></dict></dict></plist>"},
        {"format that is not UTF-8", head + good +
                                         "</dict><key>metadata</key><dict><key>format</"
                                         "key><string>\x81\xff</string></dict></dict></plist>"},
        {"real that is not a number", head + good +
                                          "</dict><key>metadata</key><dict><key>format</"
                                          "key><real>two</real></dict></dict></plist>"},
        {"deep nesting", "<plist>" +
                             std::string(200 * 7, ' ')
                                 .replace(0, 0,
                                          [] {
                                              std::string s;
                                              for (int i = 0; i < 200; ++i)
                                                  s += "<array>";
                                              return s;
                                          }()) +
                             "</plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("bad.plist", c.text);
        captureLog();
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bad.plist"));
        EXPECT_EQ(logLines().size(), 1u) << (logLines().empty() ? "" : logLines()[0]);
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
        std::filesystem::remove(dir_ / "bad.plist");
    }
    // The same shell with the good frame alone loads.
    writeFile("fine.plist", head + good + tail);
    EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("fine.plist"));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->findSpriteFrame("ok.png"));
}

TEST_F(SpriteSheetTest, MissingSheetOrFrameLogsOnceAndGivesNull) {
    captureLog();
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("absent.plist"));
    EXPECT_EQ(logLines().size(), 1u);
    captureLog();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_EQ(logLines().size(), 1u);
    captureLog();
    EXPECT_EQ(Sprite::create("absent.png"), nullptr);
    EXPECT_EQ(logLines().size(), 1u);
    captureLog();
    writeFile("garbage.png", "not an image at all");
    EXPECT_EQ(Sprite::create("garbage.png"), nullptr);
    EXPECT_EQ(logLines().size(), 1u);
    // A sprite keeps its picture when told to show a frame that is not there.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("twins-format2.plist"));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("trim.png");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->setSpriteFrame("absent.png"));
    EXPECT_TRUE(s->isFrameDisplayed(SpriteFrameCache::getInstance()->findSpriteFrame("trim.png")));
    scene_->addChild(s);
    frame();  // draws without trouble
}

TEST(SpriteSheetParse, BraceStrings) {
    struct Case {
        const char* name;
        const char* text;
        bool rectOk;
        Rect rect;
        bool pointOk;
    };
    const Case cases[] = {
        {"rect", "{{1,2},{3,4}}", true, {1, 2, 3, 4}, false},
        {"rect with spaces and fractions",
         " { {1.5, -2} , {3,4e1} } ",
         true,
         {1.5f, -2, 3, 40},
         false},
        {"point", "{7,8}", false, {}, true},
        {"empty", "", false, {}, false},
        {"three numbers", "{{1,2},{3}}", false, {}, false},
        {"five numbers", "{{1,2},{3,4,5}}", false, {}, false},
        {"words", "{{a,b},{c,d}}", false, {}, false},
        {"huge", "{{1e30,0},{1,1}}", false, {}, false},
        {"nan", "{{nan,0},{1,1}}", false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r;
        EXPECT_EQ(SpriteSheet::parseRect(c.text, r), c.rectOk);
        if (c.rectOk) {
            EXPECT_EQ(r, c.rect);
        }
        Vec2 p;
        EXPECT_EQ(SpriteSheet::parsePoint(c.text, p), c.pointOk);
    }
}

// Sheets without metadata (the oldest layout, numbers as keys) still load.
TEST_F(SpriteSheetTest, OldestLayoutWithoutMetadata) {
    writeFile("old.plist",
              "<plist><dict><key>frames</key><dict><key>old.png</key><dict>"
              "<key>x</key><integer>0</integer><key>y</key><integer>18</integer>"
              "<key>width</key><integer>14</integer><key>height</key><integer>10</integer>"
              "<key>offsetX</key><real>-1</real><key>offsetY</key><real>1</real>"
              "<key>originalWidth</key><integer>24</integer><key>originalHeight</key><integer>16</"
              "integer>"
              "</dict></dict></dict></plist>");
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("old.plist", "twins.png"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("twins-format2.plist"));
    const Image twin = drawFrame("full.png", {});
    const Image old = drawFrame("old.png", {});
    std::string first;
    EXPECT_EQ(differingPixels(twin, old, &first), 0) << first;
}

}  // namespace
