#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/MyBodyParser.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace {

using Polygons = std::vector<std::vector<engine::Vec2>>;

const std::string kBodies = STARPOP_TEST_FIXTURE_DIR "/board/bodies.json";
const engine::PhysicsMaterial kPortalMaterial{0.6f, 0.8f, 5.0f};

double signedArea(const std::vector<engine::Vec2>& p) {
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const engine::Vec2 a = p[i], b = p[(i + 1) % p.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum / 2;
}

bool hasPoint(const std::vector<engine::Vec2>& points, engine::Vec2 q) {
    return std::any_of(points.begin(), points.end(),
                       [&](engine::Vec2 p) { return p.fuzzyEquals(q, 1e-4f); });
}

engine::RefPtr<engine::Sprite> spriteOfSize(float w, float h) {
    engine::RefPtr<engine::Sprite> s = engine::Sprite::create();
    s->setContentSize({w, h});
    return s;  // anchor (0.5, 0.5), as every sprite has
}

class MyBodyParserTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(MyBodyParser::getInstance()->parseJsonFile(kBodies)); }

    GameHarness harness;
    MyBodyParser* parser = MyBodyParser::getInstance();
};

TEST_F(MyBodyParserTest, PointsAreFractionsOfTheWidthFromTheBottomLeft) {
    // 200 x 100 with anchor (0.5, 0.5): offsets -100 and -50, and y is a fraction of 200.
    Polygons polygons;
    ASSERT_TRUE(parser->bodyPolygons({200, 100}, {0.5f, 0.5f}, "twin", polygons));
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_TRUE(hasPoint(polygons[0], {0, 50})) << "file point (0.5, 0.5)";
    EXPECT_TRUE(hasPoint(polygons[0], {-100, -50})) << "file point (0, 0)";
    EXPECT_TRUE(hasPoint(polygons[1], {0, 150})) << "file point (0.5, 1)";

    // The same through a real body on a real sprite.
    engine::RefPtr<engine::Sprite> sprite = spriteOfSize(200, 100);
    engine::RefPtr<engine::PhysicsBody> body =
        parser->bodyFormJson(sprite, "twin", kPortalMaterial);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->getShapes().size(), 2u);
    auto* first = dynamic_cast<engine::PhysicsShapePolygon*>(body->getShapes()[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(hasPoint(first->getPoints(), {0, 50}));
    for (const auto& shape : body->getShapes())
        EXPECT_EQ(shape->getMaterial(), kPortalMaterial);
    EXPECT_EQ(body->getNode(), nullptr) << "the caller attaches the body";
}

TEST_F(MyBodyParserTest, TheAnchorPlacesTheShapes) {
    struct Case {
        const char* name;
        engine::Vec2 anchor;
        engine::Vec2 bottomLeftCorner;  // of "square", file point (0.25, 0.25)
    } cases[] = {
        {"centre anchor", {0.5f, 0.5f}, {-50, 0}},
        {"bottom-left anchor", {0, 0}, {50, 50}},
        {"top-right anchor", {1, 1}, {-150, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polygons polygons;
        ASSERT_TRUE(parser->bodyPolygons({200, 100}, c.anchor, "square", polygons));
        ASSERT_EQ(polygons.size(), 1u);
        EXPECT_TRUE(hasPoint(polygons[0], c.bottomLeftCorner));
    }
}

TEST_F(MyBodyParserTest, WindingIsReversed) {
    // "square" is listed clockwise: (0.25, 0.25), (0.25, 0.5), (0.75, 0.5), (0.75, 0.25).
    Polygons polygons;
    ASSERT_TRUE(parser->bodyPolygons({200, 100}, {0.5f, 0.5f}, "square", polygons));
    ASSERT_EQ(polygons.size(), 1u);
    const std::vector<engine::Vec2> expected{{50, 0}, {50, 50}, {-50, 50}, {-50, 0}};
    ASSERT_EQ(polygons[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(polygons[0][i].fuzzyEquals(expected[i], 1e-4f)) << "point " << i;
    EXPECT_GT(signedArea(polygons[0]), 0) << "counter-clockwise";

    // And a counter-clockwise file polygon comes out clockwise.
    Polygons twin;
    ASSERT_TRUE(parser->bodyPolygons({100, 100}, {0, 0}, "twin", twin));
    EXPECT_LT(signedArea(twin[0]), 0);
}

TEST_F(MyBodyParserTest, NamesMatchExactlyAndTheFirstEntryWins) {
    Polygons polygons;
    ASSERT_TRUE(parser->bodyPolygons({100, 100}, {0, 0}, "twin", polygons));
    EXPECT_EQ(polygons.size(), 2u) << "the first \"twin\", not the second";

    struct Case {
        const char* name;
        const char* bodyName;
        bool found;
        size_t shapes;
    } cases[] = {
        {"exact", "square", true, 1},
        {"the other entry differs in letter case", "Square", true, 1},
        {"letter case differs from every entry", "SQUARE", false, 0},
        {"a prefix is not the name", "squ", false, 0},
        {"no such body", "portalbody", false, 0},
        {"empty name", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<engine::Sprite> sprite = spriteOfSize(100, 100);
        engine::RefPtr<engine::PhysicsBody> body =
            parser->bodyFormJson(sprite, c.bodyName, kPortalMaterial);
        EXPECT_EQ(body != nullptr, c.found);
        if (body) {
            EXPECT_EQ(body->getShapes().size(), c.shapes);
        }
    }
    // "Square" is its own entry: one triangle reaching 0.9 of the width.
    ASSERT_TRUE(parser->bodyPolygons({100, 100}, {0, 0}, "Square", polygons));
    EXPECT_TRUE(hasPoint(polygons[0], {90, 0}));
}

TEST_F(MyBodyParserTest, InvalidEntriesGiveNoBody) {
    const char* names[] = {
        "no origin",
        "origin not numeric",
        "no polygons",
        "polygons not a list",
        "two points",
        "string coordinate",
        "missing coordinate",
        "boolean coordinate",
        "point not an object",
        "flat",
        "too far out",
        "good first polygon, bad second",
        // Finite, but a mass no float holds: the physics library would abort the process.
        "a vertex at 1e35",
        "a vertex 40 widths out",
        "origin far out",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        LogCapture log;
        engine::RefPtr<engine::Sprite> sprite = spriteOfSize(100, 100);
        EXPECT_EQ(parser->bodyFormJson(sprite, name, kPortalMaterial), nullptr);
        EXPECT_EQ(log.countContaining(name), 1);
        Polygons polygons;
        EXPECT_FALSE(parser->bodyPolygons({100, 100}, {0, 0}, name, polygons));
        EXPECT_TRUE(polygons.empty());
    }
}

TEST_F(MyBodyParserTest, AFileThatIsMissingOrNotJsonHoldsNoBodies) {
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        {"not JSON", "{\"rigidBodies\": [", false},
        {"empty", "", false},
        {"JSON but no rigidBodies", "{\"bodies\": []}", true},
        {"rigidBodies not a list", "{\"rigidBodies\": {\"name\": \"square\"}}", true},
        {"a bare array", "[1, 2]", true},
        {"trailing bytes", "{\"rigidBodies\": []} x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(parser->parseJsonFile(kBodies));
        EXPECT_EQ(parser->parse(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()),
                  c.parses);
        engine::RefPtr<engine::Sprite> sprite = spriteOfSize(100, 100);
        EXPECT_EQ(parser->bodyFormJson(sprite, "square", kPortalMaterial), nullptr)
            << "the file loaded before is replaced";
    }

    EXPECT_FALSE(parser->parseJsonFile(STARPOP_TEST_FIXTURE_DIR "/board/no_such_bodies.json"));
    engine::RefPtr<engine::Sprite> sprite = spriteOfSize(100, 100);
    EXPECT_EQ(parser->bodyFormJson(sprite, "square", kPortalMaterial), nullptr);
    EXPECT_EQ(parser->bodyFormJson(nullptr, "square", kPortalMaterial), nullptr);
}

TEST_F(MyBodyParserTest, ThePortalBodyOfTheGame) {
    ASSERT_TRUE(parser->parseJsonFile("portal.json"));
    engine::RefPtr<engine::Sprite> portal =
        engine::Sprite::createWithSpriteFrameName("baseportal.png");
    if (!portal)
        portal = spriteOfSize(300, 80);
    engine::RefPtr<engine::PhysicsBody> body =
        parser->bodyFormJson(portal, "portalbody", kPortalMaterial);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->getShapes().empty());
    // Every corner lies within the sprite's width around its anchor.
    const float w = portal->getContentSize().width;
    for (const auto& shape : body->getShapes()) {
        auto* polygon = dynamic_cast<engine::PhysicsShapePolygon*>(shape.get());
        ASSERT_NE(polygon, nullptr);
        for (engine::Vec2 p : polygon->getPoints()) {
            EXPECT_LE(std::abs(p.x), w / 2 + 1e-3f);
            EXPECT_LE(std::abs(p.y), w + 1e-3f);
        }
    }
}

}  // namespace
