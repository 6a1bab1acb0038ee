#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

constexpr int kAll = PhysicsBody::kAllBits;

struct Masks {
    int category = kAll;
    int collision = kAll;
    int contactTest = 0;
};

struct BitmaskCase {
    const char* name;
    Masks a;
    Masks b;
    bool reported;
    bool collides;
};

class PhysicsContact_ : public PhysicsFixture {};

// Two discs flying at each other: they either bounce apart or pass through, and the listener
// either hears the meeting or not.
TEST_F(PhysicsContact_, BitmaskRuleDecidesWhatIsReportedAndWhatCollides) {
    const BitmaskCase cases[] = {
        {"defaults: nothing asks for reports, everything collides", {}, {}, false, true},
        {"A's contact test matches B's category", {kAll, kAll, 0x1}, {}, true, true},
        {"B's contact test matches A's category", {0x1, kAll, 0}, {kAll, kAll, 0x1}, true, true},
        {"one side asking is enough, the other side's 0 does not veto",
         {kAll, kAll, 0x100},
         {kAll, kAll, 0},
         true,
         true},
        {"contact tests that miss the other's category",
         {0x1, kAll, 0x4},
         {0x2, kAll, 0x8},
         false,
         true},
        {"fired shot (collision 1) against a side wall",
         {kAll, 0x1, 0x110},
         {kAll, kAll, 0x1},
         true,
         true},
        {"collision masks that exclude each other pass through",
         {0x1, 0x1, 0},
         {0x2, 0x2, 0},
         false,
         false},
        {"one side excluding the other is enough to pass through",
         {0x1, kAll, 0},
         {0x2, 0x2, 0},
         false,
         false},
        {"reported but passing through", {0x1, 0x1, 0x2}, {0x2, 0x2, 0}, true, false},
    };
    for (const BitmaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        log_ = {};
        auto bodyA = PhysicsBody::createCircle(20.f, PhysicsMaterial(1.f, 0.5f, 0.f));
        auto bodyB = PhysicsBody::createCircle(20.f, PhysicsMaterial(1.f, 0.5f, 0.f));
        for (auto [body, m] : {std::pair{bodyA.get(), c.a}, std::pair{bodyB.get(), c.b}}) {
            body->setCategoryBitmask(m.category);
            body->setCollisionBitmask(m.collision);
            body->setContactTestBitmask(m.contactTest);
        }
        auto nodeA = addBodyNode(bodyA, {100, 300});
        auto nodeB = addBodyNode(bodyB, {300, 300});
        bodyA->setVelocity({300, 0});
        bodyB->setVelocity({-300, 0});
        frames(60);

        EXPECT_EQ(log_.begins > 0, c.reported) << "begins " << log_.begins;
        const bool bounced = nodeA->getPositionX() < nodeB->getPositionX();
        EXPECT_EQ(bounced, c.collides)
            << "A at " << nodeA->getPositionX() << ", B at " << nodeB->getPositionX();
        if (c.reported) {
            EXPECT_EQ(log_.begins, 1);
            EXPECT_EQ(log_.separates, 1) << "they end apart, so the pair separates once";
        }
        if (c.reported && !c.collides) {
            EXPECT_EQ(log_.preSolves, 0) << "a pair that passes through is never solved";
            EXPECT_EQ(log_.postSolves, 0);
        }
        if (c.reported && c.collides) {
            EXPECT_GT(log_.preSolves, 0);
            EXPECT_GT(log_.postSolves, 0);
        }
        if (!c.reported) {
            EXPECT_EQ(log_.preSolves + log_.postSolves + log_.separates, 0);
        }
        nodeA->removeFromParent();
        nodeB->removeFromParent();
    }
}

// A disc held still over a static box by the game (no gravity), moved off and back on.
class HeldOverlap : public PhysicsFixture {
  protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        auto box = PhysicsBody::createBox({100, 100});
        box->setDynamic(false);
        box->setContactTestBitmask(0x1);
        boxNode_ = addBodyNode(box, {200, 200});
        auto disc = PhysicsBody::createCircle(10.f);
        disc->setGravityEnable(false);
        disc->setContactTestBitmask(0x1);
        discNode_ = addBodyNode(disc, kOverlapping);
    }
    static constexpr Vec2 kOverlapping{240, 200};
    static constexpr Vec2 kApart{400, 200};
    RefPtr<Node> boxNode_;
    RefPtr<Node> discNode_;
};

TEST_F(HeldOverlap, BeginReturningFalseKeepsPreSolveAwayUntilThePairSeparates) {
    log_.beginAnswer = false;
    frames(10);
    EXPECT_EQ(log_.begins, 1);
    EXPECT_EQ(log_.preSolves, 0) << "ignored until it separates";
    EXPECT_EQ(log_.separates, 0);
    EXPECT_EQ(discNode_->getPosition(), kOverlapping) << "an ignored pair is not pushed apart";

    discNode_->setPosition(kApart);
    frames(1);
    EXPECT_EQ(log_.separates, 1) << "an ignored pair still separates";

    log_.beginAnswer = true;
    discNode_->setPosition(kOverlapping);
    frames(3);
    EXPECT_EQ(log_.begins, 2) << "touching again begins again";
    EXPECT_EQ(log_.preSolves, 3) << "accepted now: pre-solve every step";
}

TEST_F(HeldOverlap, PreSolveReturningFalseIgnoresThePairUntilItSeparates) {
    log_.preSolveAnswer = false;
    frames(10);
    EXPECT_EQ(log_.begins, 1);
    EXPECT_EQ(log_.preSolves, 1) << "one refusal ignores the rest of the touching";
    EXPECT_EQ(log_.postSolves, 0);
    EXPECT_EQ(discNode_->getPosition(), kOverlapping);

    discNode_->setPosition(kApart);
    frames(1);
    discNode_->setPosition(kOverlapping);
    frames(5);
    EXPECT_EQ(log_.begins, 2);
    EXPECT_EQ(log_.preSolves, 2);
    EXPECT_EQ(log_.separates, 1);
}

