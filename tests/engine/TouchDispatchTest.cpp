// Touches and keys through the real EventDispatcher to listeners on nodes of a running scene.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using engine_test::EngineFixture;

namespace {

using Log = std::vector<std::string>;

class TouchDispatch : public EngineFixture {
  protected:
    EventDispatcher& dispatcher() { return *director()->getEventDispatcher(); }

    // A square node whose listener claims touches that begin inside it and logs every call.
    struct Pad {
        RefPtr<Node> node;
        RefPtr<EventListenerTouchOneByOne> listener;
    };
    Pad addPad(const std::string& name, Vec2 position, bool swallow, Node* parent = nullptr,
               int z = 0) {
        Pad pad{Node::create(), EventListenerTouchOneByOne::create()};
        pad.node->setContentSize({100, 100});
        pad.node->setPosition(position);
        (parent ? parent : scene_.get())->addChild(pad.node, z);
        Node* raw = pad.node.get();
        pad.listener->setSwallowTouches(swallow);
        pad.listener->onTouchBegan = [this, raw, name](Touch* t) {
            log_.push_back(name + " began");
            const Vec2 p = raw->convertToNodeSpace(t->getLocation());
            return Rect{{0, 0}, raw->getContentSize()}.containsPoint(p);
        };
        pad.listener->onTouchMoved = [this, name](Touch*) { log_.push_back(name + " moved"); };
        pad.listener->onTouchEnded = [this, name](Touch*) { log_.push_back(name + " ended"); };
        pad.listener->onTouchCancelled = [this, name](Touch*) {
            log_.push_back(name + " cancelled");
        };
        dispatcher().addEventListenerWithSceneGraphPriority(pad.listener, pad.node);
        return pad;
    }
    void touch(Vec2 at, int id = 0) {
        dispatcher().dispatchTouchBegan(id, at);
        dispatcher().dispatchTouchMoved(id, at + Vec2{1, 1});
        dispatcher().dispatchTouchEnded(id, at + Vec2{1, 1});
    }
    Log take() { return std::exchange(log_, {}); }

