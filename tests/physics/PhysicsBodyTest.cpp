#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

constexpr float kDt = 1.f / 60.f;

void expectNear(Vec2 actual, Vec2 expected, float eps, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
}

class PhysicsBody_ : public PhysicsFixture {
  protected:
    // A layer moved and turned inside the scene, so bodies under it need real conversions.
    RefPtr<Layer> turnedLayer() {
        auto layer = Layer::create();
        layer->setPosition({40, -25});
        layer->setRotation(30.f);
        scene_->addChild(layer);
        return layer;
    }
};

TEST_F(PhysicsBody_, SettingTheNodePositionMovesTheBodyThroughItsParents) {
    auto layer = turnedLayer();
    auto body = PhysicsBody::createCircle(10.f);
    body->setDynamic(false);
    auto node = addBodyNode(body, {100, 200}, layer);
    expectNear(body->getPosition(), layer->convertToWorldSpace({100, 200}), 1e-3f, "on entering");

    node->setPosition({150, 50});
    expectNear(body->getPosition(), layer->convertToWorldSpace({150, 50}), 1e-3f,
               "at once, without a step");

    node->setRotation(15.f);
    EXPECT_NEAR(body->getRotation(), 45.f, 1e-3f) << "the parent's 30 degrees and the node's 15";

    // A sprite-like node whose anchor is its centre: the body sits on the anchor point.
    auto sprite = Node::create();
    sprite->setContentSize({57, 57});
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition({300, 300});
    auto spriteBody = PhysicsBody::createCircle(28.5f);
    sprite->setAttachment(spriteBody);
    layer->addChild(sprite);
    expectNear(spriteBody->getPosition(), sprite->convertToWorldSpaceAR({0, 0}), 1e-3f,
               "anchor point");
}

TEST_F(PhysicsBody_, MovingAParentMovesTheBodiesBelowItBeforeTheNextStep) {
    auto layer = turnedLayer();
    auto body = PhysicsBody::createCircle(10.f);
    body->setDynamic(false);
    addBodyNode(body, {100, 200}, layer);
    layer->setPosition({140, 75});
    frames(1);
    expectNear(body->getPosition(), layer->convertToWorldSpace({100, 200}), 1e-3f, "");
}

TEST_F(PhysicsBody_, AStepMovesDynamicNodesPositionAndRotation) {
    world()->setGravity({0, -700});
    auto layer = turnedLayer();
    auto body = PhysicsBody::createCircle(10.f);
    auto node = addBodyNode(body, {100, 200}, layer);
    body->setAngularVelocity(-3.f);
    const Vec2 start = body->getPosition();
    constexpr int kFrames = 30;
    frames(kFrames);

    // Each step moves the body by the velocity it started with, then gravity adds to it.
    const float fallen = 700.f * kDt * kDt * kFrames * (kFrames - 1) / 2.f;
    expectNear(body->getPosition(), start + Vec2{0, -fallen}, 1e-2f, "falls under gravity");
    expectNear(layer->convertToWorldSpace(node->getPosition()), body->getPosition(), 1e-2f,
               "the node is where the body is");
    const float turnedDegrees = 3.f * kDt * kFrames * 180.f / std::numbers::pi_v<float>;
    EXPECT_NEAR(node->getRotation(), turnedDegrees, 1e-2f)
        << "a negative angular velocity turns the node clockwise";
    EXPECT_NEAR(body->getRotation(), 30.f + turnedDegrees, 1e-2f);
}

TEST_F(PhysicsBody_, StaticAndGravityFreeBodiesStayPut) {
    world()->setGravity({0, -700});
    auto fixed = PhysicsBody::createCircle(10.f);
    fixed->setDynamic(false);
    auto floating = PhysicsBody::createCircle(10.f);
    floating->setGravityEnable(false);
    auto fixedNode = addBodyNode(fixed, {100, 500});
    auto floatingNode = addBodyNode(floating, {300, 500});
    frames(30);
    EXPECT_EQ(fixedNode->getPosition(), (Vec2{100, 500}));
    EXPECT_EQ(floatingNode->getPosition(), (Vec2{300, 500}));
}

TEST_F(PhysicsBody_, ImpulseChangesVelocityByImpulseOverMass) {
    // A falling bubble: radius 28.5, density 0.1, thrown with (-7500, 30000).
    world()->setGravity({0, -700});
    auto body = PhysicsBody::createCircle(28.5f, PhysicsMaterial(0.1f, 1.f, 5.f));
    addBodyNode(body, {500, 600});
    const float mass = 0.1f * std::numbers::pi_v<float> * 28.5f * 28.5f;
    EXPECT_NEAR(body->getMass(), mass, 1e-2f);
    body->applyImpulse({-7500, 30000});
    expectNear(body->getVelocity(), Vec2{-7500, 30000} / mass, 1e-3f, "right after the impulse");
    frames(1);
    expectNear(body->getVelocity(), Vec2{-7500, 30000} / mass + Vec2{0, -700 * kDt}, 1e-3f,
               "gravity after one frame");
}

