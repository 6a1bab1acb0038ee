// A picture whose header claims an enormous size is refused before decoding: decoding it
// would allocate gigabytes first. Real pictures of the game still load.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_FALSE(Texture::createWithFile(file, Texture::PixelFormat::RGBA8888));
    }
    std::filesystem::remove_all(dir);
    // Refused for the size they claim, not merely because the data stops short.
    EXPECT_EQ(log.countContaining("claims"), 6) << log.text();

    // The largest pictures the game ships: a 1536 x 2330 JPEG background and a PNG sheet.
    for (const char* real : {"bg1.jpg", "animations/Bubbles.png"}) {
        SCOPED_TRACE(real);
        const std::string path = std::string(STARPOP_TEST_ASSET_DIR) + "/" + real;
        EXPECT_TRUE(Texture::createWithFile(path, Texture::PixelFormat::RGBA8888));
    }
}

}  // namespace
