// Entering and leaving the running scene, cleanup, and the tree changing under the walks of the
// scheduler, the action manager and the director.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Layer.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using engine_test::EngineFixture;

namespace {

class Lifecycle : public EngineFixture {};

// Logs its lifecycle calls; can run a hook from onExit.
class Watched : public Node {
  public:
    static RefPtr<Watched> create(std::string name, std::vector<std::string>* log) {
        RefPtr<Watched> w(new Watched);
        w->name_ = std::move(name);
        w->log_ = log;
        return w;
    }
    void onEnter() override {
        log_->push_back(name_ + " enter");
        Node::onEnter();
    }
    void onExit() override {
        log_->push_back(name_ + " exit");
        if (onExitHook)
            onExitHook();
        Node::onExit();
    }
    std::function<void()> onExitHook;

  private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

// Fills a scene with the things a real screen has: layers, moving nodes, timers, updates,
// listeners, and closures holding other nodes (and themselves).
void populate(Scene& scene, int* ticks) {
    auto layer = Layer::create();
    scene.addChild(layer);
    for (int i = 0; i < 20; ++i) {
        auto n = Node::create();
        n->setContentSize({57, 57});
        layer->addChild(n, i % 3);
        auto friendNode = Node::create();
        n->addChild(friendNode);
        n->runAction(RepeatForever::create(Sequence::create(
            {MoveBy::create(0.1f, {1, 0}),
             CallFuncN::create([friendNode](Node*) { friendNode->setVisible(true); }),
             MoveBy::create(0.1f, {-1, 0})})));
        // A closure that holds its own node: freed only because leaving the scene unschedules.
        n->schedule([self = RefPtr<Node>(n), ticks](float) { ++*ticks; }, 0.05f, "tick");
        n->scheduleUpdate();
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [friendNode](Touch*) { return friendNode->isVisible(); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [layer](KeyCode) { layer->setVisible(false); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                          layer);
    // Removed without cleanup and kept only by an action's closure.
    auto parked = Node::create();
    layer->addChild(parked);
    parked->runAction(MoveBy::create(5.f, {100, 0}));
    parked->removeFromParentAndCleanup(false);
    layer->runAction(CallFunc::create([parked] { parked->setVisible(false); }));
}

TEST_F(Lifecycle, LiveObjectCountReturnsToBaselineAfterASceneIsReplaced) {
    auto next = Scene::create();
    const int64_t before = Ref::liveObjectCount();
    int ticks = 0;
    {
        auto busy = Scene::create();
        populate(*busy, &ticks);
        director()->replaceScene(busy);
        frames(30);
        EXPECT_GT(Ref::liveObjectCount(), before + 60);
        EXPECT_GT(ticks, 0) << "the scene did not run";
        // A finger down across the switch.
        director()->getEventDispatcher()->dispatchTouchBegan(0, {10, 10});
    }
    director()->replaceScene(next);
    frames(2);
    director()->getEventDispatcher()->dispatchTouchEnded(0, {10, 10});
    EXPECT_EQ(director()->getRunningScene(), next.get());
    EXPECT_EQ(Ref::liveObjectCount(), before);
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u);
    EXPECT_EQ(director()->getScheduler()->getUpdateCount(), 0u);
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);
}

TEST_F(Lifecycle, DirectorTeardownReleasesEverythingStillRegistered) {
    // Offstage nodes and fixed-priority listeners hold other nodes; destroying the director
    // must free them all without calling into services already gone.
    const int64_t before = Ref::liveObjectCount();
    int ticks = 0;
    {
        auto held = Node::create();
        auto offstage = Node::create();
        offstage->runAction(CallFunc::create([held] { held->setVisible(false); }));
        offstage->schedule([held, self = RefPtr<Node>(offstage)](float) {}, 0.f, "t");
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [held, offstage](Touch*) { return held->isVisible() && offstage; };
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
        populate(*scene_, &ticks);
    }
    EXPECT_GT(Ref::liveObjectCount(), before);
    scene_.reset();
    Director::destroyInstance();
    EXPECT_EQ(Ref::liveObjectCount(), before - 1) << "the fixture's scene went too";
}

TEST_F(Lifecycle, EnterAndExitReachTheWholeSubtreeOnlyInTheRunningScene) {
    std::vector<std::string> log;
    auto parent = Watched::create("parent", &log);
    auto child = Watched::create("child", &log);
    parent->addChild(child);
    EXPECT_TRUE(log.empty()) << "nothing runs outside the running scene";
    scene_->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"parent enter", "child enter"}));
    EXPECT_TRUE(child->isRunning());
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"parent exit", "child exit"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(Lifecycle, TimersPauseOutsideTheSceneAndResumeWhenAddedBack) {
    RefPtr<Node> node = addNode();
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.f, "t");
    frames(5);
    node->removeFromParentAndCleanup(false);
    frames(5);
    EXPECT_EQ(fired, 5);
    EXPECT_TRUE(node->isScheduled("t"));
    scene_->addChild(node);
    frames(5);
    EXPECT_EQ(fired, 10);
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("t")) << "cleanup unschedules for good";
    scene_->addChild(node);
    frames(5);
    EXPECT_EQ(fired, 10);
}

