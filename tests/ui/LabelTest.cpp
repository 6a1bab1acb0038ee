#include <gtest/gtest.h>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/ui/BitmapFontCache.h"
#include "engine/ui/Label.h"
#include "support/LogCapture.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using uitest::fixture;

namespace {

// The fixture font "blocks.fnt" (pixels; the pages are at 2x, so units are half of these):
// line height 40; advances A 24, V 22, B 20, "1" 14, space 10; kerning A-V -4, V-A -3,
// A-B -2. A, V and "1" sit on page 0, B on page 1. Glyphs: A 20x30 at offset (2, 4),
// V 20x30 at (1, 4), B 18x30 at (2, 4), "1" 12x30 at (0, 4).
const std::string kFont = fixture("fonts/blocks.fnt");

class LabelTest : public ::testing::Test {
  protected:
    void SetUp() override { BitmapFontCache::getInstance()->removeAllFonts(); }
    void TearDown() override { BitmapFontCache::destroyInstance(); }
    GameHarness harness_{uitest::pixelPerUnit()};
};

TEST_F(LabelTest, ContentSizeIsAdvancesPlusKerning) {
    struct Case {
        const char* name;
        const char* text;
        float widthPx;
        int lines;
    };
    const Case cases[] = {
        {"single glyph", "A", 24, 1},
        {"kerned pair", "AV", 24 - 4 + 22, 1},
        {"kerning both ways", "AVA", 24 - 4 + 22 - 3 + 24, 1},
        {"kerning across pages", "AB", 24 - 2 + 20, 1},
        {"no kerning through a space", "A V", 24 + 10 + 22, 1},
        {"unknown glyph left out", "AxV", 24 - 4 + 22, 1},
        {"digits", "11", 28, 1},
        {"broken UTF-8 bytes are skipped",
         "A\xff\xc3"
         "V",
         24 - 4 + 22, 1},
        {"a character outside the font is skipped", "A\xe2\x82\xacV", 24 - 4 + 22, 1},
        {"widest line wins", "A\nAVA\nB", 24 - 4 + 22 - 3 + 24, 3},
        {"trailing newline adds a line", "A\n", 24, 2},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = Label::createWithBitmapFont(kFont, c.text);
        ASSERT_TRUE(label->hasFont());
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.widthPx / 2);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 40.f * static_cast<float>(c.lines) / 2);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
    }
}

TEST_F(LabelTest, GlyphsSitOnTheirAdvancesAndOffsets) {
    auto label = Label::createWithBitmapFont(kFont, "AVB");
    const auto& letters = label->getLetters();
    ASSERT_EQ(letters.size(), 3u);
    // Line top is the content height (20); a glyph's top is yoffset (2 units) below it.
    struct Expect {
        uint32_t cp;
        float x, width;
        int page;
    };
    const Expect expect[] = {
        {'A', 1.f, 10.f, 0},
        {'V', (24 - 4 + 1) / 2.f, 10.f, 0},
        {'B', (24 - 4 + 22 - 0 + 2) / 2.f, 9.f, 1},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(letters[i].codePoint, expect[i].cp);
        EXPECT_FLOAT_EQ(letters[i].rect.origin.x, expect[i].x);
        EXPECT_FLOAT_EQ(letters[i].rect.size.width, expect[i].width);
        EXPECT_FLOAT_EQ(letters[i].rect.getMaxY(), 20.f - 2.f);
        EXPECT_FLOAT_EQ(letters[i].rect.size.height, 15.f);
        EXPECT_EQ(letters[i].page, expect[i].page);
    }
}

TEST_F(LabelTest, LinesAlignWithinTheWidestLine) {
    struct Case {
        const char* name;
        TextHAlignment alignment;
        float shortLineShift;  // units the one-glyph line moves right
    };
    // "A" is 24 px, "AVA" is 63 px: 39 px to share.
    const Case cases[] = {
        {"left", TextHAlignment::Left, 0.f},
        {"centre", TextHAlignment::Center, 39.f / 4},
        {"right", TextHAlignment::Right, 39.f / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = Label::createWithBitmapFont(kFont, "A\nAVA", c.alignment);
        const auto& letters = label->getLetters();
        ASSERT_EQ(letters.size(), 4u);
        EXPECT_EQ(letters[0].line, 0);
        EXPECT_FLOAT_EQ(letters[0].rect.origin.x, 1.f + c.shortLineShift);
        EXPECT_FLOAT_EQ(letters[1].rect.origin.x, 1.f) << "the widest line never moves";
        EXPECT_FLOAT_EQ(letters[0].rect.getMaxY() - letters[1].rect.getMaxY(), 20.f)
            << "one line height apart";
    }
}

TEST_F(LabelTest, SetStringRelaysOutAndKeepsTheText) {
    auto label = Label::createWithBitmapFont(kFont, "A", TextHAlignment::Center);
    label->setString("AVA");
    EXPECT_EQ(label->getString(), "AVA");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 63.f / 2);
    EXPECT_EQ(label->getLetters().size(), 3u);
    label->setString("");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0.f);
    EXPECT_TRUE(label->getLetters().empty());
}

TEST_F(LabelTest, MaxLineWidthWrapsAtSpaces) {
    struct Case {
        const char* name;
        const char* text;
        float maxWidth;
        int lines;
        float widthPx;
    };
    const Case cases[] = {
        {"fits", "A A", 30.f, 1, 58},
        {"breaks at the last space", "A A A", 30.f, 2, 58},
        {"long word breaks inside", "AAAA", 30.f, 2, 48},
        {"no limit", "A A A A", 0.f, 1, 24 * 4 + 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = Label::createWithBitmapFont(kFont, c.text, TextHAlignment::Left, c.maxWidth);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.widthPx / 2);
    }
}

