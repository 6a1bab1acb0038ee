#pragma once

#include <ostream>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"
#include "support/GameHarness.h"

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace uitest {

inline std::string fixture(const std::string& name) {
    return std::string(STARPOP_TEST_FIXTURE_DIR) + "/ui/" + name;
}

// A harness whose window is exactly the design size, so one design unit is one pixel and a
// design point (x, y) is the pixel (x, 1165 - y).
inline GameHarness::Options pixelPerUnit() {
    GameHarness::Options o;
    o.frameSize = {768, 1165};
    return o;
}

// Renders the running scene and reads it back.
engine::Image screenshot(GameHarness& harness);

// The pixel at a design point of a pixel-per-unit harness.
engine::Color4B pixelAt(const engine::Image& image, engine::Vec2 designPoint);

}  // namespace uitest