TEST_F(Lifecycle, RemovingAChildWhoseExitRemovesASiblingRemovesTheRightNodes) {
    std::vector<std::string> log;
    auto a = Watched::create("a", &log);
    auto b = Watched::create("b", &log);
    auto c = Watched::create("c", &log);
    scene_->addChild(b);
    scene_->addChild(a);
    scene_->addChild(c);
    Node* rawB = b.get();
    a->onExitHook = [rawB] { rawB->removeFromParent(); };
    scene_->removeChild(a);
    ASSERT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_EQ(scene_->getChildren()[0], c);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(c->isRunning());
    scene_->removeAllChildren();  // while `log` lives
}

TEST_F(Lifecycle, AddChildRefusesASecondParentAndCycles) {
    captureLog();
    auto parent = addNode();
    auto child = addNode(parent);
    auto other = addNode();
    other->addChild(child, 3, "renamed");
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(child->getName(), "") << "a refused add must not change the child";
    child->addChild(parent);   // parent has a parent: refused
    scene_->addChild(scene_);  // itself
    auto root = Node::create();
    auto leaf = addNode(root);
    leaf->addChild(root);  // its own ancestor, which has no parent
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(logLines().size(), 4u);
}

TEST_F(Lifecycle, UpdateRemovingALaterNodeStopsItsUpdateThatTick) {
    class Updating : public Node {
      public:
        std::function<void()> onUpdate;
        void update(float) override {
            if (onUpdate)
                onUpdate();
        }
    };
    RefPtr<Updating> first(new Updating);
    Updating* second = new Updating;
    scene_->addChild(first);
    scene_->addChild(second);  // held only by the scene
    int secondRan = 0;
    second->onUpdate = [&] { ++secondRan; };
    second->schedule([&](float) { ++secondRan; }, 0.f, "t");
    first->onUpdate = [&] {
        if (!second)
            return;
        second->removeFromParent();
        second = nullptr;
    };
    first->scheduleUpdate();
    second->scheduleUpdate();
    const int64_t before = Ref::liveObjectCount();
    frames(3);
    EXPECT_EQ(secondRan, 0);
    EXPECT_EQ(Ref::liveObjectCount(), before - 1) << "the removed node was not freed";
}

TEST_F(Lifecycle, NodeDestroyedByItsOwnTimerIsClean) {
    Node* raw = addNode().get();  // the scene holds the only reference
    int after = 0;
    raw->schedule(
        [&, raw](float) {
            raw->removeFromParent();
            ++after;
        },
        0.01f, "t");  // would fire twice in the first frame
    raw->runAction(MoveBy::create(1.f, {1, 1}));
    frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(Lifecycle, SceneReplacedInsideACallbackSwitchesAtTheNextTick) {
    auto node = addNode();
    auto next = Scene::create();
    int ran = 0;
    node->runAction(CallFunc::create([&] { director()->replaceScene(next); }));
    node->schedule([&](float) { ++ran; }, 0.f, "t");
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), scene_.get()) << "switched in the middle of a tick";
    EXPECT_EQ(ran, 1);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), next.get());
    EXPECT_EQ(ran, 1) << "the old scene's timers stop with it";
    EXPECT_FALSE(node->isRunning());
}

}  // namespace
