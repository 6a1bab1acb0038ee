// What each action does to its node, how composites combine them, and what survives removal
// of the node in the middle of it all. Real nodes in a running scene, stepped by the director.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using engine_test::EngineFixture;

namespace {

class Actions : public EngineFixture {
  protected:
    // Uneven frames until the node has no action left (or a bound is hit).
    void runOut(Node* node, int maxFrames = 400) {
        const float times[] = {0.017f, 0.009f, 0.031f, 0.016f, 0.0005f, 0.024f};
        for (int i = 0; node->getNumberOfRunningActions() > 0 && i < maxFrames; ++i)
            frameOf(times[i % std::size(times)]);
        ASSERT_EQ(node->getNumberOfRunningActions(), 0u) << "the action never finished";
    }
};

struct NodeState {
    Vec2 position;
    float scaleX, scaleY, rotation;
    uint8_t opacity;
    Color3B color;
    bool visible;

    static NodeState of(const Node& n) {
        return {n.getPosition(), n.getScaleX(), n.getScaleY(), n.getRotation(),
                n.getOpacity(),  n.getColor(),  n.isVisible()};
    }
    bool operator==(const NodeState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const NodeState& s) {
    return os << "pos (" << s.position.x << ", " << s.position.y << ") scale (" << s.scaleX << ", "
              << s.scaleY << ") rot " << s.rotation << " opacity " << int(s.opacity) << " color ("
              << int(s.color.r) << ", " << int(s.color.g) << ", " << int(s.color.b) << ") "
              << (s.visible ? "visible" : "hidden");
}

void prepare(Node& n) {
    n.setPosition({40.5f, 70.25f});
    n.setScale(1.5f, 0.5f);
    n.setRotation(350.f);
    n.setOpacity(100);
    n.setColor({10, 200, 30});
}

TEST_F(Actions, EachActionEndsExactlyOnItsEndState) {
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
        std::function<void(NodeState&)> expect;  // applied to the state before
    };
    const Case cases[] = {
        {"MoveBy",
         [] {
             return MoveBy::create(0.33f, {-20.1f, 7.7f});
         },
         [](NodeState& s) {
             s.position = s.position + Vec2{-20.1f, 7.7f};
         }},
        {"MoveTo",
         [] {
             return MoveTo::create(0.41f, {700.3f, 3.9f});
         },
         [](NodeState& s) {
             s.position = {700.3f, 3.9f};
         }},
        {"ScaleTo", [] { return ScaleTo::create(0.2f, 2.2f); },
         [](NodeState& s) { s.scaleX = s.scaleY = 2.2f; }},
        {"ScaleTo x y", [] { return ScaleTo::create(0.2f, 0.3f, -1.f); },
         [](NodeState& s) { s.scaleX = 0.3f, s.scaleY = -1.f; }},
        {"ScaleBy", [] { return ScaleBy::create(0.27f, 1.3f); },
         [](NodeState& s) { s.scaleX *= 1.3f, s.scaleY *= 1.3f; }},
        {"RotateBy", [] { return RotateBy::create(0.5f, -725.f); },
         [](NodeState& s) { s.rotation += -725.f; }},
        {"RotateTo turns the short way", [] { return RotateTo::create(0.5f, 20.f); },
         [](NodeState& s) { s.rotation = 20.f; }},
        {"FadeTo", [] { return FadeTo::create(0.3f, 201); }, [](NodeState& s) { s.opacity = 201; }},
        {"FadeIn", [] { return FadeIn::create(0.3f); }, [](NodeState& s) { s.opacity = 255; }},
        {"FadeOut", [] { return FadeOut::create(0.3f); }, [](NodeState& s) { s.opacity = 0; }},
        {"TintTo", [] { return TintTo::create(0.3f, 255, 0, 128); },
         [](NodeState& s) {
             s.color = {255, 0, 128};
         }},
        {"DelayTime changes nothing", [] { return DelayTime::create(0.3f); }, [](NodeState&) {}},
        {"Place",
         [] {
             return Place::create({1, 2});
         },
         [](NodeState& s) {
             s.position = {1, 2};
         }},
        {"Hide", [] { return Hide::create(); }, [](NodeState& s) { s.visible = false; }},
        {"ToggleVisibility", [] { return ToggleVisibility::create(); },
         [](NodeState& s) { s.visible = !s.visible; }},
        {"Spawn of a move and a fade",
         [] {
             return Spawn::create({MoveBy::create(0.4f, {10, 0}), FadeTo::create(0.1f, 7)});
         },
         [](NodeState& s) {
             s.position.x += 10;
             s.opacity = 7;
         }},
        {"Repeat of a MoveBy moves n deltas",
         [] {
             return Repeat::create(MoveBy::create(0.05f, {2, -1}), 5);
         },
         [](NodeState& s) {
             for (int i = 0; i < 5; ++i)
                 s.position = s.position + Vec2{2, -1};
         }},
        {"Sequence of a move, a scale and a tint",
         [] {
             return Sequence::create({MoveBy::create(0.1f, {0, 9}), ScaleTo::create(0.1f, 1.f),
                                      TintTo::create(0.1f, {1, 2, 3})});
         },
         [](NodeState& s) {
             s.position.y += 9;
             s.scaleX = s.scaleY = 1.f;
             s.color = {1, 2, 3};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        prepare(*node);
        NodeState want = NodeState::of(*node);
        c.expect(want);
        node->runAction(c.make());
        runOut(node);
        EXPECT_EQ(NodeState::of(*node), want);
        node->removeFromParent();
    }
}

TEST_F(Actions, RotateToTakesTheShortWay) {
    auto node = addNode();
    node->setRotation(350.f);
    node->runAction(RotateTo::create(1.f, 20.f));
    frames(30);
    // Half-way through a 30 degree turn forward, not 165 degrees back.
    EXPECT_NEAR(std::fmod(node->getRotation() + 360.f, 360.f), 5.f, 1e-3f);
}

TEST_F(Actions, OverlappingTurnsAddUp) {
    struct Turn {
        int startFrame;
        float seconds, degrees;
        bool eased;
    };
    struct Case {
        const char* name;
        std::vector<Turn> turns;
        float end;
    };
    const Case cases[] = {
        {"plain: 60 then 40 half a second later",
         {{0, 2.f, 60.f, false}, {30, 2.f, 40.f, false}},
         100.f},
        {"eased: 60 then 40 half a second later",
         {{0, 2.f, 60.f, true}, {30, 2.f, 40.f, true}},
         100.f},
        {"three overlapping turns",
         {{0, 2.f, 60.f, false}, {30, 2.f, 40.f, true}, {45, 1.f, 25.f, false}},
         125.f},
        {"a reversed turn takes back what it overlaps",
         {{0, 2.f, 60.f, false}, {30, 2.f, -60.f, true}},
         0.f},
    };
    auto make = [](const Turn& turn) -> RefPtr<Action> {
        auto rotate = RotateBy::create(turn.seconds, turn.degrees);
        if (turn.eased)
            return EaseBackOut::create(rotate);
        return rotate;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each turn also runs alone on a node of its own: the shared node must be, at every
        // frame, where the solo turns' sum puts it.
        auto node = addNode();
        node->setRotation(10.f);
        std::vector<RefPtr<Node>> solo;
        for (size_t i = 0; i < c.turns.size(); ++i)
            solo.push_back(addNode());
        for (int frame = 0; frame < 240; ++frame) {
            for (size_t i = 0; i < c.turns.size(); ++i) {
                if (c.turns[i].startFrame == frame) {
                    node->runAction(make(c.turns[i]));
                    solo[i]->runAction(make(c.turns[i]));
                }
            }
            frames(1);
            float sum = 10.f;
            for (const auto& s : solo)
                sum += s->getRotation();
            ASSERT_NEAR(node->getRotation(), sum, 1e-3f) << "at frame " << frame;
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_NEAR(node->getRotation(), 10.f + c.end, 1e-3f);
        node->removeFromParent();
        for (const auto& s : solo)
            s->removeFromParent();
    }
}

TEST_F(Actions, ReverseUndoesEveryReversibleAction) {
    struct Case {
        const char* name;
        std::function<RefPtr<FiniteTimeAction>()> make;
    };
    const Case cases[] = {
        {"MoveBy",
         [] {
             return MoveBy::create(0.3f, {13.3f, -7.1f});
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.3f, 2.5f, 0.25f); }},
        {"RotateBy", [] { return RotateBy::create(0.3f, 97.f); }},
        {"FadeOut then its reverse", [] { return FadeOut::create(0.2f); }},
        {"DelayTime", [] { return DelayTime::create(0.2f); }},
        {"Show / Hide", [] { return Hide::create(); }},
        {"Sequence",
         [] {
             return Sequence::create({MoveBy::create(0.1f, {5, 5}), RotateBy::create(0.2f, 45.f),
                                      ScaleBy::create(0.1f, 2.f)});
         }},
        {"Spawn of unequal parts",
         [] {
             return Spawn::create({MoveBy::create(0.4f, {50, 0}), RotateBy::create(0.1f, 30.f)});
         }},
        {"Repeat",
         [] {
             return Repeat::create(MoveBy::create(0.05f, {3, 1}), 4);
         }},
        {"EaseBackOut",
         [] {
             return EaseBackOut::create(MoveBy::create(0.3f, {40, 40}));
         }},
        {"EaseQuadraticActionOut",
         [] { return EaseQuadraticActionOut::create(ScaleBy::create(0.3f, 3.f)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        node->setPosition({200.5f, 300.25f});
        node->setScale(1.25f);
        node->setRotation(10.f);
        node->setOpacity(255);
        const NodeState start = NodeState::of(*node);
        auto forward = c.make();
        auto back = forward->reverseFinite();
        ASSERT_TRUE(back);
        EXPECT_FLOAT_EQ(back->getDuration(), forward->getDuration());
        node->runAction(Sequence::create({forward, back}));
        runOut(node);
        const NodeState end = NodeState::of(*node);
        EXPECT_NEAR(end.position.x, start.position.x, 1e-3f);
        EXPECT_NEAR(end.position.y, start.position.y, 1e-3f);
        EXPECT_NEAR(end.scaleX, start.scaleX, 1e-5f);
        EXPECT_NEAR(end.scaleY, start.scaleY, 1e-5f);
        EXPECT_NEAR(end.rotation, start.rotation, 1e-3f);
        EXPECT_EQ(end.opacity, start.opacity);
        EXPECT_EQ(end.visible, start.visible);
        node->removeFromParent();
    }
}

TEST_F(Actions, AbsoluteActionsHaveNoReverse) {
    captureLog();
    EXPECT_FALSE(MoveTo::create(1.f, {1, 1})->reverse());
    EXPECT_FALSE(TintTo::create(1.f, Color3B::RED)->reverse());
    EXPECT_FALSE(
        Sequence::create({MoveBy::create(1.f, {1, 1}), FadeTo::create(1.f, 3)})->reverse());
    EXPECT_EQ(logLines().size(), 4u) << "each refusal says why";
}

TEST_F(Actions, SequenceStartsEachPartFromWhereThePreviousLeftTheNode) {
    auto node = addNode();
    std::vector<Vec2> seen;
    node->runAction(
        Sequence::create({MoveTo::create(0.1f, {100, 0}),
                          CallFuncN::create([&](Node* n) { seen.push_back(n->getPosition()); }),
                          MoveBy::create(0.1f, {0, 50}), MoveBy::create(0.1f, {-25, 0})}));
    runOut(node);
    EXPECT_EQ(seen, (std::vector<Vec2>{{100, 0}}));
    EXPECT_EQ(node->getPosition(), Vec2(75, 50));
}

TEST_F(Actions, SequenceFromAListAndLongFrameRunsEveryPartInOrder) {
    // One frame longer than the whole sequence: every part still starts, ends, and in order.
    auto node = addNode();
    std::vector<std::string> log;
    std::vector<RefPtr<FiniteTimeAction>> parts;
    for (int i = 0; i < 5; ++i) {
        parts.push_back(MoveBy::create(0.01f, {1, 0}));
        parts.push_back(CallFunc::create([&log, i] { log.push_back(std::to_string(i)); }));
    }
    node->runAction(Sequence::create(parts));
    frameOf(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(node->getPositionX(), 5.f);
}

TEST_F(Actions, NullPartsAreLeftOutOfACompositeWithALogLine) {
    captureLog();
    auto node = addNode();
    int fired = 0;
    auto seq = Sequence::create({nullptr, CallFunc::create([&] { ++fired; }), nullptr});
    EXPECT_EQ(seq->getPartCount(), 1u);
    node->runAction(seq);
    frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(logLines().size(), 2u);
    EXPECT_FALSE(Repeat::create(nullptr, 3));
    EXPECT_FALSE(EaseBackOut::create(nullptr));
}

TEST_F(Actions, RepeatRunsExactlyNTimes) {
    struct Case {
        const char* name;
        float partLength;
        unsigned times;
        float frame;
    };
    const Case cases[] = {
        {"frames shorter than a run", 0.1f, 7, 1.f / 60.f},
        {"frames longer than a run", 0.01f, 9, 0.035f},
        {"one frame covering every run", 0.02f, 6, 1.f},
        {"runs of zero length act in one step", 0.f, 4, 1.f / 60.f},
        {"a single run", 0.2f, 1, 0.03f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        int fired = 0;
        auto part =
            c.partLength > 0
                ? RefPtr<FiniteTimeAction>(Sequence::create(
                      {DelayTime::create(c.partLength), CallFunc::create([&] { ++fired; })}))
                : RefPtr<FiniteTimeAction>(CallFunc::create([&] { ++fired; }));
        node->runAction(Repeat::create(part, c.times));
        for (int i = 0; node->getNumberOfRunningActions() > 0 && i < 1000; ++i)
            frameOf(c.frame);
        EXPECT_EQ(fired, static_cast<int>(c.times));
        node->removeFromParent();
    }
}

TEST_F(Actions, RepeatForeverKeepsItsPeriodWithoutDrift) {
    auto node = addNode();
    int fired = 0;
    auto action = node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++fired; })})));
    frames(60 * 10);  // 10 s of 1/60 s frames
    EXPECT_EQ(fired, 40);
    frameOf(0.6f);  // one long frame fires twice
    EXPECT_EQ(fired, 42);
    EXPECT_FALSE(action->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, SpawnRunsPartsTogetherAndEachEndsAtItsOwnTime) {
    auto node = addNode();
    node->runAction(Spawn::create({MoveBy::create(1.f, {60, 0}), RotateBy::create(0.5f, 90.f)}));
    frames(30);
    EXPECT_EQ(node->getRotation(), 90.f);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, TagsFindAndStopActions) {
    auto node = addNode();
    auto a = MoveBy::create(1.f, {10, 0});
    a->setTag(7);
    auto b = RotateBy::create(1.f, 10.f);
    b->setTag(7);
    auto c = ScaleBy::create(1.f, 2.f);
    c->setTag(8);
    node->runAction(a);
    node->runAction(b);
    node->runAction(c);
    EXPECT_EQ(node->getActionByTag(8), c.get());
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 2u);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 1u);
    EXPECT_FALSE(a->isRunning());
    node->runAction(MoveBy::create(1.f, {1, 1}))->setTag(7);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    frames(5);
    EXPECT_EQ(NodeState::of(*node), NodeState::of(*Node::create())) << "a stopped action moved it";
}

TEST_F(Actions, ARunningActionIsNotStartedTwice) {
    captureLog();
    auto a = addNode();
    auto b = addNode();
    auto move = MoveBy::create(0.5f, {30, 0});
    a->runAction(move);
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(logLines().size(), 1u);
    b->runAction(move->clone());
    frames(30);
    EXPECT_EQ(a->getPositionX(), 30.f);
    EXPECT_EQ(b->getPositionX(), 30.f);
    // Finished, it may run again, from where the node is now.
    a->runAction(move);
    frames(30);
    EXPECT_EQ(a->getPositionX(), 60.f);
}

TEST_F(Actions, PauseAndResumeOfANode) {
    auto node = addNode();
    node->runAction(MoveBy::create(1.f, {60, 0}));
    frames(10);
    node->pause();
    node->runAction(RotateBy::create(1.f, 60.f));  // started while paused: waits too
    frames(20);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3f);
    EXPECT_EQ(node->getRotation(), 0.f);
    node->resume();
    frames(50);
    EXPECT_EQ(node->getPositionX(), 60.f);
    EXPECT_NEAR(node->getRotation(), 50.f, 1e-3f);
}

