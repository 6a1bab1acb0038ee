// Pictures of the rotating board's big moments at three screen shapes, written next to the
// test binary (rotate-screens/) for a person to look at: a turn under way, a bubble bursting
// at the screen's edge, and the kitty flying home.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "engine/actions/IntervalActions.h"
#include "engine/fx/ParticleSystem.h"
#include "rotate/RotateFixture.h"

namespace {

using engine::Vec2;

struct Shape {
    const char* name;
    engine::Size pixels;
};
const std::vector<Shape> kShapes = {
    {"9x16", {1080, 1920}},
    {"9x20", {1080, 2400}},
    {"3x4", {1536, 2048}},
};

std::filesystem::path outFolder() {
    const std::filesystem::path out = std::filesystem::current_path() / "rotate-screens";
    std::filesystem::create_directories(out);
    return out;
}

class RotateScreenshotTest : public RotateFixture {
  protected:
    void shoot(const std::string& name) {
        const std::string file = (outFolder() / (name + ".png")).string();
        ASSERT_TRUE(harness->screenshot(file)) << file;
    }
    int sparksOnBoard() const {
        int n = 0;
        for (const auto& child : board()->getChildren())
            n += dynamic_cast<engine::ParticleSystem*>(child.get()) ? 1 : 0;
        return n;
    }
};

TEST_F(RotateScreenshotTest, MidTurnEdgeBurstAndRelease) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const std::string tag = shape.name;

        // A turn under way: a shot up and to the right into the lower left of level 14.
        startHarness(shape.pixels);
        startLevelFile("levelData/levelData14.json");
        const Vec2 anchor = worldOf(layer->anchorBubble());
        const float s = std::sqrt(0.5f);
        launchAt(layer->convertToNodeSpace(anchor + Vec2{-200 * s, -200 * s}), {1, 1}, 0);
        harness->stepSeconds(0.5f);
        EXPECT_LT(board()->getRotation(), -10.f);
        EXPECT_GT(board()->getRotation(), -60.f);
        shoot("midturn-" + tag);

        // A long arm hanging straight down, carried slowly round to the left edge.
        startBoard({".", ".", ".", ".", ".", ".", ".", ".", ". . . . . . . . A",
                    ". . . . . . . . 1", ". . . . . . . . 1", ". . . . . . . . 2",
                    ". . . . . . . . 2", ". . . . . . . . 3", ". . . . . . . . 4",
                    ". . . . . . . . 0"});
        board()->runAction(engine::RotateBy::create(4.f, 120.f));
        ASSERT_GE(stepUntil([&] { return sparksOnBoard() > 0; }, 300), 0) << "nothing burst";
        harness->stepSeconds(0.1f);
        shoot("edgeburst-" + tag);

        // The kitty freed: the anchor's two neighbours pop with the shot.
        startBoard({".", ".", ".", ".", ".", ".", ".", ". . . . . . . 0 0", ". . . . . . . . A",
                    ".", "."});
        engine::RefPtr<engine::Node> kitty = layer->getChildByName(RotateLevel::kCharacterName);
        ASSERT_NE(kitty, nullptr);
        const Vec2 start = worldOf(kitty);
        launchAt(layer->convertToNodeSpace(worldOf(at(7, 7)) + Vec2{-45.f, 15.f}), {1.f, -0.3f}, 0);
        ASSERT_GE(stepUntil([&] { return layer->targetCount == 1; }, 120), 0);
        harness->stepSeconds(0.5f);
        ASSERT_NE(kitty->getParent(), nullptr);
        EXPECT_GT((worldOf(kitty) - start).length(), 60.f) << "the kitty has not left";
        shoot("release-" + tag);
    }
    std::printf("rotating board screenshots: %s\n", outFolder().string().c_str());
}

}  // namespace
