// A picture whose header claims an enormous size is refused before decoding: decoding it
// would allocate gigabytes first. Only PNG and JPEG are read, judged by content, since every
// other decoder would allocate whatever its header claims. Real pictures of the game load.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "support/LogCapture.h"

using engine::Texture;

namespace {

std::vector<unsigned char> pngHeader(uint32_t w, uint32_t h) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<unsigned char>(v >> shift));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

std::vector<unsigned char> jpegHeader(uint16_t w, uint16_t h) {
    std::vector<unsigned char> b = {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F',
                                    0,    1,    1,    0,    0, 1,  0,   1,   0,   0};
    b.insert(b.end(), {0xff, 0xc0, 0, 17, 8, static_cast<unsigned char>(h >> 8),
                       static_cast<unsigned char>(h), static_cast<unsigned char>(w >> 8),
                       static_cast<unsigned char>(w), 3});
    b.resize(b.size() + 64, 0);
    return b;
}

void writeFile(const std::string& file, const std::vector<unsigned char>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> text(const std::string& s) {
    return {s.begin(), s.end()};
}

// A 2 x 2 picture, 24 bits, rows padded to 4 bytes.
std::vector<unsigned char> bmp2x2() {
    std::vector<unsigned char> b = {'B', 'M', 70, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0,
                                    0,   40,  0,  0, 0, 2, 0, 0, 0,  2, 0,  0, 0,
                                    1,   0,   24, 0, 0, 0, 0, 0, 16, 0, 0,  0};
    b.resize(54, 0);
    b.resize(70, 0x80);
    return b;
}

TEST(TextureHeader, EnormousClaimsAreRefusedAndRealPicturesLoad) {
    LogCapture log(engine::LogLevel::Debug);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"png 20000 x 20000", pngHeader(20000, 20000)},
        {"png 100 x 9000", pngHeader(100, 9000)},
        {"jpeg 30000 x 200", jpegHeader(30000, 200)},
    };
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "starpop-texture-header";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Texture::createWithImageData(c.bytes.data(), c.bytes.size(), c.name,
                                                  Texture::PixelFormat::RGBA8888));
        const std::string file = (dir / "claim.img").string();
        writeFile(file, c.bytes);
        EXPECT_FALSE(Texture::createWithFile(file, Texture::PixelFormat::RGBA8888));
    }
    // The frame header of a JPEG may lie anywhere: here after 70 KB of comments.
    std::vector<unsigned char> late = {0xff, 0xd8};
    for (int i = 0; i < 70; ++i) {
        late.insert(late.end(), {0xff, 0xfe, 0x04, 0x02});
        late.resize(late.size() + 0x400, 'x');
    }
    const std::vector<unsigned char> tail = jpegHeader(9000, 16);
    late.insert(late.end(), tail.begin() + 20, tail.end());
    SCOPED_TRACE("jpeg frame header after 70 KB");
    EXPECT_FALSE(Texture::createWithImageData(late.data(), late.size(), "late.jpg",
                                              Texture::PixelFormat::RGBA8888));
    writeFile((dir / "late.jpg").string(), late);
    EXPECT_FALSE(
        Texture::createWithFile((dir / "late.jpg").string(), Texture::PixelFormat::RGBA8888));
    std::filesystem::remove_all(dir);
    // Refused for the size they claim, not merely because the data stops short.
    EXPECT_EQ(log.countContaining("claims"), 8) << log.text();

    // The largest pictures the game ships: a 1536 x 2330 JPEG background and a PNG sheet.
    for (const char* real : {"bg1.jpg", "animations/Bubbles.png"}) {
        SCOPED_TRACE(real);
        const std::string path = std::string(STARPOP_TEST_ASSET_DIR) + "/" + real;
        EXPECT_TRUE(Texture::createWithFile(path, Texture::PixelFormat::RGBA8888));
    }
}

// Small, valid pictures of formats the game does not ship, under the names of pictures it
// does: each of these decoders would allocate whatever size its header claims.
TEST(TextureHeader, OnlyPngAndJpegContentIsDecoded) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"bmp", bmp2x2()},
        {"ppm",
         [] {
             std::vector<unsigned char> b = text("P6\n2 2\n255\n");
             b.resize(b.size() + 12, 0x40);
             return b;
         }()},
        {"svg", text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                     "<rect width=\"4\" height=\"4\"/></svg>")},
        {"gif",
         {'G',  'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,    0,    0,    0xff, 0xff,
          0xff, ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0x00, ';'}},
        {"empty", {}},
    };
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("starpop-texture-format-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Texture::createWithImageData(c.bytes.data(), c.bytes.size(), c.name,
                                                  Texture::PixelFormat::RGBA8888));
        const std::string file = (dir / "Bubbles.png").string();
        writeFile(file, c.bytes);
        EXPECT_FALSE(Texture::createWithFile(file, Texture::PixelFormat::RGBA8888));
    }
    // A folder is no picture (and a pipe would block the reader for ever).
    EXPECT_FALSE(Texture::createWithFile(dir.string(), Texture::PixelFormat::RGBA8888));

    // The content decides, not the name: a real PNG called .jpg loads.
    const std::string png = std::string(STARPOP_TEST_ASSET_DIR) + "/animations/Bubbles.png";
    const std::string renamed = (dir / "sheet.jpg").string();
    std::filesystem::copy_file(png, renamed);
    EXPECT_TRUE(Texture::createWithFile(renamed, Texture::PixelFormat::RGBA8888));
    std::filesystem::remove_all(dir);
}

}  // namespace
