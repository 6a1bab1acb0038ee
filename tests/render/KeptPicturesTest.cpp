// Decoded pictures kept for the same bytes: a copy of what was decoded, never another file's
// pixels, never a refused file, and never more than the limit. Pictures decoded ahead of their
// first use: taken once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/ImageDecoder.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color4B;
using engine::Image;
using engine::ImageDecoder;

class KeptPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "starpop-kept-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        ImageDecoder::keepDecoded(0);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A w x h picture of one colour, written as PNG.
    std::string write(const std::string& name, int w, int h, Color4B colour) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(Image(w, h, std::vector<Color4B>(size_t(w) * size_t(h), colour)).savePng(path));
        return path;
    }
    std::string cutShort(const std::string& from, const std::string& name) {
        std::ifstream in(from, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() - 20);
        return path;
    }
    static bool allOf(const Image& image, Color4B c) {
        if (image.empty())
            return false;
        for (const Color4B& p : image.getPixels())
            if (p.r != c.r || p.g != c.g || p.b != c.b || p.a != c.a)
                return false;
        return true;
    }

    fs::path dir_;
};

const Color4B kRed{220, 20, 30, 255};
const Color4B kBlue{10, 40, 230, 255};

TEST_F(KeptPictures, TheSameBytesGiveTheKeptPixelsAndOtherBytesTheirOwn) {
    const std::string red = write("red.png", 16, 8, kRed);
    const std::string blue = write("blue.png", 16, 8, kBlue);  // the same size, other pixels
    const std::string cut = cutShort(red, "cut.png");

    // Off by default: nothing is kept.
    EXPECT_TRUE(allOf(Image::loadFile(red), kRed));
    EXPECT_EQ(ImageDecoder::keptBytes(), 0u);

    ImageDecoder::keepDecoded(64u << 20);
    EXPECT_TRUE(allOf(Image::loadFile(red), kRed));
    const size_t one = ImageDecoder::keptBytes();
    EXPECT_GE(one, 16u * 8u * 3u);

    // Found, not kept twice; each caller frees its own copy, so the third load still reads it.
    EXPECT_TRUE(allOf(Image::loadFile(red), kRed));
    EXPECT_TRUE(allOf(Image::loadFile(red), kRed));
    EXPECT_EQ(ImageDecoder::keptBytes(), one);

    EXPECT_TRUE(allOf(Image::loadFile(blue), kBlue));
    EXPECT_EQ(ImageDecoder::keptBytes(), 2 * one);

    {
        LogCapture log;
        EXPECT_TRUE(Image::loadFile(cut).empty());
        EXPECT_TRUE(log.contains("cut.png")) << log.text();
    }
    EXPECT_EQ(ImageDecoder::keptBytes(), 2 * one);

    ImageDecoder::keepDecoded(0);
    EXPECT_EQ(ImageDecoder::keptBytes(), 0u);
    EXPECT_TRUE(allOf(Image::loadFile(blue), kBlue));
    EXPECT_EQ(ImageDecoder::keptBytes(), 0u);
}

TEST_F(KeptPictures, TheOldestAreGivenUpToStayWithinTheLimit) {
    const std::string red = write("red.png", 16, 8, kRed);
    const std::string blue = write("blue.png", 16, 8, kBlue);
    const std::string big = write("big.png", 64, 64, kBlue);

    ImageDecoder::keepDecoded(64u << 20);
    EXPECT_TRUE(allOf(Image::loadFile(red), kRed));
    const size_t one = ImageDecoder::keptBytes();
    ASSERT_GT(one, 0u);

    // Room for one small picture: the blue one takes the red one's place.
    ImageDecoder::keepDecoded(one);
    EXPECT_EQ(ImageDecoder::keptBytes(), one);
    EXPECT_TRUE(allOf(Image::loadFile(blue), kBlue));
    EXPECT_EQ(ImageDecoder::keptBytes(), one);
    EXPECT_TRUE(allOf(Image::loadFile(red), kRed));
    EXPECT_EQ(ImageDecoder::keptBytes(), one);

    // A picture larger than the limit is decoded and not kept.
    EXPECT_TRUE(allOf(Image::loadFile(big), kBlue));
    EXPECT_EQ(ImageDecoder::keptBytes(), one);

    // A lower limit gives up what no longer fits.
    ImageDecoder::keepDecoded(one - 1);
    EXPECT_EQ(ImageDecoder::keptBytes(), 0u);
}

TEST_F(KeptPictures, APrefetchedPictureIsTakenOnceAndARefusalIsLoggedOnce) {
    const std::string red = write("red.png", 16, 8, kRed);
    const std::string cut = cutShort(red, "cut.png");
    ImageDecoder::prefetchFile(red);
    ImageDecoder::prefetchFile(red);  // already under way: not twice
    EXPECT_EQ(ImageDecoder::prefetchedCount(), 1u);
    EXPECT_TRUE(allOf(Image::loadFile(red), kRed));
    EXPECT_EQ(ImageDecoder::prefetchedCount(), 0u);

    // Taken once: a changed file is read again, never given the prefetched pixels twice.
    write("red.png", 16, 8, kBlue);
    EXPECT_TRUE(allOf(Image::loadFile(red), kBlue));

    LogCapture log;
    ImageDecoder::prefetchFile(cut);
    EXPECT_TRUE(Image::loadFile(cut).empty());
    EXPECT_EQ(log.countContaining("cut.png"), 1) << log.text();
    EXPECT_EQ(ImageDecoder::prefetchedCount(), 0u);
}

}  // namespace