TEST_F(LabelTest, MissingOrDamagedFontGivesAnEmptyLabelAndOneLogLine) {
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"missing", fixture("fonts/no_such_font.fnt")},
        {"damaged", fixture("fonts/damaged.fnt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log(engine::LogLevel::Info);
        auto first = Label::createWithBitmapFont(c.file, "AV");
        auto second = Label::createWithBitmapFont(c.file, "AV", TextHAlignment::Center);
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->hasFont());
        EXPECT_EQ(first->getString(), "AV");
        EXPECT_EQ(first->getContentSize(), Size(0, 0));
        first->setString("B");
        EXPECT_EQ(log.lines().size(), 1u) << "the font is tried once for both labels";
        EXPECT_EQ(log.countContaining("no_such_font.fnt") + log.countContaining("damaged.fnt"), 1);
    }
}

TEST_F(LabelTest, DrawsEachGlyphFromItsPage) {
    auto scene = Scene::create();
    auto label = Label::createWithBitmapFont(kFont, "AVB");
    label->setAnchorPoint({0, 0});
    label->setPosition(100, 500);
    scene->addChild(label);
    harness_.runScene(scene);
    harness_.step();

    const Image shot = uitest::screenshot(harness_);
    ASSERT_FALSE(shot.empty());
    struct Probe {
        const char* name;
        Vec2 at;
        Color4B expected;
    };
    // Glyph rects from GlyphsSitOnTheirAdvancesAndOffsets, moved to (100, 500); probe centres.
    const Probe probes[] = {
        {"A from page 0 is red", {100 + 1 + 5, 500 + 3 + 7.5f}, {255, 0, 0, 255}},
        {"V from page 0 is green", {100 + 10.5f + 5, 500 + 3 + 7.5f}, {0, 255, 0, 255}},
        {"B from page 1 is blue", {100 + 22 + 4.5f, 500 + 3 + 7.5f}, {0, 0, 255, 255}},
        {"above the glyphs is clear", {100 + 6, 500 + 19.5f}, {0, 0, 0, 255}},
        {"left of the first glyph is clear", {100 + 0.5f, 500 + 10}, {0, 0, 0, 255}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(uitest::pixelAt(shot, p.at), p.expected);
    }
}

TEST_F(LabelTest, ScaleColourAndOpacityApplyToTheGlyphs) {
    auto scene = Scene::create();
    auto label = Label::createWithBitmapFont(kFont, "1");
    label->setAnchorPoint({0, 0});
    label->setPosition(200, 300);
    label->setScale(4.f);
    label->setColor({255, 0, 0});
    label->setOpacity(128);
    scene->addChild(label);
    harness_.runScene(scene);
    harness_.step();

    // "1" is 6 x 15 units at offset (0, 2) below a 20-unit line: scaled by 4, 24 x 60 from
    // (200, 300 + 12).
    const Image shot = uitest::screenshot(harness_);
    const Color4B inside = uitest::pixelAt(shot, {200 + 20, 300 + 12 + 50});
    EXPECT_NEAR(inside.r, 128, 2);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(inside.b, 0);
    EXPECT_EQ(uitest::pixelAt(shot, {200 + 28, 300 + 40}), Color4B(0, 0, 0, 255))
        << "right of the scaled glyph";
}

TEST_F(LabelTest, MissingPageKeepsTheLayoutAndDrawsNothing) {
    LogCapture log(engine::LogLevel::Info);
    auto label = Label::createWithBitmapFont(fixture("fonts/missing_page.fnt"), "AA");
    ASSERT_TRUE(label->hasFont());
    EXPECT_FLOAT_EQ(label->getContentSize().width, 24.f);
    EXPECT_EQ(log.countContaining("no_such_page.png"), 1);

    auto scene = Scene::create();
    label->setAnchorPoint({0, 0});
    label->setPosition(100, 100);
    scene->addChild(label);
    harness_.runScene(scene);
    harness_.step();
    const Image shot = uitest::screenshot(harness_);
    EXPECT_EQ(uitest::pixelAt(shot, {106, 110}), Color4B(0, 0, 0, 255));
}

}  // namespace

// The fonts the game's screens name, with the texts they show.
TEST(GameFonts, EveryGameFontHasTheGlyphsItsTextsNeed) {
    GameHarness harness;
    struct Case {
        const char* font;
        const char* text;
    };
    const Case cases[] = {
        {"Panel/newFont/score.fnt", "0123456789"},
        {"Panel/newFont/panelscore.fnt", " 0123456789/"},
        {"Panel/newFont/levelNo.fnt", "0123456789"},
        {"Panel/newFont/targetpanel.fnt", "Clear The Top\nfree the kitty\nscore"},
        {"levelbuttonfont.fnt", "0123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        auto label = Label::createWithBitmapFont(c.font, c.text, TextHAlignment::Center);
        ASSERT_TRUE(label->hasFont());
        size_t drawn = 0;
        for (const char* p = c.text; *p; ++p)
            drawn += (*p != ' ' && *p != '\n');
        EXPECT_EQ(label->getLetters().size(), drawn) << "no character is missing from the font";
        EXPECT_GT(label->getContentSize().width, 0.f);
        EXPECT_GT(label->getLineHeight(), 0.f);
        RefPtr<BitmapFont> font = BitmapFontCache::getInstance()->getFont(c.font);
        for (const Label::Letter& l : label->getLetters()) {
            EXPECT_NE(font->getPageTexture(l.page), nullptr) << "every glyph's page image loads";
        }
    }
    BitmapFontCache::destroyInstance();
}
