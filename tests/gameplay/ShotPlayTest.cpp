#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Image.h"
#include "gameplay/GameplayFixture.h"

namespace {

using engine::Vec2;

struct Slot {
    int column;
    int row;
    bool operator==(const Slot&) const = default;
};

class ShotPlayTest : public GameplayFixture {
  protected:
    // Every occupied slot, top row first.
    std::vector<Slot> occupied() const {
        std::vector<Slot> slots;
        for (size_t r = 0; r < level()->bubbleMatrix.size(); ++r)
            for (size_t c = 0; c < level()->bubbleMatrix[r].size(); ++c)
                if (level()->bubbleMatrix[r][c])
                    slots.push_back({static_cast<int>(c), static_cast<int>(r)});
        return slots;
    }
    // Fires the loaded bubble at `aim` with a real finger and flies it until it has landed;
    // returns the shot. Records each sign change of the shot's horizontal direction.
    Bubble* play(Vec2 aim, int colour, int* bounces = nullptr) {
        loadColour(colour);
        Bubble* shot = layer->bubbleCannon->magazine.front();
        harness->touchBegan(aim);
        harness->touchMoved(aim);
        harness->touchEnded(aim);
        EXPECT_EQ(layer->flyingBubbles.size(), 1u);
        float lastX = layer->shotDirection.x;
        int turns = 0;
        for (int frame = 0; frame < 240 && !layer->flyingBubbles.empty(); ++frame) {
            harness->step(1);
            if ((layer->shotDirection.x > 0.f) != (lastX > 0.f))
                ++turns;
            lastX = layer->shotDirection.x;
        }
        EXPECT_TRUE(layer->flyingBubbles.empty()) << "the shot never landed";
        if (bounces)
            *bounces = turns;
        return shot;
    }
    std::string screenshotPath(const std::string& name) const {
        const std::filesystem::path dir = std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }
    // Writes the frame (kept for a look by eye) and reads it back as the picture it is.
    engine::Image shoot(const std::string& name) {
        const std::string path = screenshotPath(name);
        EXPECT_TRUE(harness->screenshot(path)) << path;
        return engine::Image::loadFile(path);
    }
    // The mean colour of the 5 x 5 pixels around a node's place on screen.
    engine::Color4B seenAt(const engine::Image& image, const engine::Node& node) const {
        const Vec2 world = node.getParent()->convertToWorldSpace(node.getPosition());
        const Vec2 px = harness->director()->designToFrame(world);
        int sum[3] = {0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const engine::Color4B c =
                    image.getPixel(static_cast<int>(px.x) + dx, static_cast<int>(px.y) + dy);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
            }
        }
        return {static_cast<uint8_t>(sum[0] / 25), static_cast<uint8_t>(sum[1] / 25),
                static_cast<uint8_t>(sum[2] / 25), 255};
    }
    static int difference(engine::Color4B a, engine::Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
};

TEST_F(ShotPlayTest, ThreeRealShotsLandMatchAndPop) {
    startLevelFile("three_shots.json");
    const std::vector<Slot> start = occupied();
    ASSERT_EQ(start.size(), 26u);
    const Vec2 cannon = layer->bubbleCannon->getCannonPosition();

    // 1. Colour 2 straight up: it stops under the colour-2 pair of row 2 and makes a group of 3.
    Bubble* first = play({cannon.x, 800.f}, 2);
    EXPECT_EQ(first->column, 5);
    EXPECT_EQ(first->row, 3);
    EXPECT_EQ(first->getParent(), board());
    EXPECT_FALSE(engine::PhysicsBody::fromNode(first)->isEnabled());
    // The landing frame's match tick may already have popped the front of the group (the
    // shot): each member is either still queued or popping, out of the matrix.
    const std::vector<std::pair<Bubble*, Slot>> group = {
        {first, {5, 3}}, {at(5, 2), {5, 2}}, {at(6, 2), {6, 2}}};
    ASSERT_GE(layer->matchQueue.size(), 2u);
    for (const auto& [member, slot] : group) {
        ASSERT_NE(member, nullptr);
        const bool queued = std::find(layer->matchQueue.begin(), layer->matchQueue.end(), member) !=
                            layer->matchQueue.end();
        const bool popping = at(slot.column, slot.row) == nullptr;
        EXPECT_NE(queued, popping) << slot.column << "," << slot.row;
        if (queued) {
            EXPECT_EQ(at(slot.column, slot.row), member);
        }
        EXPECT_TRUE(member->destroyed);
        EXPECT_TRUE(member->visited);
    }
    EXPECT_EQ(layer->matchQueue.back().get(), group.back().first);
    // The rest of the board is untouched and unflagged.
    for (const Slot& s : start) {
        if ((s == Slot{5, 2}) || (s == Slot{6, 2}))
            continue;
        EXPECT_FALSE(at(s.column, s.row)->destroyed) << s.column << "," << s.row;
    }
    EXPECT_EQ(level()->moves, 19);
    // While the group pops, no shot may be fired.
    EXPECT_FALSE(layer->canFire());
    settle();
    EXPECT_EQ(at(5, 3), nullptr);
    EXPECT_EQ(at(5, 2), nullptr);
    EXPECT_EQ(at(6, 2), nullptr);
    EXPECT_EQ(occupied().size(), 24u);

    // 2. Colour 3 straight up again: through the gap to row 1, where it sticks alone.
    Bubble* second = play({cannon.x, 800.f}, 3);
    EXPECT_EQ(second->column, 5);
    EXPECT_EQ(second->row, 2);
    EXPECT_EQ(at(5, 2), second);
    EXPECT_TRUE(layer->matchQueue.empty());
    EXPECT_FALSE(second->destroyed);
    settle();
    EXPECT_EQ(occupied().size(), 25u);
    EXPECT_EQ(at(5, 2), second);

    // 3. Off the left wall: one bounce, then it sticks beside the board.
    const engine::Rect walls = g_visibleframeRect.getDesignRect();
    int bounces = 0;
    const std::vector<Slot> before = occupied();
    Bubble* third = play({walls.getMinX() + 5.f, 600.f}, 4, &bounces);
    EXPECT_EQ(bounces, 1);
    EXPECT_GT(layer->shotDirection.x, 0.f);
    EXPECT_EQ(at(third->column, third->row), third);
    const std::vector<Slot> after = occupied();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(std::find(before.begin(), before.end(), Slot{third->column, third->row}),
              before.end());
    bool touches = third->row == 0;
    for (const auto& n : layer->neighbour_BubblesList(third->row, third->column))
        touches = touches || n;
    EXPECT_TRUE(touches) << "landed at " << third->column << "," << third->row;
    // Colour 4 is nowhere else on the board: no group.
    EXPECT_TRUE(layer->matchQueue.empty());
    // It came from the wall on the left, so it went up and to the right after the bounce.
    EXPECT_GT(third->getPositionX(), walls.getMinX() + 57.f);
    EXPECT_EQ(level()->moves, 17);
    EXPECT_EQ(layer->movesLabel->getString(), "17");
}

TEST_F(ShotPlayTest, ScreenshotsMidAimAndAfterALanding) {
    struct Case {
        const char* name;
        engine::Size frame;
    };
    const Case cases[] = {
        {"9x16", {1080, 1920}},
        {"9x20", {1080, 2400}},
        {"3x4", {1536, 2048}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness(c.frame);
        startLevelFile("three_shots.json");
        harness->step(30);
        const engine::Rect walls = g_visibleframeRect.getDesignRect();
        const Vec2 aim{walls.getMinX() + 5.f, 600.f};
        loadColour(2);
        harness->touchBegan({500.f, 700.f});
        harness->step(5);
        harness->touchMoved(aim);
        harness->step(2);
        // The guide is up and bends at the left wall.
        int shown = 0;
        bool bent = false;
        float previousX = layer->aimRay.origin.x;
        for (const auto& dot : layer->aimRay.dots) {
            if (dot->getOpacity() != 255)
                break;
            ++shown;
            bent = bent || dot->getPositionX() > previousX + 1.f;
            previousX = dot->getPositionX();
        }
        EXPECT_GT(shown, 8);
        EXPECT_TRUE(bent);
        const engine::Image aiming = shoot(std::string("shot-aim-") + c.name + ".png");
        ASSERT_EQ(aiming.getWidth(), static_cast<int>(c.frame.width));
        ASSERT_EQ(aiming.getHeight(), static_cast<int>(c.frame.height));
        Bubble* shot = layer->bubbleCannon->magazine.front();

        harness->touchEnded(aim);
        for (int frame = 0; frame < 240 && !layer->flyingBubbles.empty(); ++frame)
            harness->step(1);
        ASSERT_TRUE(layer->flyingBubbles.empty());
        const engine::Image landed = shoot(std::string("shot-landed-") + c.name + ".png");
        ASSERT_FALSE(landed.empty());

        // The pictures show what the scene holds: the guide's dots while aiming, gone once the
        // finger is up; the shot, drawn where it came to rest, on a place that was empty.
        for (size_t i = 3; i < 7; ++i) {
            SCOPED_TRACE("dot " + std::to_string(i));
            const engine::Node& dot = *layer->aimRay.dots[i];
            EXPECT_GT(difference(seenAt(aiming, dot), seenAt(landed, dot)), 60);
        }
        ASSERT_EQ(shot->getParent(), board());
        EXPECT_GT(difference(seenAt(aiming, *shot), seenAt(landed, *shot)), 60);
    }
}

}  // namespace
