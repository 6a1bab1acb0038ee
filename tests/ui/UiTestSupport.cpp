#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

using namespace engine;

namespace uitest {

Image screenshot(GameHarness& harness) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("starpop-ui-" + std::to_string(getpid()) + ".png"))
                                 .string();
    if (!harness.screenshot(path)) {
        ADD_FAILURE() << "screenshot failed";
        return {};
    }
    Image image = Image::loadFile(path);
    std::filesystem::remove(path);
    return image;
}

Color4B pixelAt(const Image& image, Vec2 p) {
    return image.getPixel(static_cast<int>(std::floor(p.x)),
                          static_cast<int>(std::floor(1165.f - p.y)));
}

}  // namespace uitest