// ---- removal in the middle of things -----------------------------------------------------------

TEST_F(Actions, NodeRemovedInsideItsOwnSequenceCallbackIsClean) {
    // The node is held only by its parent, so removing it destroys it while its own action is
    // in the middle of a step. Under the asan preset this shows any use after free.
    struct Case {
        const char* name;
        std::function<RefPtr<Action>(int* after)> make;
    };
    const Case cases[] = {
        {"CallFuncN removes it",
         [](int* after) {
             return Sequence::create({MoveBy::create(0.1f, {5, 0}),
                                      CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                      CallFunc::create([after] { ++*after; }),
                                      MoveBy::create(0.1f, {5, 0})});
         }},
        {"RemoveSelf",
         [](int* after) {
             return Sequence::create({DelayTime::create(0.05f), RemoveSelf::create(),
                                      CallFunc::create([after] { ++*after; })});
         }},
        {"removed at the head, in the first step",
         [](int* after) {
             return Sequence::create(
                 {RemoveSelf::create(), CallFunc::create([after] { ++*after; })});
         }},
        {"inside a Spawn inside a Repeat inside an ease",
         [](int* after) {
             return EaseQuadraticActionOut::create(Repeat::create(
                 Spawn::create({MoveBy::create(0.1f, {1, 0}),
                                Sequence::create({DelayTime::create(0.05f), RemoveSelf::create(),
                                                  CallFunc::create([after] { ++*after; })})}),
                 3));
         }},
        {"inside a RepeatForever",
         [](int* after) {
             return RepeatForever::create(
                 Sequence::create({DelayTime::create(0.05f), RemoveSelf::create(),
                                   CallFunc::create([after] { ++*after; })}));
         }},
        {"the callback stops everything and runs the same sequence again",
         [](int* after) {
             RefPtr<Sequence> seq;
             seq = Sequence::create({CallFuncN::create([](Node* n) {
                                         RefPtr<Action> self(n->getActionByTag(99));
                                         n->stopAllActions();
                                         n->runAction(self);
                                         n->removeFromParent();
                                     }),
                                     CallFunc::create([after] { ++*after; })});
             seq->setTag(99);
             return seq;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t before = Ref::liveObjectCount();
        int after = 0;
        {
            auto node = addNode();
            node->runAction(c.make(&after));
            // A second action of the same node, stepped after the first in that frame.
            node->runAction(RotateBy::create(1.f, 90.f));
        }
        ASSERT_EQ(scene_->getChildrenCount(), 1u);
        frames(30);
        EXPECT_EQ(scene_->getChildrenCount(), 0u);
        EXPECT_EQ(after, 0) << "a part after the removal ran";
        EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(Ref::liveObjectCount(), before) << "the node or its actions were not freed";
    }
}

TEST_F(Actions, ActionOfOneNodeRemovingAnotherSkipsTheOthersStep) {
    auto a = addNode();
    RefPtr<Node> b = addNode();
    Node* rawB = b.get();
    // a's action steps before b's: a got its first action first.
    a->runAction(CallFunc::create([&] { rawB->removeFromParent(); }));
    b->runAction(MoveBy::create(1.f, {60, 0}));
    frames(1);
    EXPECT_EQ(b->getPositionX(), 0.f);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, ActionsStoppedOrStartedByAnEarlierActionOfTheSameNode) {
    auto node = addNode();
    RefPtr<Action> later = MoveBy::create(1.f, {60, 0});
    RefPtr<Action> started = RotateBy::create(1.f, 60.f);
    node->runAction(CallFunc::create([&] {
        node->stopAction(later);
        node->runAction(started);
    }));
    node->runAction(later);
    frames(1);
    EXPECT_EQ(node->getPositionX(), 0.f) << "a stopped action took its step";
    EXPECT_FALSE(later->isRunning());
    EXPECT_EQ(node->getRotation(), 0.f) << "an action started in this pass took a step";
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_NEAR(node->getRotation(), 1.f, 1e-4f);
}

TEST_F(Actions, SequenceSurvivesMovingItsNodeToAnotherParent) {
    auto left = addNode();
    auto right = addNode();
    RefPtr<Node> node = addNode(left);
    int done = 0;
    node->runAction(
        Sequence::create({MoveBy::create(0.5f, {30, 0}), CallFunc::create([&] { ++done; })}));
    frames(15);
    node->removeFromParentAndCleanup(false);
    frames(15);  // out of the scene: paused
    EXPECT_NEAR(node->getPositionX(), 15.f, 1e-3f);
    right->addChild(node);
    frames(15);
    EXPECT_EQ(node->getPositionX(), 30.f);
    EXPECT_EQ(done, 1);

    // With cleanup, gone for good.
    node->runAction(MoveBy::create(0.5f, {30, 0}));
    node->schedule([&](float) { ++done; }, 0.f, "t");
    node->removeFromParent();
    left->addChild(node);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 30.f);
    EXPECT_EQ(done, 1);
}

TEST_F(Actions, ActionsOfANodeOutsideTheRunningSceneWait) {
    auto offstage = Node::create();
    offstage->runAction(MoveBy::create(0.5f, {30, 0}));
    frames(30);
    EXPECT_EQ(offstage->getPositionX(), 0.f);
    scene_->addChild(offstage);
    frames(30);
    EXPECT_EQ(offstage->getPositionX(), 30.f);
}

}  // namespace