    Log log_;
};

TEST_F(TouchDispatch, TopOfTwoOverlappingListenersHearsFirstAndSwallowingHidesTheTouch) {
    struct Case {
        const char* name;
        bool topSwallows;
        Vec2 at;
        Log want;
    };
    const Case cases[] = {
        {"swallowed by the top", true, {60, 60}, {"top began", "top moved", "top ended"}},
        {"shared when the top does not swallow",
         false,
         {60, 60},
         {"top began", "bottom began", "top moved", "bottom moved", "top ended", "bottom ended"}},
        {"a miss on the top falls through",
         true,
         {20, 20},
         {"top began", "bottom began", "bottom moved", "bottom ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Added first, drawn first: below. The top one overlaps it from (50, 50).
        Pad bottom = addPad("bottom", {0, 0}, true);
        Pad top = addPad("top", {50, 50}, c.topSwallows);
        touch(c.at);
        EXPECT_EQ(take(), c.want);
        bottom.node->removeFromParent();
        top.node->removeFromParent();
    }
}

TEST_F(TouchDispatch, PriorityFollowsPaintOrder) {
    struct Case {
        const char* name;
        std::function<void(Node* a, Node* b)> arrange;
        const char* wantFirst;
    };
    const Case cases[] = {
        {"the later sibling is on top", [](Node*, Node*) {}, "b"},
        {"a higher local z is on top", [](Node* a, Node*) { a->setLocalZOrder(1); }, "a"},
        {"a lower local z is below", [](Node*, Node* b) { b->setLocalZOrder(-1); }, "a"},
        {"a higher global z beats the tree", [](Node* a, Node*) { a->setGlobalZOrder(1.f); }, "a"},
        {"moved into a container drawn later",
         [](Node* a, Node*) {
             RefPtr<Node> keep(a);
             Node* scene = a->getScene();
             auto later = Node::create();
             scene->addChild(later);
             a->removeFromParentAndCleanup(false);
             later->addChild(a);
         },
         "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = addNode();
        Pad a = addPad("a", {0, 0}, true, box);
        Pad b = addPad("b", {0, 0}, true, box);
        c.arrange(a.node, b.node);
        touch({10, 10});
        const Log got = take();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front(), std::string(c.wantFirst) + " began");
        scene_->removeAllChildren();
    }
}

TEST_F(TouchDispatch, ChildBelowItsParentWithNegativeZAboveItOtherwise) {
    Pad parent = addPad("parent", {0, 0}, true);
    Pad child = addPad("child", {0, 0}, true, parent.node, -1);
    touch({10, 10});
    EXPECT_EQ(take(), (Log{"parent began", "parent moved", "parent ended"}));
    child.node->setLocalZOrder(0);
    touch({10, 10});
    EXPECT_EQ(take(), (Log{"child began", "child moved", "child ended"}));
}

TEST_F(TouchDispatch, ListenerThatDoesNotClaimGetsNeitherMovesNorEnd) {
    Pad pad = addPad("pad", {0, 0}, false);
    touch({500, 500});
    EXPECT_EQ(take(), (Log{"pad began"}));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

TEST_F(TouchDispatch, DisabledListenerReceivesNothing) {
    Pad bottom = addPad("bottom", {0, 0}, true);
    Pad top = addPad("top", {0, 0}, true);
    top.listener->setEnabled(false);
    touch({10, 10});
    EXPECT_EQ(take(), (Log{"bottom began", "bottom moved", "bottom ended"}));
    // Disabled in the middle of its own touch: the rest of that touch goes nowhere.
    top.listener->setEnabled(true);
    dispatcher().dispatchTouchBegan(0, {10, 10});
    top.listener->setEnabled(false);
    dispatcher().dispatchTouchMoved(0, {11, 11});
    dispatcher().dispatchTouchEnded(0, {11, 11});
    EXPECT_EQ(take(), (Log{"top began"}));
}

TEST_F(TouchDispatch, RemoveAllTouchListenersDuringATouchLeavesNothingReceivingIt) {
    Pad bottom = addPad("bottom", {0, 0}, false);
    Pad top = addPad("top", {0, 0}, false);
    top.listener->onTouchBegan = [this](Touch*) {
        log_.push_back("top began");
        dispatcher().removeAllTouchListeners();
        return true;
    };
    touch({10, 10});
    EXPECT_EQ(take(), (Log{"top began"}));
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
    touch({10, 10});
    EXPECT_TRUE(take().empty());

    // Removed between began and ended: the owners hear no more of the touch.
    Pad again = addPad("again", {0, 0}, true);
    dispatcher().dispatchTouchBegan(1, {10, 10});
    dispatcher().removeAllTouchListeners();
    dispatcher().dispatchTouchMoved(1, {12, 12});
    dispatcher().dispatchTouchEnded(1, {12, 12});
    EXPECT_EQ(take(), (Log{"again began"}));
}

TEST_F(TouchDispatch, ListenersNodeRemovedInsideItsOwnCallbackIsClean) {
    // The node is held only by its parent: removing it destroys it, with its listener, while
    // that listener's callback runs. Under the asan preset this shows any use after free.
    struct Case {
        const char* name;
        const char* phase;  // the callback that removes the node
        Log want;
    };
    const Case cases[] = {
        {"removed in began",
         "began",
         {"victim began", "bottom began", "bottom moved", "bottom ended"}},
        {"removed in moved", "moved", {"victim began", "victim moved"}},
        {"removed in ended", "ended", {"victim began", "victim moved", "victim ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t before = Ref::liveObjectCount();
        {
            Pad bottom = addPad("bottom", {0, 0}, true);
            bottom.listener.reset();  // only the dispatcher holds it
            Pad victim = addPad("victim", {0, 0}, true);
            Node* raw = victim.node.get();
            const std::string phase = c.phase;
            auto remove = [this, raw](const char* what) {
                log_.push_back(std::string("victim ") + what);
                raw->removeFromParent();
            };
            if (phase == "began") {
                victim.listener->onTouchBegan = [remove](Touch*) {
                    remove("began");
                    return false;
                };
            } else if (phase == "moved") {
                victim.listener->onTouchMoved = [remove](Touch*) { remove("moved"); };
            } else {
                victim.listener->onTouchEnded = [remove](Touch*) { remove("ended"); };
            }
            victim = {};
            touch({10, 10});
            EXPECT_EQ(take(), c.want);
            bottom.node->removeFromParent();
        }
        EXPECT_EQ(dispatcher().getListenerCount(), 0u);
        EXPECT_EQ(Ref::liveObjectCount(), before) << "the node or its listener was not freed";
    }
}

TEST_F(TouchDispatch, ListenersGoAwayWithTheirNode) {
    {
        Pad pad = addPad("destroyed", {0, 0}, true);
        pad.node->removeFromParentAndCleanup(false);
        EXPECT_EQ(dispatcher().getListenerCount(), 1u) << "kept while the node lives";
    }
    EXPECT_EQ(dispatcher().getListenerCount(), 0u) << "gone with the node";

    Pad cleaned = addPad("cleaned", {0, 0}, true);
    cleaned.node->removeFromParent();
    EXPECT_EQ(dispatcher().getListenerCount(), 0u) << "removal with cleanup is for good";
}

TEST_F(TouchDispatch, OnlyNodesInTheRunningSceneHear) {
    Pad moved = addPad("moved", {0, 0}, true);
    moved.node->removeFromParentAndCleanup(false);
    touch({10, 10});
    EXPECT_TRUE(take().empty()) << "out of the scene";
    scene_->addChild(moved.node);
    touch({10, 10});
    EXPECT_EQ(take(), (Log{"moved began", "moved moved", "moved ended"}));

    auto offstage = Scene::create();
    Pad elsewhere = addPad("elsewhere", {0, 0}, true, offstage);
    moved.node->pause();
    touch({10, 10});
    EXPECT_TRUE(take().empty()) << "a paused node or one in another scene hears nothing";
}

TEST_F(TouchDispatch, FixedPrioritiesHearAroundTheSceneGraph) {
    Pad pad = addPad("pad", {0, 0}, false);
    auto make = [this](const std::string& name) {
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*) {
            log_.push_back(name);
            return false;
        };
        return l;
    };
    dispatcher().addEventListenerWithFixedPriority(make("after"), 5);
    dispatcher().addEventListenerWithFixedPriority(make("first"), -10);
    dispatcher().addEventListenerWithFixedPriority(make("second"), -1);
    dispatcher().dispatchTouchBegan(0, {500, 500});
    EXPECT_EQ(take(), (Log{"first", "second", "pad began", "after"}));
}

TEST_F(TouchDispatch, DisabledDispatcherDeliversNothingAndDropsTouchesInFlight) {
    Pad pad = addPad("pad", {0, 0}, true);
    dispatcher().dispatchTouchBegan(0, {10, 10});
    dispatcher().setEnabled(false);
    dispatcher().dispatchTouchEnded(0, {10, 10});
    touch({10, 10});
    dispatcher().setEnabled(true);
    dispatcher().dispatchTouchEnded(0, {10, 10});
    EXPECT_EQ(take(), (Log{"pad began"}));
}

TEST_F(TouchDispatch, ABeganWithoutAnEndCancelsTheOldTouchFirst) {
    Pad pad = addPad("pad", {0, 0}, true);
    dispatcher().dispatchTouchBegan(0, {10, 10});
    dispatcher().dispatchTouchBegan(0, {20, 20});  // the release was lost
    dispatcher().dispatchTouchEnded(0, {20, 20});
    EXPECT_EQ(take(), (Log{"pad began", "pad cancelled", "pad began", "pad ended"}));
}

TEST_F(TouchDispatch, TwoFingersAreTrackedApart) {
    Pad left = addPad("left", {0, 0}, true);
    Pad right = addPad("right", {200, 0}, true);
    dispatcher().dispatchTouchBegan(1, {10, 10});
    dispatcher().dispatchTouchBegan(2, {210, 10});
    dispatcher().dispatchTouchEnded(1, {10, 10});
    dispatcher().dispatchTouchMoved(2, {220, 10});
    dispatcher().dispatchTouchEnded(2, {220, 10});
    EXPECT_EQ(take(), (Log{"right began", "left began", "right began", "left ended", "right moved",
                           "right ended"}));
}

TEST_F(TouchDispatch, TouchCarriesItsLocations) {
    auto node = addNode();
    auto l = EventListenerTouchOneByOne::create();
    std::vector<Vec2> seen;
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchMoved = [&](Touch* t) {
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
        seen.push_back(t->getDelta());
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    dispatcher().dispatchTouchBegan(0, {10, 20});
    dispatcher().dispatchTouchMoved(0, {15, 22});
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 20}, {10, 20}, {15, 22}, {5, 2}}));
}

TEST_F(TouchDispatch, KeysReachKeyboardListenersBackIsSix) {
    auto node = addNode();
    auto keys = EventListenerKeyboard::create();
    std::vector<int> pressed, released;
    keys->onKeyPressed = [&](KeyCode k) { pressed.push_back(static_cast<int>(k)); };
    keys->onKeyReleased = [&](KeyCode k) { released.push_back(static_cast<int>(k)); };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, node);
    dispatcher().dispatchKeyPressed(KeyCode::Back);
    dispatcher().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(pressed, (std::vector<int>{6}));
    EXPECT_EQ(released, (std::vector<int>{6}));
    node->removeFromParent();
    dispatcher().dispatchKeyPressed(KeyCode::Back);
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(TouchDispatch, AHandledKeyEventStopsAtItsListener) {
    // "top" is drawn over "bottom"; "late" hears after every scene-graph listener. Top takes
    // the back key's press for itself; its release, and every other key, go on down.
    std::vector<std::string> heard;
    auto bottom = addNode();
    auto top = addNode();
    auto listen = [&](const std::string& name, Node* node, int priority,
                      std::function<void(KeyCode)> extra) {
        auto keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [&heard, name, extra](KeyCode k) {
            heard.push_back(name + " pressed " + std::to_string(static_cast<int>(k)));
            if (extra)
                extra(k);
        };
        keys->onKeyReleased = [&heard, name](KeyCode k) {
            heard.push_back(name + " released " + std::to_string(static_cast<int>(k)));
        };
        if (node)
            dispatcher().addEventListenerWithSceneGraphPriority(keys, node);
        else
            dispatcher().addEventListenerWithFixedPriority(keys, priority);
    };
    bool nested = false;
    listen("top", top, 0, [&](KeyCode k) {
        if (k == KeyCode::Back)
            dispatcher().markKeyHandled();
        // A key dispatched from inside a callback is marked on its own.
        if (k == KeyCode::F3 && !nested) {
            nested = true;
            dispatcher().dispatchKeyPressed(KeyCode::Back);
        }
    });
    listen("bottom", bottom, 0, nullptr);
    listen("late", nullptr, 1, nullptr);

    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"a handled press stops at its listener",
         [&] { dispatcher().dispatchKeyPressed(KeyCode::Back); },
         {"top pressed 6"}},
        {"its release is not handled and reaches everyone",
         [&] { dispatcher().dispatchKeyReleased(KeyCode::Back); },
         {"top released 6", "bottom released 6", "late released 6"}},
        {"a nested handled press leaves the outer one going",
         [&] { dispatcher().dispatchKeyPressed(KeyCode::F3); },
         {"top pressed 49", "top pressed 6", "bottom pressed 49", "late pressed 49"}},
        {"marking outside a dispatch hides nothing",
         [&] {
             dispatcher().markKeyHandled();
             dispatcher().dispatchKeyPressed(KeyCode::Enter);
         },
         {"top pressed 35", "bottom pressed 35", "late pressed 35"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        c.send();
        EXPECT_EQ(heard, c.want);
    }
    dispatcher().removeAllKeyboardListeners();
}

}  // namespace

namespace {

TEST_F(TouchDispatch, TheInputFilterHoldsEventsBackUntilItDeliversThem) {
    addPad("pad", {0, 0}, true);
    RefPtr<EventListenerKeyboard> keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode) { log_.push_back("key released"); };
    dispatcher().addEventListenerWithFixedPriority(keys, 1);