TEST_F(HeldOverlap, CallbacksCarryBothShapesBodiesAndNodes) {
    std::vector<Node*> nodes;
    bool consistent = true;
    Vec2 normal;
    int points = 0;
    listener_->onContactBegin = [&](PhysicsContact& contact) {
        nodes = {contact.getNodeA(), contact.getNodeB()};
        consistent = contact.getShapeA()->getBody() == contact.getBodyA() &&
                     contact.getShapeB()->getBody() == contact.getBodyB() &&
                     contact.getBodyA()->getNode() == contact.getNodeA() &&
                     contact.getBodyB()->getNode() == contact.getNodeB() &&
                     contact.getEventCode() == PhysicsContact::EventCode::Begin;
        normal = contact.getNormal();
        points = contact.getPointCount();
        return true;
    };
    frames(1);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_TRUE(std::is_permutation(nodes.begin(), nodes.end(),
                                    std::vector<Node*>{boxNode_.get(), discNode_.get()}.begin()));
    EXPECT_TRUE(consistent);
    EXPECT_NEAR(normal.length(), 1.f, 1e-4f);
    EXPECT_NEAR(std::fabs(normal.x), 1.f, 1e-4f) << "the disc overlaps the box's right side";
    EXPECT_GE(points, 1);
}

TEST_F(HeldOverlap, ListenerHearsOnlyWhileItsNodeIsInTheRunningScene) {
    layer_->removeFromParent();
    auto otherLayer = Layer::create();
    scene_->addChild(otherLayer);
    // The bodies go with their nodes; put a fresh pair on a layer that stays.
    auto box = PhysicsBody::createBox({100, 100});
    box->setDynamic(false);
    box->setContactTestBitmask(0x1);
    addBodyNode(box, {200, 200}, otherLayer);
    auto disc = PhysicsBody::createCircle(10.f);
    disc->setContactTestBitmask(0x1);
    addBodyNode(disc, kOverlapping, otherLayer);
    frames(2);
    EXPECT_EQ(log_.begins, 0) << "the listener's layer left the scene";
}

// The side walls of the board: an edge with a border of 6 meets a disc whose centre comes within
// radius + 6 of the line.
TEST_F(PhysicsContact_, EdgeBorderWidthWidensTheEdge) {
    constexpr float kRadius = 28.5f;
    constexpr float kBorder = 6.f;
    struct Case {
        const char* name;
        float distance;
        bool meets;
    };
    const Case cases[] = {
        {"centre on the line", 0.f, true},
        {"overlapping the line itself", kRadius - 1.f, true},
        {"inside the border only", kRadius + kBorder - 0.01f, true},
        {"just beyond the border", kRadius + kBorder + 0.01f, false},
        {"well clear", kRadius + 2 * kBorder, false},
    };
    auto wall =
        PhysicsBody::createEdgeSegment({100, 0}, {100, 1000}, kPhysicsMaterialDefault, kBorder);
    wall->setDynamic(false);
    wall->setContactTestBitmask(0x1);
    addBodyNode(wall, {0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_ = {};
        log_.preSolveAnswer = false;
        auto disc = PhysicsBody::createCircle(kRadius);
        disc->setGravityEnable(false);
        disc->setContactTestBitmask(0x110);
        auto node = addBodyNode(disc, {100 + c.distance, 500});
        frames(1);
        EXPECT_EQ(log_.begins, c.meets ? 1 : 0);
        node->removeFromParent();
    }
}

TEST_F(PhysicsContact_, RemovingNodesAndBodiesInsideCallbacksIsSafe) {
    auto floorBody = PhysicsBody::createBox({600, 20});
    floorBody->setDynamic(false);
    floorBody->setName("floor");
    floorBody->setContactTestBitmask(0x1);
    auto floor = addBodyNode(floorBody, {300, 100});
    std::vector<RefPtr<Node>> discs;
    for (int i = 0; i < 5; ++i) {
        auto body = PhysicsBody::createCircle(10.f);
        body->setContactTestBitmask(0x1);
        body->setName("disc");
        body->setVelocity({0, -600});
        discs.push_back(addBodyNode(body, {100.f + 40.f * static_cast<float>(i), 140}));
    }
    int separatesSeen = 0;
    listener_->onContactBegin = [&](PhysicsContact& contact) {
        // The disc leaves the scene, the floor leaves the world: both mid-step.
        Node* disc = contact.getNodeA() == floor.get() ? contact.getNodeB() : contact.getNodeA();
        disc->removeFromParent();
        world()->removeBody("floor");
        return true;
    };
    listener_->onContactSeparate = [&](PhysicsContact& contact) {
        EXPECT_NE(contact.getNodeA(), nullptr);
        EXPECT_NE(contact.getNodeB(), nullptr);
        ++separatesSeen;
    };
    discs.clear();  // the layer alone holds the discs now
    frames(10);
    EXPECT_EQ(world()->getBody("floor"), nullptr);
    EXPECT_EQ(floor->getAttachment(), nullptr);
    EXPECT_GE(separatesSeen, 1) << "pairs that began separate when a side leaves";
    for (const auto& body : world()->getAllBodies())
        EXPECT_NE(body->getName(), "floor");
    EXPECT_EQ(layer_->getChildrenCount(), 5u) << "one disc touched the floor and left; four remain";
}

}  // namespace
