/*
 * Tests the software raster at the level of single pixels. Apart from the pack test, the tests
 * build small canvases in memory, run copy, stretch, triangles or fill on them, and compare the
 * result with values worked out by hand, with another way of drawing the same thing, or with the
 * plain raster. The earlier tests pin down rounding, flips, clipping, sampling and coverage; the
 * later ones need fast and plain to agree bit for bit, largely over seeded random draws. Fast and
 * plain canvases start out alike, so a difference can come only from the draw.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/render/SoftwareRaster.h"

// The plain raster, every pixel worked out on its own, that the fast paths must equal.
namespace engine::raster::plain {
// These take the same parameters as the fast functions of the same names, so a test can hand both
// the same arguments. They are declared by hand, and a signature that drifts from its definition
// shows up as a link error.
void copy(const Target& target, Box clip, const Picture& picture, const Copy& c,
          const Layout& layout);
void stretch(const Target& target, Box clip, const Picture& picture, const Stretch& s,
             const Layout& layout);
// A null picture means untextured triangles, coloured by their vertices alone.
void triangles(const Target& target, Box clip, const Picture* picture, const Vertex* vertices,
               size_t vertexCount, const int* indices, size_t indexCount, BlendMode blend,
               const Layout& layout);
}  // namespace engine::raster::plain

using namespace engine;
using namespace engine::raster;

namespace {

// The four numbers are the shifts of red, green, blue and alpha. With kArgb red starts at bit 16
// and alpha at bit 24; with kRgba red is the top byte and alpha the lowest.
constexpr Layout kArgb{16, 8, 0, 24};
constexpr Layout kRgba{24, 16, 8, 0};

struct NamedLayout {
    const char* name;
    Layout layout;
};
// Alpha sits at opposite ends of the word in these two, so code that assumes one fixed alpha byte
// fails under the other.
const NamedLayout kLayouts[] = {{"alpha at 24", kArgb}, {"alpha at 0", kRgba}};

// Undoes pack for the same layout. The cast keeps the low eight bits after the shift: 0x04010203
// >> 16 is 0x0401, and the cast leaves 0x01 for red.
Color4B unpackColor(const Layout& l, uint32_t p) {
    return {static_cast<uint8_t>(p >> l.rShift), static_cast<uint8_t>(p >> l.gShift),
            static_cast<uint8_t>(p >> l.bShift), static_cast<uint8_t>(p >> l.aShift)};
}

// Comparing text rather than colours makes a failed check print all four channels. std::to_string
// takes the bytes as numbers, where streaming a uint8_t would print characters.
std::string show(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Pixels in memory with a pitch wider than the picture, so a row overrun shows.
struct Canvas {
    // Members are initialised in the order they are declared, so pitch is set before it is used to
    // size pixels. Moving pixels above it would size the buffer from an unset value.
    int width, height, pitch;
    std::vector<uint32_t> pixels;
    // The value fills the three padding pixels of each row as well, which lets a test look there
    // for stray writes. A 10 x 6 canvas has pitch 13 and holds 78 pixels.
    Canvas(int w, int h, uint32_t value = 0)
        : width(w), height(h), pitch(w + 3), pixels(static_cast<size_t>(pitch * h), value) {}
    // The view points into pixels, so it holds only while this canvas lives and its vector is not
    // resized.
    Target target() { return {pixels.data(), pitch, width, height}; }
    // With opaque set, the raster takes each pixel as solid whatever its alpha byte says; the
    // stored pixels do not change.
    Picture picture(bool opaque = false) const {
        return {pixels.data(), pitch, width, height, opaque};
    }
    // Nothing checks the range: x from width to pitch - 1 reaches the padding, and anything beyond
    // lands in another row or outside the vector.
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y * pitch + x)]; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * pitch + x)]; }
    Box all() const { return {0, 0, width, height}; }
};

// The seed fixes the whole picture, since std::mt19937 gives the same sequence everywhere. The
// loop fills the padding too, so a read past a row's end finds noise rather than zeros. The byte
// cleared or filled is the top one, which is alpha only in layouts with aShift 24; in the others
// it is a colour channel.
Canvas randomCanvas(int w, int h, uint32_t seed) {
    Canvas c(w, h);
    std::mt19937 rng(seed);
    for (uint32_t& p : c.pixels) {
        p = rng();
        // Plenty of clear and solid pixels, as real pictures have.
        const uint32_t pick = rng() % 4;
        // On average a quarter of the pixels get a zero top byte, a quarter get a full one, and
        // the other half keep the random byte.
        if (pick == 0)
            p &= 0x00ffffffu;
        if (pick == 1)
            p |= 0xff000000u;
    }
    return c;
}

// Every pixel differing, as (x, y) -> "x,y" text, for a readable failure.
std::string differences(const Canvas& a, const Canvas& b) {
    // An empty result means equal. The sizes come from a, so b must be at least as large, and the
    // padding is not compared.
    std::string out;
    int shown = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            // The && stops early on equal pixels, so shown counts only differences, and the text
            // lists no more than the first eight.
            if (a.at(x, y) != b.at(x, y) && shown++ < 8) {
                out += " " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return out;
}

// One source pixel drawn over one target pixel.
Color4B blendOne(const Layout& l, Color4B src, Color4B dst, BlendMode mode, Color4B tint,
                 bool opaque = false) {
    // Both pixels are packed, and the result unpacked, with the same layout, so one expected
    // colour holds for any channel order.
    Canvas pic(1, 1, pack(l, src));
    Canvas out(1, 1, pack(l, dst));
    Copy c;
    c.src = {0, 0, 1, 1};
    c.tint = tint;
    c.blend = mode;
    copy(out.target(), out.all(), pic.picture(opaque), c, l);
    return unpackColor(l, out.at(0, 0));
}

// The four channel values differ, so two swapped channels cannot go unnoticed.
TEST(SoftwareRaster, PackPlacesEachChannelWhereTheLayoutSays) {
    EXPECT_EQ(pack(kArgb, {1, 2, 3, 4}), 0x04010203u);
    EXPECT_EQ(pack(kRgba, {1, 2, 3, 4}), 0x01020304u);
}

// Worked values for each blend mode, run under both layouts. Normal weighs the source by its
// tinted alpha and the target by the rest; Additive adds the weighted source and keeps the
// target's alpha; None writes the tinted source as it is. In an opaque picture the alpha byte
// counts as 255.
TEST(SoftwareRaster, BlendsRoundExactly) {
    const Color4B white{255, 255, 255, 255};
    struct Case {
        const char* name;
        BlendMode mode;
        Color4B src, dst, tint;
        bool opaque;
        Color4B expected;
    };
    const Case cases[] = {
        {"normal clear",
         BlendMode::Normal,
         {200, 100, 50, 0},
         {10, 20, 30, 40},
         white,
         false,
         {10, 20, 30, 40}},
        {"normal solid",
         BlendMode::Normal,
         {200, 100, 50, 255},
         {10, 20, 30, 40},
         white,
         false,
         {200, 100, 50, 255}},
        // 26870/255 = 105.4, 15340/255 = 60.2, 10210/255 = 40.04, 128 + 5080/255 (19.9)
        {"normal half",
         BlendMode::Normal,
         {200, 100, 50, 128},
         {10, 20, 30, 40},
         white,
         false,
         {105, 60, 40, 148}},
        // Each rounding lands just either side of one half: 0.502 up, 0.498 down.
        {"normal rounding",
         BlendMode::Normal,
         {1, 0, 0, 128},
         {0, 1, 1, 0},
         white,
         false,
         {1, 0, 0, 128}},
        {"additive clear",
         BlendMode::Additive,
         {200, 100, 50, 0},
         {10, 20, 30, 40},
         white,
         false,
         {10, 20, 30, 40}},
        {"additive solid saturates",
         BlendMode::Additive,
         {200, 100, 50, 255},
         {100, 20, 30, 40},
         white,
         false,
         {255, 120, 80, 40}},
        // 25600/255 = 100.4, 12800/255 = 50.2, 6400/255 = 25.1; alpha kept
        {"additive half",
         BlendMode::Additive,
         {200, 100, 50, 128},
         {10, 20, 30, 40},
         white,
         false,
         {110, 70, 55, 40}},
        {"none copies alpha too",
         BlendMode::None,
         {200, 100, 50, 7},
         {10, 20, 30, 40},
         white,
         false,
         {200, 100, 50, 7}},
        // 200*128/255 = 100.4, 100*255/255, 50*0, 200*128/255 = 100.4
        {"tint",
         BlendMode::None,
         {200, 100, 50, 200},
         {0, 0, 0, 0},
         {128, 255, 0, 128},
         false,
         {100, 100, 0, 100}},
        // tinted alpha 255*128/255 = 128 then over: (100*128 + 10*127)/255 = 55.2
        {"tint then normal",
         BlendMode::Normal,
         {100, 100, 100, 255},
         {10, 10, 10, 255},
         {255, 255, 255, 128},
         false,
         {55, 55, 55, 255}},
        {"opaque ignores alpha byte",
         BlendMode::Normal,
         {200, 100, 50, 0},
         {10, 20, 30, 40},
         white,
         true,
         {200, 100, 50, 255}},
        {"opaque none writes solid alpha",
         BlendMode::None,
         {200, 100, 50, 3},
         {10, 20, 30, 40},
         white,
         true,
         {200, 100, 50, 255}},
    };
    for (const NamedLayout& nl : kLayouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nl.name) + ": " + c.name);
            EXPECT_EQ(show(blendOne(nl.layout, c.src, c.dst, c.mode, c.tint, c.opaque)),
                      show(c.expected));
        }
    }
}

// Every source alpha against every target value of one channel, to catch any rounding slip.
TEST(SoftwareRaster, NormalBlendMatchesRoundedDivisionEverywhere) {
    // Column a of the picture has alpha a, so one copy tries all 256 alphas. Red 77, green 0 and
    // blue 255 give a middle value and both ends of the source range.
    Canvas pic(256, 1);
    for (int a = 0; a < 256; ++a)
        pic.at(a, 0) = pack(kArgb, {77, 0, 255, static_cast<uint8_t>(a)});
    // Steps of five give 52 target values, 0 and 255 among them. Blue starts at 0 in the target
    // and so shows the source term alone, while green is 0 in the source and shows the target term
    // alone.
    for (int d = 0; d < 256; d += 5) {
        Canvas out(256, 1,
                   pack(kArgb, {static_cast<uint8_t>(d), static_cast<uint8_t>(d), 0,
                                static_cast<uint8_t>(d)}));
        Copy c;
        c.src = pic.all();
        copy(out.target(), out.all(), pic.picture(), c, kArgb);
        for (int a = 0; a < 256; ++a) {
            const Color4B got = unpackColor(kArgb, out.at(a, 0));
            // Adds one half before dividing by 255, all doubled to stay in integers: x = 127 gives
            // 509 / 510 = 0 and x = 128 gives 511 / 510 = 1. As 255 is odd, x / 255 never falls
            // exactly on a half.
            const auto rounded = [](int x) { return (2 * x + 255) / 510; };
            // Red is rounded once, over the sum of both terms. Rounding each term by itself could
            // be one off: two fractions of 0.4 would vanish instead of making 0.8, which rounds
            // up.
            ASSERT_EQ(got.r, rounded(77 * a + d * (255 - a))) << "a " << a << " d " << d;
            ASSERT_EQ(got.g, rounded(d * (255 - a))) << "a " << a << " d " << d;
            ASSERT_EQ(got.b, rounded(255 * a)) << "a " << a << " d " << d;
            // Alpha takes the whole source alpha and rounds only the target's share: a 128 over d
            // 40 gives 128 + 19.9, so 148. The sum cannot pass 255, because the share is at most
            // 255 - a.
            ASSERT_EQ(got.a, a + rounded(d * (255 - a))) << "a " << a << " d " << d;
        }
    }
}

// Each texel's low byte says where it came from, row in the high hex digit and column in the low
// one, so 0x13 is row 1, column 3. The source rectangle leaves out column 0 and row 2, so a flip
// about the whole picture instead of the rectangle would fetch the wrong texels.
TEST(SoftwareRaster, FlipsMirrorWithinTheSourceRectangle) {
    Canvas pic(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            pic.at(x, y) = 0xff000000u | static_cast<uint32_t>(y * 16 + x);
    struct Case {
        const char* name;
        bool flipX, flipY;
        uint32_t topLeft, topRight, bottomLeft;
    };
    // Source rectangle x 1..4, y 0..2 drawn at (2, 1).
    const Case cases[] = {{"none", false, false, 0x01, 0x03, 0x11},
                          {"x", true, false, 0x03, 0x01, 0x13},
                          {"y", false, true, 0x11, 0x13, 0x01},
                          {"both", true, true, 0x13, 0x11, 0x03}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas out(8, 5);
        Copy c;
        // Boxes are half-open: this one holds columns 1 to 3 and rows 0 and 1, so the drawn block
        // covers x 2 to 4 and y 1 to 2 of the target.
        c.src = {1, 0, 4, 2};
        c.dstX = 2;
        c.dstY = 1;
        c.flipX = k.flipX;
        c.flipY = k.flipY;
        c.blend = BlendMode::None;
        copy(out.target(), out.all(), pic.picture(), c, kArgb);
        // The mask drops the solid alpha and leaves the position code.
        EXPECT_EQ(out.at(2, 1) & 0xff, k.topLeft);
        EXPECT_EQ(out.at(4, 1) & 0xff, k.topRight);
        EXPECT_EQ(out.at(2, 2) & 0xff, k.bottomLeft);
        // The pixels just left of, right of and below the block must still hold the canvas's
        // initial zero.
        EXPECT_EQ(out.at(1, 1), 0u);
        EXPECT_EQ(out.at(5, 1), 0u);
        EXPECT_EQ(out.at(2, 3), 0u);

        // A stretch at the same size, sampling nearest, mirrors alike.
        Canvas same(8, 5);
        Stretch s;
        s.src = c.src;
        s.dstX = 2;
        s.dstY = 1;
        // This is the size of the source box, so each target centre falls on a texel centre and
        // nearest sampling fetches exactly what the copy does.
        s.dstW = 3;
        s.dstH = 2;
        s.flipX = k.flipX;
        s.flipY = k.flipY;
        s.linear = false;
        s.blend = BlendMode::None;
        stretch(same.target(), same.all(), pic.picture(), s, kArgb);
        EXPECT_EQ(differences(out, same), "");
    }
}

// The ways a draw is given: each draws the same picture into a 40x30 canvas.
struct Draw {
    const char* name;
    // The clip is an argument while the draw's own coordinates are fixed inside, so one draw can
    // run whole, in pieces, or with a box that holds no pixel.
    std::function<void(Canvas&, Box)> run;
};

// The lambdas hold pic by reference, so it must outlive the returned list.
std::vector<Draw> sampleDraws(const Canvas& pic) {
    std::vector<Draw> draws;
    draws.push_back({"copy", [&pic](Canvas& out, Box clip) {
                         Copy c;
                         c.src = {2, 1, 20, 15};
                         c.dstX = 7;
                         c.dstY = 5;
                         // Tint alpha 180 leaves even solid texels partly see-through, so a pixel
                         // drawn twice at a seam comes out different from one drawn once.
                         c.tint = {200, 255, 100, 180};
                         copy(out.target(), clip, pic.picture(), c, kArgb);
                     }});
    draws.push_back({"stretch", [&pic](Canvas& out, Box clip) {
                         Stretch s;
                         s.src = {2, 1, 20, 15};
                         // The fractions keep the edges off pixel centres. The box spans 3.3 to
                         // 32.4 across and 4.7 to 25.3 down, which holds the centres of columns 3
                         // to 31 and rows 5 to 24.
                         s.dstX = 3.3f;
                         s.dstY = 4.7f;
                         s.dstW = 29.1f;
                         s.dstH = 20.6f;
                         s.flipY = true;
                         stretch(out.target(), clip, pic.picture(), s, kArgb);
                     }});
    draws.push_back({"triangles", [&pic](Canvas& out, Box clip) {
                         // A turned quad with a different colour at each corner.
                         const Vertex v[4] = {
                             {{5.3f, 9.1f}, {255, 255, 255, 255}, {0.f, 0.f}},
                             {{27.6f, 2.2f}, {255, 0, 128, 200}, {1.f, 0.f}},
                             {{35.1f, 24.9f}, {0, 255, 255, 255}, {1.f, 1.f}},
                             {{12.8f, 29.5f}, {64, 64, 255, 90}, {0.f, 1.f}},
                         };
                         // Both triangles use corners 0 and 2, so the diagonal is a shared edge
                         // through the middle of the picture.
                         const int idx[6] = {0, 1, 2, 0, 2, 3};
                         const Picture p = pic.picture();
                         triangles(out.target(), clip, &p, v, 4, idx, 6, BlendMode::Normal, kArgb);
                     }});
    return draws;
}

// A clip may choose which pixels are written but not what goes into them. If a draw began its
// sampling or edge steps at the clip's corner instead of its own, the right part of a split at x =
// 17 would differ from the whole.
TEST(SoftwareRaster, ClipsLimitTheDrawAndPiecesEqualTheWhole) {
    const Canvas pic = randomCanvas(24, 18, 7);
    const Canvas background = randomCanvas(40, 30, 8);
    for (const Draw& d : sampleDraws(pic)) {
        SCOPED_TRACE(d.name);
        Canvas whole = background;
        d.run(whole, whole.all());
        // Without this check a draw that did nothing would pass the comparisons below.
        ASSERT_NE(differences(whole, background), "") << "draws something";

        struct Pieces {
            const char* name;
            std::vector<Box> clips;
        };
        // Each split covers the 40 x 30 canvas without gap or overlap; column 17 belongs to the
        // right piece only, as x1 is not part of a box. The second split reaches past the edges,
        // which must make no difference.
        const Pieces splits[] = {
            {"left and right", {{0, 0, 17, 30}, {17, 0, 40, 30}}},
            {"top and bottom", {{-5, -5, 50, 13}, {-5, 13, 50, 50}}},
            {"four odd boxes",
             {{0, 0, 11, 19}, {11, 0, 40, 19}, {0, 19, 23, 30}, {23, 19, 40, 30}}},
        };
        for (const Pieces& p : splits) {
            SCOPED_TRACE(p.name);
            Canvas pieces = background;
            // The pieces go into one canvas, so a seam pixel drawn by two of them would be blended
            // twice, and one drawn by none would keep the background.
            for (const Box& clip : p.clips)
                d.run(pieces, clip);
            EXPECT_EQ(differences(whole, pieces), "");
        }

        struct Clip {
            const char* name;
            Box box;
        };
        // The first three boxes hold no pixel of the target and must leave the background as it
        // was; the last holds them all and must give the whole draw.
        const Clip clips[] = {{"outside the target", {45, 0, 60, 30}},
                              {"empty", {10, 10, 10, 20}},
                              {"inverted", {20, 20, 10, 10}},
                              {"partial", {12, 6, 25, 17}},
                              {"beyond every edge", {-100, -100, 100, 100}}};
        for (const Clip& c : clips) {
            SCOPED_TRACE(c.name);
            Canvas out = background;
            d.run(out, c.box);
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 40; ++x) {
                    // For the empty and the inverted box this is false everywhere, since no x is
                    // both at least x0 and below x1.
                    const bool inside =
                        x >= c.box.x0 && x < c.box.x1 && y >= c.box.y0 && y < c.box.y1;
                    ASSERT_EQ(out.at(x, y), inside ? whole.at(x, y) : background.at(x, y))
                        << x << "," << y;
                }
            }
        }
    }
}

TEST(SoftwareRaster, SourceBeyondThePictureIsNeverRead) {
    // The picture is the middle of a larger block whose outer pixels must not show.
    Canvas block(10, 10, 0xffff0000u);
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x)
            block.at(x, y) = 0xff00ff00u;
    // Starts at the block's pixel (2, 2) but keeps the block's pitch of 13, so a step down one row
    // stays in the same column. The red frame is thus real memory next to the picture, and a read
    // outside the 6 x 6 part brings back red instead of crashing.
    const Picture inner{&block.at(2, 2), block.pitch, 6, 6, true};
    Canvas out(20, 20);
    Copy c;
    // Reaches three texels past the picture on each side, so it asks for 12 x 12 texels from a 6 x
    // 6 picture.
    c.src = {-3, -3, 9, 9};
    c.dstX = 4;
    c.dstY = 4;
    copy(out.target(), out.all(), inner, c, kArgb);
    Stretch s;
    s.src = {-3, -3, 9, 9};
    s.dstX = 4;
    s.dstY = 4;
    s.dstW = 14;
    s.dstH = 14;
    stretch(out.target(), out.all(), inner, s, kArgb);
    for (uint32_t p : out.pixels)
        ASSERT_NE(p, 0xffff0000u);
    // In the copy, texel (0, 0) lands here: the box starts at -3 and is drawn from 4, and 4 + 3 =
    // 7.
    EXPECT_EQ(out.at(7, 7), 0xff00ff00u);
    // In the stretch the centre of pixel 6 maps to 2.5 * 12 / 14 - 3, about -0.86, which lies
    // before the picture and still has to give its edge colour. The copy has no texel for this
    // pixel, as it would need texel -1.
    EXPECT_EQ(out.at(6, 6), 0xff00ff00u) << "the stretch clamps to the picture";
}

TEST(SoftwareRaster, StretchSamplesNearestOrBetweenTexels) {
    Canvas pic(2, 1);
    pic.at(0, 0) = pack(kArgb, {0, 0, 0, 255});
    pic.at(1, 0) = pack(kArgb, {255, 255, 255, 255});
    Stretch s;
    s.src = pic.all();
    s.dstW = 8;
    s.dstH = 1;
    s.blend = BlendMode::None;
    Canvas linear(8, 1);
    // Runs with linear as Stretch sets it by default; the expected values need that default to be
    // on.
    stretch(linear.target(), linear.all(), pic.picture(), s, kArgb);
    s.linear = false;
    Canvas nearest(8, 1);
    stretch(nearest.target(), nearest.all(), pic.picture(), s, kArgb);
    // Centres at u = 0.125 .. 1.875: texel centres at 0.5 and 1.5, clamped outside them.
    const int expectedLinear[8] = {0, 0, 32, 96, 159, 223, 255, 255};
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        // Pixel 2 has u = 0.625, which is 0.125 past the first texel centre, and 0.125 * 255 =
        // 31.9 gives 32. Pixel 4 is 0.625 past it, and 159.4 gives 159. Pixels 0 and 1 lie before
        // the first centre and 6 and 7 past the second, so they take the end texel unmixed.
        EXPECT_EQ(unpackColor(kArgb, linear.at(x, 0)).r, expectedLinear[x]);
        // Nearest changes over at u = 1, between pixel 3 at 0.875 and pixel 4 at 1.125.
        EXPECT_EQ(unpackColor(kArgb, nearest.at(x, 0)).r, x < 4 ? 0 : 255);
    }
}

// A pixel is drawn when x <= centre < x + w. With x 2.5 and w 1, centre 2.5 is in and 3.5 is out,
// leaving pixel 2; with x 1 and w 1.5, the right edge falls on 2.5 and pixel 2 stays out. Under
// this rule two stretches that meet at an edge do not draw the same column twice.
TEST(SoftwareRaster, StretchCoversPixelsWhoseCentresItHolds) {
    Canvas pic(1, 1, 0xffffffffu);
    struct Case {
        const char* name;
        float x, w;
        int first, end;
    };
    // Where first equals end, nothing may be drawn. The far-off case runs from -1e30 to 1e30,
    // beyond what an int can hold, and must still fill exactly the eight pixels of the canvas.
    const Case cases[] = {{"whole pixels", 2.f, 3.f, 2, 5},
                          {"centre on the left edge is in", 2.5f, 1.f, 2, 3},
                          {"centre on the right edge is out", 1.f, 1.5f, 1, 2},
                          {"narrower than a pixel, missing centres", 2.6f, 0.8f, 3, 3},
                          {"zero width", 2.f, 0.f, 0, 0},
                          {"negative width", 5.f, -3.f, 0, 0},
                          {"far off", -1e30f, 2e30f, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas out(8, 1);
        Stretch s;
        s.src = pic.all();
        s.dstX = c.x;
        s.dstW = c.w;
        s.dstH = 1;
        stretch(out.target(), out.all(), pic.picture(), s, kArgb);
        for (int x = 0; x < 8; ++x) {
            // The texel is solid white, so a written pixel cannot be zero.
            EXPECT_EQ(out.at(x, 0) != 0, x >= c.first && x < c.end) << x;
        }
    }
}

// Untextured triangles drawn Additive at alpha 16 over black: a pixel lit twice shows 2 * 16.
void expectLitOnce(const std::vector<Vertex>& v, const std::vector<int>& idx, int minLit) {
    // The vertices must be white at alpha 16: each hit then adds 255 * 16 / 255 = 16, and red
    // divided by 16 is the number of hits.
    Canvas out(48, 40, pack(kArgb, {0, 0, 0, 255}));
    triangles(out.target(), out.all(), nullptr, v.data(), v.size(), idx.data(), idx.size(),
              BlendMode::Additive, kArgb);
    int lit = 0;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int r = unpackColor(kArgb, out.at(x, y)).r;
            ASSERT_TRUE(r == 0 || r == 16) << x << "," << y << " lit " << r / 16 << " times";
            lit += r == 16;
        }
    }
    // A raster that drew nothing would pass the loop above, so the count must also reach a floor
    // set below the shape's area. The turned quad, for one, covers about 956 pixels and has to
    // light 600.
    EXPECT_GE(lit, minLit);
}

TEST(SoftwareRaster, TrianglesSharingEdgesCoverEachPixelOnce) {
    const Color4B faint{255, 255, 255, 16};
    {
        SCOPED_TRACE("turned quad");
        expectLitOnce({{{3.3f, 10.1f}, faint, {}},
                       {{30.7f, 1.5f}, faint, {}},
                       {{44.2f, 28.9f}, faint, {}},
                       {{9.5f, 38.5f}, faint, {}}},
                      {0, 1, 2, 0, 2, 3}, 600);
    }
    {
        // The top edge at 4.5 runs through the centres of row 4 and the right edge at 20.5 through
        // those of column 20, so the rule for ties decides there. The left and bottom edges fall
        // between pixels.
        SCOPED_TRACE("axis-aligned quad on pixel edges and centres");
        expectLitOnce({{{4.f, 4.5f}, faint, {}},
                       {{20.5f, 4.5f}, faint, {}},
                       {{20.5f, 30.f}, faint, {}},
                       {{4.f, 30.f}, faint, {}}},
                      {0, 1, 2, 2, 3, 0}, 300);
    }
    {
        SCOPED_TRACE("fan of both windings");
        // Vertex 0 is the hub and 1 to 13 lie on the rim, so each spoke is an edge shared by two
        // triangles.
        std::vector<Vertex> v{{{24.25f, 20.5f}, faint, {}}};
        std::vector<int> idx;
        const int n = 13;
        for (int i = 0; i < n; ++i) {
            const float t = 6.2831853f * static_cast<float>(i) / n;
            v.push_back({{24.25f + 17.f * std::cos(t), 20.5f + 17.f * std::sin(t)}, faint, {}});
        }
        for (int i = 0; i < n; ++i) {
            // The modulo closes the fan: for i = 12, a is 13 and b wraps round to 1.
            const int a = 1 + i, b = 1 + (i + 1) % n;
            // Every other triangle is turned round, so twelve of the spokes part triangles of
            // opposite winding. As 13 is odd, triangles 12 and 0 have the same winding, and their
            // shared spoke tries that case too.
            if (i % 2) {
                idx.insert(idx.end(), {0, a, b});
            } else {
                idx.insert(idx.end(), {0, b, a});
            }
        }
        expectLitOnce(v, idx, 700);
    }
}

TEST(SoftwareRaster, TrianglesNeverDrawWhatIsNotThere) {
    const Color4B red{255, 0, 0, 255};
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        const char* name;
        std::vector<Vertex> v;
        std::vector<int> idx;
    };
    // The tiny triangle spans 2.6 to 3.4 and so slips between the centres 2.5 and 3.5. In the
    // index case each triple has one bad index, 3 being one past the last vertex and -1 before the
    // first, and the whole triangle must be dropped.
    const Case cases[] = {
        {"collinear",
         {{{1.f, 1.f}, red, {}}, {{10.f, 10.f}, red, {}}, {{20.f, 20.f}, red, {}}},
         {0, 1, 2}},
        {"repeated corner",
         {{{1.f, 1.f}, red, {}}, {{1.f, 1.f}, red, {}}, {{20.f, 5.f}, red, {}}},
         {0, 1, 2}},
        {"between pixel centres",
         {{{2.6f, 2.6f}, red, {}}, {{3.4f, 2.6f}, red, {}}, {{3.f, 3.4f}, red, {}}},
         {0, 1, 2}},
        {"not a number",
         {{{nan, 1.f}, red, {}}, {{10.f, 1.f}, red, {}}, {{5.f, 9.f}, red, {}}},
         {0, 1, 2}},
        {"infinite",
         {{{-inf, 1.f}, red, {}}, {{inf, 1.f}, red, {}}, {{5.f, 9.f}, red, {}}},
         {0, 1, 2}},
        {"indices outside the vertices",
         {{{0.f, 0.f}, red, {}}, {{20.f, 0.f}, red, {}}, {{0.f, 20.f}, red, {}}},
         {0, 1, 3, -1, 1, 2}},
        {"fewer than three indices",
         {{{0.f, 0.f}, red, {}}, {{20.f, 0.f}, red, {}}, {{0.f, 20.f}, red, {}}},
         {0, 1}},
        {"wholly off the target",
         {{{-50.f, 0.f}, red, {}}, {{-10.f, 0.f}, red, {}}, {{-30.f, 20.f}, red, {}}},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas out(24, 24);
        triangles(out.target(), out.all(), nullptr, c.v.data(), c.v.size(), c.idx.data(),
                  c.idx.size(), BlendMode::Normal, kArgb);
        EXPECT_EQ(differences(out, Canvas(24, 24)), "");
    }
}

TEST(SoftwareRaster, FarOffCornersStillCoverWhatTheyShould) {
    const Color4B red{255, 0, 0, 255};
    Canvas out(64, 48);
    // One huge triangle holding the whole target, and a long sliver crossing it.
    const std::vector<Vertex> v{{{-1e6f, -1e6f}, red, {}},
                                {{1e6f, -1e6f}, red, {}},
                                {{0.f, 1e6f}, red, {}},
                                {{-1e6f, 10.f}, {0, 0, 255, 255}, {}},
                                {{1e6f, 10.f}, {0, 0, 255, 255}, {}},
                                {{1e6f, 14.f}, {0, 0, 255, 255}, {}}};
    // The sliver comes second, and with BlendMode::None it overwrites the red where it crosses.
    const std::vector<int> idx{0, 1, 2, 3, 4, 5};
    const auto start = std::chrono::steady_clock::now();
    triangles(out.target(), out.all(), nullptr, v.data(), v.size(), idx.data(), idx.size(),
              BlendMode::None, kArgb);
    // Not a timing test: a raster walking the whole bounding box would take minutes here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // A row belongs to the sliver when its centre lies between y 10 and about 12: 10.5 and 11.5
    // do, 9.5 and 12.5 do not.
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Color4B c = unpackColor(kArgb, out.at(x, y));
            // The sliver's lower edge rises by 4 over 2e6 pixels, lying just below 12 here.
            const bool sliver = y == 10 || y == 11;
            ASSERT_EQ(show(c), show(sliver ? Color4B{0, 0, 255, 255} : red)) << x << "," << y;
        }
    }
}

TEST(SoftwareRaster, UprightQuadAtOneToOneEqualsCopy) {
    const Canvas pic = randomCanvas(32, 24, 3);
    const Canvas background = randomCanvas(50, 40, 4);
    struct Case {
        const char* name;
        Color4B colour;
        BlendMode mode;
        bool opaque;
    };
    // The last case reads a picture of mixed alpha as opaque, so both ways of drawing must write
    // solid alpha.
    const Case cases[] = {{"white normal", {255, 255, 255, 255}, BlendMode::Normal, false},
                          {"tinted additive", {90, 200, 255, 140}, BlendMode::Additive, false},
                          {"opaque none", {255, 255, 255, 255}, BlendMode::None, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Source rectangle x 4..29, y 3..21 of the picture, drawn at (11, 9).
        const Box src{4, 3, 29, 21};
        Canvas copied = background;
        Copy c;
        c.src = src;
        c.dstX = 11;
        c.dstY = 9;
        // All four corners of the quad below carry this same colour, so interpolating between them
        // has to give back exactly k.colour; the smallest drift would show as a difference.
        c.tint = k.colour;
        c.blend = k.mode;
        copy(copied.target(), copied.all(), pic.picture(k.opaque), c, kArgb);

        const float x0 = 11, y0 = 9, x1 = 11 + 25, y1 = 9 + 18;
        // Texture coordinates run over the whole picture, so texel edges are divided by its size,
        // 32 by 24. The target centre 11.5 then maps to 4.5 texels, the middle of texel 4, where a
        // linear sample is that texel alone.
        const float u0 = 4.f / 32, v0 = 3.f / 24, u1 = 29.f / 32, v1 = 21.f / 24;
        const Vertex v[4] = {{{x0, y0}, k.colour, {u0, v0}},
                             {{x1, y0}, k.colour, {u1, v0}},
                             {{x1, y1}, k.colour, {u1, v1}},
                             {{x0, y1}, k.colour, {u0, v1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        Canvas drawn = background;
        const Picture p = pic.picture(k.opaque);
        triangles(drawn.target(), drawn.all(), &p, v, 4, idx, 6, k.mode, kArgb);
        EXPECT_EQ(differences(copied, drawn), "");
    }
}

TEST(SoftwareRaster, FillStaysWithinTheTarget) {
    Canvas out(10, 6);
    // Only x 0 to 9 and y 4 to 5 of this box lie on the target. The value is written raw, with no
    // layout involved.
    fill(out.target(), {-4, 4, 30, 9}, 0x12345678u);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(out.at(x, y), y >= 4 ? 0x12345678u : 0u);
    }
    // The padding past each row's end is the next row's business, and stays untouched.
    EXPECT_EQ(out.pixels[static_cast<size_t>(4 * out.pitch + 10)], 0u);
}

// Random draws, fast against plain. Runs of clear and solid source pixels, tails of one to
// three pixels, every blend mode, tints and flips, clips and both alpha places.
struct Dice {
    // One generator feeds all the rolls, so adding or removing a roll changes everything drawn
    // after it.
    std::mt19937 rng;
    explicit Dice(uint32_t seed) : rng(seed) {}
    // Both ends can come up. The standard leaves the distribution's algorithm open, so another
    // standard library may roll other draws from the same seed.
    int in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool coin() { return in(0, 1) == 1; }
    // White comes up a quarter of the time or slightly more, a random solid colour another
    // quarter, and a random alpha in the other half, so untinted, solid and see-through draws are
    // all tried.
    Color4B colour() {
        const int pick = in(0, 3);
        if (pick == 0)
            return {255, 255, 255, 255};
        const auto b = [&] { return static_cast<uint8_t>(in(0, 255)); };
        // Items in braces are evaluated from left to right, which fixes the order of the rolls.
        return {b(), b(), b(), pick == 1 ? uint8_t{255} : b()};
    }
    BlendMode mode() {
        const BlendMode modes[] = {BlendMode::Normal, BlendMode::Additive, BlendMode::None};
        return modes[in(0, 2)];
    }
    // One time in three the clip is the whole target. Otherwise its sides are rolled separately,
    // so the box may overhang the target, be empty or be inverted, and the two rasters must agree
    // on those as well.
    Box clip(int w, int h) {
        if (in(0, 2) == 0)
            return {0, 0, w, h};
        return {in(-5, w), in(-5, h), in(0, w + 5), in(0, h + 5)};
    }
};

// Between them the four layouts put red at each of the four byte positions, with alpha at bit 24
// in two and at bit 0 in the other two.
const Layout kOddLayouts[] = {kArgb, kRgba, {8, 16, 24, 0}, {0, 8, 16, 24}};

TEST(SoftwareRaster, FastCopiesEqualThePlainOnes) {
    Dice dice(11);
    // The dice carry on from round to round, so a failed round can be repeated only by running
    // those before it as well.
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Canvas pic =
            randomCanvas(dice.in(1, 40), dice.in(1, 12), static_cast<uint32_t>(round));
        // The offset of 1000 keeps the background's seed apart from the picture's.
        const Canvas background = randomCanvas(48, 20, static_cast<uint32_t>(round) + 1000);
        const Layout& layout = kOddLayouts[dice.in(0, 3)];
        Copy c;
        // The box may start up to three texels left of the picture and end beyond its right side,
        // or miss it altogether: x0 = -3 with width 1 ends at -2. It is never empty, as at least 1
        // is added in each direction.
        c.src = {dice.in(-3, pic.width - 1), dice.in(-2, pic.height - 1), 0, 0};
        c.src.x1 = c.src.x0 + dice.in(1, pic.width + 4);
        c.src.y1 = c.src.y0 + dice.in(1, pic.height + 3);
        c.dstX = dice.in(-10, 45);
        c.dstY = dice.in(-5, 18);
        c.flipX = dice.coin();
        c.flipY = dice.coin();
        c.tint = dice.colour();
        c.blend = dice.mode();
        const Box clip = dice.clip(48, 20);
        const bool opaque = dice.in(0, 3) == 0;
        Canvas fast = background, plain = background;
        copy(fast.target(), clip, pic.picture(opaque), c, layout);
        // The canvas called plain does not hide the namespace: the name before :: is looked up
        // among namespaces and types, not variables.
        plain::copy(plain.target(), clip, pic.picture(opaque), c, layout);
        ASSERT_EQ(differences(fast, plain), "");
    }
}

TEST(SoftwareRaster, FastStretchesEqualThePlainOnes) {
    Dice dice(12);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Canvas pic =
            randomCanvas(dice.in(1, 20), dice.in(1, 12), static_cast<uint32_t>(round));
        const Canvas background = randomCanvas(48, 30, static_cast<uint32_t>(round) + 1000);
        const Layout& layout = kOddLayouts[dice.in(0, 3)];
        Stretch s;
        s.src = {dice.in(-2, pic.width - 1), dice.in(-2, pic.height - 1), 0, 0};
        s.src.x1 = s.src.x0 + dice.in(1, pic.width + 3);
        s.src.y1 = s.src.y0 + dice.in(1, pic.height + 3);
        // Place and size are real numbers here, so edges fall anywhere between pixel centres. A
        // size near 0.5 may hold no centre at all, and then neither raster may draw.
        s.dstX = dice.real(-10, 40);
        s.dstY = dice.real(-10, 25);
        s.dstW = dice.real(0.5f, 50);
        s.dstH = dice.real(0.5f, 30);
        s.flipX = dice.coin();
        s.flipY = dice.coin();
        s.linear = dice.coin();
        s.tint = dice.colour();
        s.blend = dice.mode();
        const Box clip = dice.clip(48, 30);
        const bool opaque = dice.in(0, 3) == 0;
        Canvas fast = background, plain = background;
        stretch(fast.target(), clip, pic.picture(opaque), s, layout);
        plain::stretch(plain.target(), clip, pic.picture(opaque), s, layout);
        ASSERT_EQ(differences(fast, plain), "");
    }
}

TEST(SoftwareRaster, FastTrianglesEqualThePlainOnes) {
    {
        // The middle triangle has three corner colours and the other two are plain red, so a
        // colour or step left over from one triangle would show in the next.
        SCOPED_TRACE("one colour, many colours, the first colour again");
        const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
        const std::vector<Vertex> v{
            {{1.f, 1.f}, red, {}},  {{30.f, 1.f}, red, {}},   {{1.f, 30.f}, red, {}},
            {{40.f, 2.f}, red, {}}, {{60.f, 2.f}, green, {}}, {{50.f, 40.f}, blue, {}},
            {{5.f, 35.f}, red, {}}, {{40.f, 46.f}, red, {}},  {{5.f, 46.f}, red, {}}};
        const std::vector<int> idx{0, 1, 2, 3, 4, 5, 6, 7, 8};
        Canvas fast(64, 48), plain(64, 48);
        triangles(fast.target(), fast.all(), nullptr, v.data(), v.size(), idx.data(), idx.size(),
                  BlendMode::Normal, kArgb);
        plain::triangles(plain.target(), plain.all(), nullptr, v.data(), v.size(), idx.data(),
                         idx.size(), BlendMode::Normal, kArgb);
        EXPECT_EQ(differences(fast, plain), "");
    }
    Dice dice(13);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Canvas pic =
            randomCanvas(dice.in(1, 24), dice.in(1, 24), static_cast<uint32_t>(round));
        const Canvas background = randomCanvas(64, 48, static_cast<uint32_t>(round) + 1000);
        const Layout& layout = kOddLayouts[dice.in(0, 3)];
        // Mostly on the target; now and then a corner far enough off for the wide edge maths.
        const float reach = dice.in(0, 4) == 0 ? 2e5f : 90.f;
        // With flat set, each corner gets the colour one; without it, a corner still has an even
        // chance of that colour.
        const bool flat = dice.coin();
        const Color4B one = dice.colour();
        std::vector<Vertex> v(static_cast<size_t>(dice.in(3, 7)));
        for (Vertex& x : v) {
            // With the usual reach of 90, corners fall between -30 and 90 on a 64 x 48 target, so
            // shapes hang over every side. With 2e5 a corner may lie up to 200000 pixels away.
            x.position = {dice.real(-reach / 3, reach), dice.real(-reach / 3, reach)};
            // About a quarter of the corners move to whole numbers, which makes level and upright
            // edges and corners in the same place more likely.
            if (dice.in(0, 3) == 0)
                x.position = {std::round(x.position.x), std::round(x.position.y)};
            // Unflat sets still share colours, so one draw mixes one-colour triangles and others.
            x.color = flat || dice.coin() ? one : dice.colour();
            // Going a fifth of the picture past either side checks that both rasters treat the
            // outside alike.
            x.texCoord = {dice.real(-0.2f, 1.2f), dice.real(-0.2f, 1.2f)};
        }
        std::vector<int> idx(static_cast<size_t>(3 * dice.in(1, 4)));
        // The indices are in range but may repeat, as in 2, 2, 0, which makes a triangle without
        // area.
        for (int& i : idx)
            i = dice.in(0, static_cast<int>(v.size()) - 1);
        const Box clip = dice.clip(64, 48);
        const BlendMode mode = dice.mode();
        const Picture p = pic.picture(dice.in(0, 3) == 0);
        // A quarter of the rounds draw without a picture. Otherwise textured points at p, which
        // must stay alive through both draws.
        const Picture* textured = dice.in(0, 3) == 0 ? nullptr : &p;
        Canvas fast = background, plain = background;
        triangles(fast.target(), clip, textured, v.data(), v.size(), idx.data(), idx.size(), mode,
                  layout);
        plain::triangles(plain.target(), clip, textured, v.data(), v.size(), idx.data(), idx.size(),
                         mode, layout);
        ASSERT_EQ(differences(fast, plain), "");
    }
}

// Sources a texel or two wide, where a column's texel and its neighbour are one texel, and
// mixed rows of every width left over after the fours.
TEST(SoftwareRaster, FastStretchesOfNarrowSourcesEqualThePlainOnes) {
    struct Case {
        int picW, picH;
        Box src;
        float dstW, dstH;
    };
    // In {-2, 0, 1, 2} two of the three columns lie left of the picture, and in {4, 1, 7, 3} two
    // lie past its last column, so each leaves one real column to sample.
    const Case cases[] = {
        {1, 1, {0, 0, 1, 1}, 9.f, 3.f},   {1, 4, {0, 0, 1, 4}, 5.5f, 11.f},
        {2, 3, {0, 0, 2, 3}, 13.f, 7.f},  {3, 2, {-2, 0, 1, 2}, 6.3f, 2.f},
        {5, 5, {4, 1, 7, 3}, 10.f, 9.5f}, {2, 2, {0, 0, 2, 2}, 1.f, 1.f},
        {3, 1, {0, 0, 3, 1}, 2.2f, 1.f},  {4, 4, {1, 1, 2, 2}, 7.f, 6.f},
    };
    for (const Case& c : cases) {
        // The four bits of variant switch linear, flipX, additive and tint, so the 16 values try
        // every combination. Variant 5, binary 0101, is linear and additive, neither mirrored nor
        // tinted.
        for (int variant = 0; variant < 16; ++variant) {
            SCOPED_TRACE("picture " + std::to_string(c.picW) + "x" + std::to_string(c.picH) +
                         ", variant " + std::to_string(variant));
            const Canvas pic = randomCanvas(c.picW, c.picH, static_cast<uint32_t>(variant));
            const Canvas background = randomCanvas(24, 16, 77);
            Stretch s;
            s.src = c.src;
            s.dstX = 1.25f;
            s.dstY = 0.5f;
            s.dstW = c.dstW;
            s.dstH = c.dstH;
            s.linear = (variant & 1) != 0;
            s.flipX = (variant & 2) != 0;
            s.blend = (variant & 4) != 0 ? BlendMode::Additive : BlendMode::Normal;
            s.tint = (variant & 8) != 0 ? Color4B{200, 90, 255, 170} : Color4B{};
            Canvas fast = background, plain = background;
            stretch(fast.target(), fast.all(), pic.picture(), s, kArgb);
            plain::stretch(plain.target(), plain.all(), pic.picture(), s, kArgb);
            ASSERT_EQ(differences(fast, plain), "");
        }
    }
}

// A picture whose rows lie further apart than the fast texel walk's offsets reach.
TEST(SoftwareRaster, FastDrawsFromAWidelySpacedPictureEqualThePlainOnes) {
    // Canvas sets its rows width + 3 apart, so this picture is laid out by hand. Row y starts at
    // pixel y * 40000, the last one at 240000.
    constexpr int kW = 9, kH = 7, kPitch = 40000;
    std::vector<uint32_t> pixels(static_cast<size_t>(kPitch) * kH, 0);
    const Canvas texels = randomCanvas(kW, kH, 5);
    // Only the first nine pixels of each row get texels and the rest stay zero, so a row step that
    // is off reads zeros and shows up against plain.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x)
            pixels[static_cast<size_t>(y * kPitch + x)] = texels.at(x, y);
    }
    const Picture pic{pixels.data(), kPitch, kW, kH, false};
    const Canvas background = randomCanvas(40, 30, 6);
    for (const Color4B corner : {Color4B{}, Color4B{255, 120, 40, 200}}) {
        // The turn of 0.4 radians makes both texture coordinates change along a target row, so the
        // walk crosses picture rows as well as columns.
        const float c = std::cos(0.4f), sn = std::sin(0.4f);
        std::vector<Vertex> v;
        // These are the corners of a 24 x 18 quad about its own centre; the loop turns each one
        // and then moves it to (20, 15).
        const float hx[4] = {-12, 12, 12, -12}, hy[4] = {-9, -9, 9, 9};
        const float u[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            v.push_back({{20.f + hx[i] * c - hy[i] * sn, 15.f + hx[i] * sn + hy[i] * c},
                         corner,
                         {u[i], t[i]}});
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        Canvas fast = background, plain = background;
        triangles(fast.target(), fast.all(), &pic, v.data(), v.size(), idx, 6, BlendMode::Normal,
                  kArgb);
        plain::triangles(plain.target(), plain.all(), &pic, v.data(), v.size(), idx, 6,
                         BlendMode::Normal, kArgb);
        EXPECT_EQ(differences(fast, plain), "");
        Stretch s;
        s.src = {0, 0, kW, kH};
        s.dstX = 2.5f;
        s.dstY = 1.f;
        s.dstW = 31.f;
        s.dstH = 20.f;
        s.tint = corner;
        for (const bool linear : {true, false}) {
            s.linear = linear;
            // The stretches need new canvases, since fast and plain already hold the triangles.
            Canvas fastS = background, plainS = background;
            stretch(fastS.target(), fastS.all(), pic, s, kArgb);
            plain::stretch(plainS.target(), plainS.all(), pic, s, kArgb);
            EXPECT_EQ(differences(fastS, plainS), "");
        }
    }
}

}  // namespace