TEST_F(PhysicsBody_, BodiesJoinAndLeaveWithTheirNodes) {
    auto body = PhysicsBody::createCircle(10.f);
    auto node = Node::create();
    node->setAttachment(body);
    EXPECT_EQ(body->getWorld(), nullptr);
    layer_->addChild(node);
    EXPECT_EQ(body->getWorld(), world());
    EXPECT_EQ(world()->getAllBodies().size(), 1u);

    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_TRUE(world()->getAllBodies().empty());

    // Off the world while disabled; back on its node's current place when enabled.
    layer_->addChild(node);
    body->setEnabled(false);
    node->setPosition({50, 60});
    body->setEnabled(true);
    frames(1);
    EXPECT_EQ(body->getPosition(), (Vec2{50, 60}));

    // A scene without a world leaves the body alone.
    auto plain = Scene::create();
    auto other = Node::create();
    other->setAttachment(PhysicsBody::createCircle(5.f));
    plain->addChild(other);
    Director::getInstance()->replaceScene(plain);
    frames(1);
    EXPECT_EQ(PhysicsBody::fromNode(other)->getWorld(), nullptr);
    EXPECT_EQ(body->getWorld(), nullptr) << "the old scene's nodes left its world";
}

TEST_F(PhysicsBody_, KindChangesTakeEffectInTheWorldAndFromInsideCallbacks) {
    world()->setGravity({0, -700});
    auto body = PhysicsBody::createCircle(10.f);
    body->setContactTestBitmask(0x1);
    auto node = addBodyNode(body, {100, 500});
    body->setDynamic(false);
    frames(5);
    EXPECT_EQ(node->getPosition(), (Vec2{100, 500})) << "static now";
    body->setDynamic(true);
    frames(5);
    EXPECT_LT(node->getPositionY(), 500.f) << "dynamic again, it falls";

    // A floor that, on first touch, stops the disc, disables itself and drops a new body.
    auto floorBody = PhysicsBody::createBox({400, 20});
    floorBody->setDynamic(false);
    auto floor = addBodyNode(floorBody, {100, node->getPositionY() - 40});
    RefPtr<Node> dropped;
    listener_->onContactBegin = [&](PhysicsContact&) {
        body->setDynamic(false);
        floorBody->setEnabled(false);
        dropped = addBodyNode(PhysicsBody::createCircle(5.f), {300, 800});
        return true;
    };
    frames(60);
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(body->isDynamic());
    EXPECT_GT(node->getPositionY(), floor->getPositionY()) << "stopped at the floor";
    EXPECT_EQ(PhysicsBody::fromNode(dropped)->getWorld(), world());
    EXPECT_LT(dropped->getPositionY(), 800.f) << "the body added mid-step falls from the next step";
    EXPECT_EQ(floorBody->getWorld(), world()) << "disabled bodies stay members, out of the solver";
}

TEST_F(PhysicsBody_, RemoveBodyByNameTakesEveryBodyOfThatName) {
    RefPtr<Node> nodes[3];
    const char* names[3] = {"fallingbubble", "firedBody", "fallingbubble"};
    for (int i = 0; i < 3; ++i) {
        auto body = PhysicsBody::createCircle(10.f);
        body->setName(names[i]);
        nodes[i] = addBodyNode(body, {100.f * static_cast<float>(i + 1), 100});
    }
    EXPECT_EQ(world()->getBody("firedBody"), PhysicsBody::fromNode(nodes[1]));
    EXPECT_EQ(world()->removeBody("fallingbubble"), 2);
    EXPECT_EQ(world()->removeBody("nothing"), 0);
    EXPECT_EQ(nodes[0]->getAttachment(), nullptr);
    EXPECT_EQ(nodes[2]->getAttachment(), nullptr);
    ASSERT_EQ(world()->getAllBodies().size(), 1u);
    EXPECT_EQ(world()->getAllBodies()[0]->getName(), "firedBody");
    EXPECT_EQ(nodes[0]->getParent(), layer_.get()) << "the nodes stay; only their bodies go";
    frames(2);
}

