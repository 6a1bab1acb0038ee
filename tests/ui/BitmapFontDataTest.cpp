#include <gtest/gtest.h>

#include <string>

#include "engine/ui/BitmapFontData.h"

using namespace engine;

namespace {

constexpr const char* kHeader =
    "info face=\"Two Words\" size=32\n"
    "common lineHeight=40 base=32 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"page 0.png\"\n";

TEST(BitmapFontData, ReadsMetricsGlyphsAndKerning) {
    const std::string text = std::string(kHeader) +
                             "chars count=2\r\n"
                             "char id=65 x=1 y=2 width=20 height=30 xoffset=-2 yoffset=4 "
                             "xadvance=24 page=0 chnl=15\r\n"
                             "char id=8364 x=21 y=2 width=10 height=10 xoffset=0 yoffset=0 "
                             "xadvance=12 page=0\n"
                             "kernings count=1\n"
                             "kerning first=65 second=8364 amount=-3\n";
    BitmapFontData data;
    std::string error;
    ASSERT_TRUE(BitmapFontData::parse(text, data, error)) << error;
    EXPECT_EQ(data.face, "Two Words");
    EXPECT_EQ(data.lineHeight, 40);
    EXPECT_EQ(data.base, 32);
    ASSERT_EQ(data.pages.size(), 1u);
    EXPECT_EQ(data.pages[0], "page 0.png");
    const BitmapFontData::Glyph* a = data.findGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->y, 2);
    EXPECT_EQ(a->width, 20);
    EXPECT_EQ(a->height, 30);
    EXPECT_EQ(a->xOffset, -2);
    EXPECT_EQ(a->yOffset, 4);
    EXPECT_EQ(a->xAdvance, 24);
    EXPECT_NE(data.findGlyph(8364), nullptr);
    EXPECT_EQ(data.kerning('A', 8364), -3);
    EXPECT_EQ(data.kerning(8364, 'A'), 0) << "kerning is ordered";
}

TEST(BitmapFontData, PagesMayComeInAnyOrder) {
    const std::string text =
        "common lineHeight=10 base=8 pages=2\n"
        "page id=1 file=\"b.png\"\n"
        "page id=0 file=\"a.png\"\n"
        "char id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=1\n";
    BitmapFontData data;
    std::string error;
    ASSERT_TRUE(BitmapFontData::parse(text, data, error)) << error;
    ASSERT_EQ(data.pages.size(), 2u);
    EXPECT_EQ(data.pages[0], "a.png");
    EXPECT_EQ(data.pages[1], "b.png");
}

TEST(BitmapFontData, RefusesDamagedDescriptions) {
    struct Case {
        const char* name;
        std::string text;
        const char* errorMentions;
    };
    const std::string header = kHeader;
    const Case cases[] = {
        {"empty", "", "common"},
        {"no common line", "page id=0 file=\"a.png\"\n", "common"},
        {"zero line height", "common lineHeight=0 base=0\npage id=0 file=\"a.png\"\n",
         "line height"},
        {"line height not a number", "common lineHeight=4x base=0\npage id=0 file=\"a.png\"\n",
         "lineHeight"},
        {"no page", "common lineHeight=10 base=8\n", "page"},
        {"page without file", "common lineHeight=10 base=8\npage id=0\n", "file"},
        {"page id twice", header + "page id=0 file=\"b.png\"\n", "twice"},
        {"page id out of range", header + "page id=9999 file=\"b.png\"\n", "id"},
        {"gap in page ids", header + "page id=2 file=\"c.png\"\n", "page 1"},
        {"glyph on a missing page",
         header + "char id=65 x=0 y=0 width=2 height=2 xoffset=0 yoffset=0 xadvance=2 page=1\n",
         "page 1"},
        {"negative glyph size",
         header + "char id=65 x=0 y=0 width=-2 height=2 xoffset=0 yoffset=0 xadvance=2 page=0\n",
         "width"},
        {"glyph outside its page",
         header + "char id=65 x=60 y=0 width=10 height=2 xoffset=0 yoffset=0 xadvance=2 page=0\n",
         "outside"},
        {"code point out of range",
         header + "char id=2000000 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "id"},
        {"huge advance",
         header + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=99999999\n",
         "xadvance"},
        {"char without id", header + "char x=0 y=0\n", "id"},
        {"kerning without second", header + "kerning first=65 amount=2\n", "pair"},
        {"binary description", std::string("BMF\x03\x01\x00\x00\x00", 8), "binary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapFontData data;
        std::string error;
        EXPECT_FALSE(BitmapFontData::parse(c.text, data, error));
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << "error was: " << error;
    }
}

TEST(BitmapFontData, ErrorNamesTheLine) {
    BitmapFontData data;
    std::string error;
    ASSERT_FALSE(BitmapFontData::parse(std::string(kHeader) + "char id=x\n", data, error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

// A file cut short keeps what it holds and says what is missing; a whole one says nothing.
TEST(BitmapFontData, AFileCutShortIsUsableAndSaysSo) {
    const std::string glyph =
        "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 "
        "xadvance=5 page=0 chnl=15\n";
    struct Case {
        const char* name;
        std::string tail;
        const char* shortfall;
    };
    const Case cases[] = {
        {"whole",
         "chars count=1\n" + glyph + "kernings count=1\nkerning first=65 second=65 amount=-1\n",
         ""},
        {"glyphs missing", "chars count=3\n" + glyph, "1 of 3 glyphs"},
        {"kerning pairs missing",
         "chars count=1\n" + glyph + "kernings count=9\nkerning first=65 second=65 amount=-1\n",
         "1 of 9 kerning pairs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapFontData data;
        std::string error;
        ASSERT_TRUE(BitmapFontData::parse(std::string(kHeader) + c.tail, data, error)) << error;
        EXPECT_NE(data.findGlyph(65), nullptr);
        if (*c.shortfall)
            EXPECT_NE(data.shortfall.find(c.shortfall), std::string::npos) << data.shortfall;
        else
            EXPECT_TRUE(data.shortfall.empty()) << data.shortfall;
    }
}

}  // namespace