    std::vector<EventDispatcher::InputEvent> held;
    dispatcher().setInputFilter([&held](const EventDispatcher::InputEvent& e) {
        held.push_back(e);
        return false;
    });
    touch({50, 50}, 4);
    dispatcher().dispatchKeyReleased(KeyCode::Back);
    EXPECT_TRUE(take().empty()) << "nothing reaches a listener past the filter";
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(held[0].kind, EventDispatcher::InputEvent::Kind::TouchBegan);
    EXPECT_EQ(held[0].id, 4);
    EXPECT_EQ(held[2].kind, EventDispatcher::InputEvent::Kind::TouchEnded);
    EXPECT_EQ(held[2].location, (Vec2{51, 51}));
    EXPECT_EQ(held[3].key, KeyCode::Back);

    // Handed in later, in order, the filter does not see them again.
    for (const EventDispatcher::InputEvent& e : std::vector(held))
        dispatcher().deliver(e);
    EXPECT_EQ(held.size(), 4u);
    EXPECT_EQ(take(), (Log{"pad began", "pad moved", "pad ended", "key released"}));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);

    dispatcher().setInputFilter(nullptr);
    touch({50, 50});
    EXPECT_EQ(take(), (Log{"pad began", "pad moved", "pad ended"}));
}

}  // namespace