TEST_F(PhysicsBody_, PolygonShapesAreWoundCounterClockwiseAndWeighed) {
    // Clockwise in, counter-clockwise out.
    auto shape = PhysicsShapePolygon::create({{0, 0}, {0, 10}, {20, 10}, {20, 0}});
    ASSERT_TRUE(shape);
    const auto& p = shape->getPoints();
    ASSERT_EQ(p.size(), 4u);
    float twiceArea = 0;
    for (size_t i = 0; i < p.size(); ++i)
        twiceArea += p[i].cross(p[(i + 1) % p.size()]);
    EXPECT_GT(twiceArea, 0.f);
    EXPECT_NEAR(shape->getArea(), 200.f, 1e-3f);
    expectNear(shape->getCenter(), {10, 5}, 1e-4f, "centroid");

    auto body = PhysicsBody::create();
    body->addShape(shape);
    body->addShape(PhysicsShapeCircle::create(5.f, PhysicsMaterial(2.f, 0, 0)));
    EXPECT_NEAR(body->getMass(), 0.1f * 200.f + 2.f * std::numbers::pi_v<float> * 25.f, 1e-2f);
    EXPECT_EQ(body->addShape(shape), nullptr) << "a shape belongs to one body";

    EXPECT_FALSE(PhysicsShapePolygon::create({{0, 0}, {1, 1}, {2, 2}})) << "no area";
    EXPECT_FALSE(PhysicsShapeCircle::create(0.f));
    EXPECT_FALSE(PhysicsShapeEdgeSegment::create({1, 1}, {1, 1}, kPhysicsMaterialDefault, 0.f));
}

TEST(PhysicsWorldCreation, KeepsStandardOutputClean) {
    Director::destroyInstance();
    testing::internal::CaptureStdout();
    {
        auto scene = Scene::createWithPhysics();
        ASSERT_NE(scene->getPhysicsWorld(), nullptr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Director::destroyInstance();
}

TEST_F(PhysicsBody_, F3SwitchesTheDebugDrawingOfShapes) {
    auto renderer = Renderer::createHeadless(768, 1165);
    ASSERT_TRUE(renderer);
    auto wall = PhysicsBody::createEdgeSegment({10, 0}, {10, 1000}, kPhysicsMaterialDefault, 6.f);
    wall->setDynamic(false);
    addBodyNode(wall, {0, 0});
    addBodyNode(PhysicsBody::createBox({40, 40}), {200, 200});

    world()->setDebugDrawEnabled(false);
    renderer->renderScene(*scene_);
    const size_t plain = renderer->getTriangleCount();

    Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(KeyCode::F3);
    EXPECT_TRUE(world()->isDebugDrawEnabled());
    renderer->renderScene(*scene_);
    EXPECT_GT(renderer->getTriangleCount(), plain);

    Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(KeyCode::F3);
    EXPECT_FALSE(world()->isDebugDrawEnabled());
    renderer->renderScene(*scene_);
    EXPECT_EQ(renderer->getTriangleCount(), plain);
}

}  // namespace

// The physics library aborts the whole process on a mass or moment that is not finite and
// positive; a shape far too large for floats never reaches it, and the body stays usable.
TEST_F(PhysicsBody_, ShapesTooLargeForAFiniteMassAreRefused) {
    const PhysicsMaterial material(0.6f, 0.8f, 5.f);
    struct Case {
        const char* name;
        RefPtr<PhysicsShape> shape;
    };
    const Case cases[] = {
        {"polygon with a vertex at 1e35",
         PhysicsShapePolygon::create(std::vector<Vec2>{{0, 0}, {1e35f, 0}, {0, 10}}, material)},
        {"circle of radius 1e30", PhysicsShapeCircle::create(1e30f, material)},
        {"box 1e20 a side", PhysicsShapeBox::create({1e20f, 1e20f}, material)},
        {"ordinary polygon of density 1e38",
         PhysicsShapePolygon::create(std::vector<Vec2>{{0, 0}, {100, 0}, {0, 100}},
                                     PhysicsMaterial(1e38f, 0.5f, 0.5f))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.shape) << "the shape itself is made; only its mass is out of range";
        auto body = PhysicsBody::create();
        EXPECT_EQ(body->addShape(c.shape), nullptr);
        EXPECT_TRUE(body->getShapes().empty());
        auto ordinary = PhysicsShapeCircle::create(10.f, material);
        EXPECT_NE(body->addShape(ordinary), nullptr);
        EXPECT_TRUE(std::isfinite(body->getMass()) && body->getMass() > 0);
        EXPECT_TRUE(std::isfinite(body->getMoment()) && body->getMoment() > 0);
        addBodyNode(body, {100, 100});
        frames(2);
    }
    EXPECT_EQ(PhysicsBody::createCircle(1e30f, material), nullptr);
}
