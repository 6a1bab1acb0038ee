// The node transform model, draw order and colour cascade, on real nodes in a running scene.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/render/Renderer.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using engine_test::EngineFixture;

namespace {

class Transforms : public EngineFixture {};

::testing::AssertionResult near(Vec2 got, Vec2 want, float eps = 1e-3f) {
    if (got.fuzzyEquals(want, eps))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.x << ", " << got.y << "), want (" << want.x << ", " << want.y << ")";
}

TEST_F(Transforms, LayerRotatedAboutAnAnchorInsideItKeepsThatPointFixed) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float rotation;
        float scale;
        Vec2 position;
    };
    const Case cases[] = {
        {"about the centre", {0.5f, 0.5f}, 90.f, 1.f, {0, 0}},
        {"about an off-centre point", {0.25f, 0.6f}, 37.f, 1.f, {30, 40}},
        {"rotated and scaled", {0.8f, 0.1f}, -130.f, 1.7f, {-12.5f, 300}},
        {"a full turn and more", {0.5f, 0.3f}, 405.f, 0.5f, {5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = Layer::create();
        scene_->addChild(layer);
        layer->setPosition(c.position);
        layer->setAnchorPoint(c.anchor);
        const Vec2 pivot = layer->getAnchorPointInPoints();
        EXPECT_EQ(pivot, Vec2(c.anchor.x * 768, c.anchor.y * 1165));
        // A layer's position is its bottom-left corner while it is upright.
        EXPECT_TRUE(near(layer->convertToWorldSpace({0, 0}), c.position));
        const Vec2 onScreen = layer->convertToWorldSpace(pivot);
        const Vec2 corner = layer->convertToWorldSpace({0, 0});
        layer->setRotation(c.rotation);
        layer->setScale(c.scale);
        EXPECT_TRUE(near(layer->convertToWorldSpace(pivot), onScreen));
        EXPECT_FALSE(layer->convertToWorldSpace({0, 0}).fuzzyEquals(corner, 1.f))
            << "the corner should have moved round the pivot";
        layer->removeFromParent();
    }
}

TEST_F(Transforms, RotationIsClockwiseInDegrees) {
    auto node = addNode();
    node->setPosition({100, 100});
    node->setRotation(90.f);
    // Node +x points down the screen, node +y to the right.
    EXPECT_TRUE(near(node->convertToWorldSpace({10, 0}), {100, 90}));
    EXPECT_TRUE(near(node->convertToWorldSpace({0, 10}), {110, 100}));
}

TEST_F(Transforms, PointsThroughARotatedScaledChainLandWhereTheModelPutsThem) {
    // A layer turned a quarter clockwise about its centre, a node in it turned a quarter back
    // and stretched, and a mirrored leaf in that. The expected points are worked out by hand
    // from parent = T(position [+ anchor, for a layer]) R(-rotation) S(scale) T(-anchor).
    auto layer = Layer::create();
    scene_->addChild(layer);
    layer->setPosition({15, -20});
    layer->setAnchorPoint({0.5f, 0.5f});  // (384, 582.5)
    layer->setRotation(90.f);
    auto mid = addNode(layer);
    mid->setContentSize({120, 80});
    mid->setAnchorPoint({0.5f, 0.5f});  // (60, 40)
    mid->setPosition({400, 500});
    mid->setScale(2.f, 0.5f);
    mid->setRotation(-90.f);
    auto leaf = addNode(mid);
    leaf->setContentSize({57, 57});
    leaf->setAnchorPoint({0.5f, 0.5f});  // (28.5, 28.5)
    leaf->setPosition({10, 70});
    leaf->setScale(-1.f, 1.f);

    struct Case {
        const char* name;
        Node* node;
        Vec2 local;
        bool anchorRelative;
        Vec2 world;
    };
    const Case cases[] = {
        {"the layer's corner swings round its centre",
         layer.get(),
         {0, 0},
         false,
         {-183.5f, 946.5f}},
        {"the layer's centre stays put", layer.get(), {384, 582.5f}, false, {399, 562.5f}},
        {"mid's anchor sits at its position", mid.get(), {60, 40}, false, {316.5f, 546.5f}},
        {"mid's anchor-relative origin is its anchor", mid.get(), {0, 0}, true, {316.5f, 546.5f}},
        {"a point of the mirrored leaf", leaf.get(), {5, 3}, false, {263.5f, 548.75f}},
        {"the same point, anchor-relative", leaf.get(), {-23.5f, -25.5f}, true, {263.5f, 548.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anchorRelative) {
            EXPECT_TRUE(near(c.node->convertToWorldSpaceAR(c.local), c.world));
            EXPECT_TRUE(near(c.node->convertToNodeSpaceAR(c.world), c.local));
        } else {
            EXPECT_TRUE(near(c.node->convertToWorldSpace(c.local), c.world));
            EXPECT_TRUE(near(c.node->convertToNodeSpace(c.world), c.local));
        }
    }
}

TEST_F(Transforms, BoundingBoxOfARotatedScaledSpriteSizedNode) {
    const float root2 = std::numbers::sqrt2_v<float>;
    const float c30 = std::cos(std::numbers::pi_v<float> / 6), s30 = 0.5f;
    struct Case {
        const char* name;
        Size content;
        Vec2 anchor;
        Vec2 position;
        float sx, sy, rotation;
        Rect want;
    };
    const Case cases[] = {
        {"upright bubble", {57, 57}, {0.5f, 0.5f}, {100, 200}, 1, 1, 0, {71.5f, 171.5f, 57, 57}},
        {"bubble at 45 degrees, scale 2",
         {57, 57},
         {0.5f, 0.5f},
         {100, 200},
         2,
         2,
         45,
         {100 - 57 * root2, 200 - 57 * root2, 114 * root2, 114 * root2}},
        {"wide node a quarter turn, scaled unevenly",
         {100, 50},
         {0.5f, 0.5f},
         {0, 0},
         1.5f,
         2,
         90,
         {-50, -75, 100, 150}},
        // Anchor at the corner, 30 degrees clockwise: the right edge swings down.
        {"corner anchor at 30 degrees",
         {40, 20},
         {0, 0},
         {10, 10},
         1,
         1,
         30,
         {10, 10 - 40 * s30, 40 * c30 + 20 * s30, 40 * s30 + 20 * c30}},
        {"mirrored", {57, 57}, {0.5f, 0.5f}, {300, 300}, -1, 1, 0, {271.5f, 271.5f, 57, 57}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        node->setContentSize(c.content);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.sx, c.sy);
        node->setRotation(c.rotation);
        const Rect box = node->getBoundingBox();
        EXPECT_TRUE(near(box.origin, c.want.origin));
        EXPECT_NEAR(box.size.width, c.want.size.width, 1e-3f);
        EXPECT_NEAR(box.size.height, c.want.size.height, 1e-3f);
        node->removeFromParent();
    }
}

TEST_F(Transforms, NormalizedPositionFollowsTheParentsSize) {
    auto parent = addNode();
    parent->setContentSize({200, 100});
    auto child = Node::create();
    child->setNormalizedPosition({0.25f, 0.5f});
    EXPECT_EQ(child->getPosition(), Vec2(0, 0)) << "no parent to measure by yet";
    parent->addChild(child);
    EXPECT_EQ(child->getPosition(), Vec2(50, 50));
    parent->setContentSize({400, 300});
    EXPECT_EQ(child->getPosition(), Vec2(100, 150));
    EXPECT_EQ(child->getNormalizedPosition(), Vec2(0.25f, 0.5f));
    // Setting the position directly ends it.
    child->setPosition({10, 10});
    parent->setContentSize({800, 600});
    EXPECT_EQ(child->getPosition(), Vec2(10, 10));
    EXPECT_FALSE(child->isUsingNormalizedPosition());
    // In a scene: fractions of the design size.
    auto inScene = addNode();
    inScene->setNormalizedPosition({0.5f, 0.5f});
    EXPECT_EQ(inScene->getPosition(), Vec2(384, 582.5f));
}

// A node keeps its transform between changes: whatever a setter changes shows in the next one
// asked for, exactly as in a node given the same values afresh.
TEST_F(Transforms, EveryChangeShowsInTheNextTransform) {
    struct Case {
        const char* name;
        std::function<void(Node&)> change;
    };
    const Case cases[] = {
        {"position",
         [](Node& n) {
             n.setPosition({30, -12});
         }},
        {"x alone", [](Node& n) { n.setPositionX(7); }},
        {"y alone", [](Node& n) { n.setPositionY(-3); }},
        {"normalized position",
         [](Node& n) {
             n.setNormalizedPosition({0.5f, 0.25f});
         }},
        {"rotation", [](Node& n) { n.setRotation(33); }},
        {"scale", [](Node& n) { n.setScale(2, 0.5f); }},
        {"scale x alone", [](Node& n) { n.setScaleX(3); }},
        {"scale y alone", [](Node& n) { n.setScaleY(0.25f); }},
        {"anchor",
         [](Node& n) {
             n.setAnchorPoint({1, 0.25f});
         }},
        {"content size",
         [](Node& n) {
             n.setContentSize({50, 80});
         }},
        {"ignoring the anchor", [](Node& n) { n.setIgnoreAnchorPointForPosition(true); }},
        {"placed by a physics body",
         [](Node& n) {
             n.setPositionFromAttachment({5, 6}, 45);
         }},
    };
    auto shape = [](Node& n) {
        n.setContentSize({40, 20});
        n.setAnchorPoint({0.5f, 0.5f});
        n.setPosition({10, 20});
        n.setRotation(15);
        n.setScale(1.5f);
    };
    auto same = [](const AffineTransform& x, const AffineTransform& y) {
        return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
    };
    auto parent = addNode();
    parent->setContentSize({200, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto kept = Node::create();
        parent->addChild(kept);
        shape(*kept);
        const AffineTransform before = kept->getNodeToParentTransform();
        c.change(*kept);
        auto fresh = Node::create();
        parent->addChild(fresh);
        shape(*fresh);
        c.change(*fresh);
        const AffineTransform after = kept->getNodeToParentTransform();
        EXPECT_FALSE(same(after, before))
            << "the change changes nothing: a case that tests nothing";
        EXPECT_TRUE(same(after, fresh->getNodeToParentTransform()));
        EXPECT_TRUE(near(kept->convertToWorldSpace({0, 0}), fresh->convertToWorldSpace({0, 0})));
    }
}

// Draws nothing; records the order of draw calls and what it was given.
class Recorder : public Node {
  public:
    static RefPtr<Recorder> create(std::string name, std::vector<std::string>* log) {
        RefPtr<Recorder> r(new Recorder);
        r->name_ = std::move(name);
        r->log_ = log;
        return r;
    }
    void draw(Renderer&, const AffineTransform&, uint8_t opacity, Color3B color) override {
        log_->push_back(name_);
        drawnOpacity = opacity;
        drawnColor = color;
        if (onDraw)
            onDraw();
    }
    std::function<void()> onDraw;
    uint8_t drawnOpacity = 0;
    Color3B drawnColor{0, 0, 0};

  private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

class DrawOrder : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        renderer_ = Renderer::createHeadless(16, 16);
        ASSERT_TRUE(renderer_);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        renderer_.reset();
    }
    std::vector<std::string> draw() {
        log_.clear();
        scene_->visit(*renderer_, AffineTransform::identity(), 255, Color3B::WHITE);
        return log_;
    }
    std::unique_ptr<Renderer> renderer_;
    std::vector<std::string> log_;
};

TEST_F(DrawOrder, ChildrenByLocalZThenArrivalNegativeBeforeTheParent) {
    auto parent = Recorder::create("parent", &log_);
    scene_->addChild(parent);
    auto a = Recorder::create("a0", &log_);
    auto b = Recorder::create("b-1", &log_);
    auto c = Recorder::create("c0", &log_);
    auto d = Recorder::create("d2", &log_);
    auto e = Recorder::create("e-1", &log_);
    parent->addChild(a, 0);
    parent->addChild(b, -1);
    parent->addChild(c, 0);
    parent->addChild(d, 2);
    parent->addChild(e, -1);
    EXPECT_EQ(draw(), (std::vector<std::string>{"b-1", "e-1", "parent", "a0", "c0", "d2"}));
    a->setLocalZOrder(5);
    d->setVisible(false);
    EXPECT_EQ(draw(), (std::vector<std::string>{"b-1", "e-1", "parent", "c0", "a0"}));
}

// Draw code may change the lists it is drawn from, at any depth: each node's children as they
// were when its visit began are drawn, kept alive to the end of it, and what is added waits for
// the next frame.
TEST_F(DrawOrder, ADrawThatChangesTheTreeDrawsTheListsAsTheyWere) {
    auto parent = Recorder::create("parent", &log_);
    scene_->addChild(parent);
    auto a = Recorder::create("a", &log_);
    auto b = Recorder::create("b", &log_);
    auto bChild = Recorder::create("b.child", &log_);
    auto c = Recorder::create("c", &log_);
    parent->addChild(a);
    parent->addChild(b);
    b->addChild(bChild);
    parent->addChild(c);
    auto late = Recorder::create("late", &log_);
    auto lateChild = Recorder::create("late.child", &log_);
    late->addChild(lateChild);
    a->onDraw = [&] {
        // Drops its sibling c (the only reference left is the visit's own) and gives the
        // parent and its other sibling new children.
        c->removeFromParent();
        c.reset();
        parent->addChild(late);
        bChild->addChild(Recorder::create("b.child.new", &log_));
        a->onDraw = nullptr;
    };
    // b.child's visit begins after the change: its new child is drawn at once.
    EXPECT_EQ(draw(),
              (std::vector<std::string>{"parent", "a", "b", "b.child", "b.child.new", "c"}));
    EXPECT_EQ(draw(), (std::vector<std::string>{"parent", "a", "b", "b.child", "b.child.new",
                                                "late", "late.child"}));
}

TEST_F(DrawOrder, OpacityAndColourCascadeOnlyWhenAsked) {
    auto parent = Recorder::create("parent", &log_);
    auto child = Recorder::create("child", &log_);
    auto grandchild = Recorder::create("grandchild", &log_);
    scene_->addChild(parent);
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    parent->setColor({255, 0, 0});
    child->setOpacity(200);

    draw();
    EXPECT_EQ(parent->drawnOpacity, 128);
    EXPECT_EQ(child->drawnOpacity, 200) << "cascading is off by default";
    EXPECT_EQ(child->drawnColor, Color3B::WHITE);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    draw();
    EXPECT_EQ(child->drawnOpacity, 200 * 128 / 255);
    EXPECT_EQ(child->drawnColor, Color3B::RED);
    EXPECT_EQ(child->getDisplayedOpacity(), child->drawnOpacity);
    EXPECT_EQ(child->getDisplayedColor(), child->drawnColor);
    // The child does not cascade, so its own child sees none of it.
    EXPECT_EQ(grandchild->drawnOpacity, 255);
    EXPECT_EQ(grandchild->drawnColor, Color3B::WHITE);

    child->setCascadeOpacityEnabled(true);
    draw();
    EXPECT_EQ(grandchild->drawnOpacity, 200 * 128 / 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), grandchild->drawnOpacity);
    EXPECT_EQ(grandchild->drawnColor, Color3B::WHITE) << "colour cascade is off on the child";
}

}  // namespace
