// When timers fire and when actions take their steps, frame by frame through Director::tick.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using engine_test::EngineFixture;

namespace {

class SchedulerTiming : public EngineFixture {};

struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    int frames;
    int wantFirings;
    int wantFirstFrame;  // 1-based frame of the first firing
};

TEST_F(SchedulerTiming, TimerTable) {
    const TimerCase cases[] = {
        {"0.03 s timer over 60 frames fires 33 times", 0.03f, Node::kRepeatForever, 0.f, 60, 33, 2},
        {"every-frame timer fires once a frame", 0.f, Node::kRepeatForever, 0.f, 60, 60, 1},
        {"0.01 s timer catches up, 100 firings in 60 frames", 0.01f, Node::kRepeatForever, 0.f, 60,
         100, 1},
        {"interval longer than the run never fires", 2.f, Node::kRepeatForever, 0.f, 60, 0, 0},
        {"repeat 3 fires 4 times", 0.1f, 3, 0.f, 120, 4, 6},
        {"repeat 0 fires once", 0.1f, 0, 0.f, 120, 1, 6},
        {"repeat 2 of an every-frame timer fires 3 times", 0.f, 2, 0.f, 60, 3, 1},
        {"a delay postpones the first firing by the delay", 0.1f, Node::kRepeatForever, 0.5f, 59, 4,
         36},
        {"a delay postpones an every-frame timer", 0.f, Node::kRepeatForever, 0.1f, 60, 55, 6},
        {"scheduleOnce fires once, after its delay", 0.f, 0, 0.25f, 60, 1, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        int fired = 0;
        int firstFrame = 0;
        int frame = 0;
        node->schedule(
            [&](float) {
                if (++fired == 1)
                    firstFrame = frame;
            },
            c.interval, c.repeat, c.delay, "t");
        for (frame = 1; frame <= c.frames; ++frame)
            director()->tick();
        EXPECT_EQ(fired, c.wantFirings);
        EXPECT_EQ(firstFrame, c.wantFirstFrame);
        node->removeFromParent();
    }
}

TEST_F(SchedulerTiming, CatchUpFiresOneOrTwoTimesPerFrame) {
    auto node = addNode();
    std::vector<int> perFrame;
    int fired = 0;
    node->schedule(
        [&](float dt) {
            EXPECT_FLOAT_EQ(dt, 0.01f);
            ++fired;
        },
        0.01f, "t");
    for (int i = 0; i < 60; ++i) {
        fired = 0;
        frames(1);
        perFrame.push_back(fired);
    }
    for (size_t i = 0; i < perFrame.size(); ++i) {
        EXPECT_GE(perFrame[i], 1) << "frame " << i + 1;
        EXPECT_LE(perFrame[i], 2) << "frame " << i + 1;
    }
}

TEST_F(SchedulerTiming, KeyedTimerUnscheduledInsideItsCallbackFiresNoMore) {
    // Also in catch-up: a 0.005 s timer would fire three times in this frame.
    auto node = addNode();
    int fired = 0;
    node->schedule(
        [&](float) {
            ++fired;
            node->unschedule("self");
            EXPECT_FALSE(node->isScheduled("self"));
        },
        0.005f, "self");
    EXPECT_TRUE(node->isScheduled("self"));
    frames(10);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("self"));
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u);
}

TEST_F(SchedulerTiming, TimerUnscheduledByAnEarlierCallbackInTheSameTickDoesNotFire) {
    auto node = addNode();
    int secondFired = 0;
    node->schedule([&](float) { node->unschedule("second"); }, 0.f, "first");
    node->schedule([&](float) { ++secondFired; }, 0.f, "second");
    frames(3);
    EXPECT_EQ(secondFired, 0);
}

TEST_F(SchedulerTiming, RescheduledInsideItsOwnCallbackTakesTheNewTiming) {
    auto node = addNode();
    std::vector<int> firedAt;
    int frame = 0;
    std::function<void(float)> cb = [&](float) {
        firedAt.push_back(frame);
        // From now on every 0.05 s (3 frames), three more times.
        if (firedAt.size() == 1)
            node->schedule(cb, 0.05f, 2, 0.f, "t");
    };
    node->schedule(cb, 0.f, "t");
    for (frame = 1; frame <= 30; ++frame)
        director()->tick();
    EXPECT_EQ(firedAt, (std::vector<int>{1, 4, 7, 10}));
}

TEST_F(SchedulerTiming, OneTickRunsActionsThenUpdatesInOrderThenTimers) {
    class Updating : public Node {
      public:
        std::vector<std::string>* log = nullptr;
        std::string name;
        void update(float) override { log->push_back(name); }
    };
    std::vector<std::string> log;
    RefPtr<Updating> first(new Updating), second(new Updating);
    first->log = second->log = &log;
    first->name = "update 1";
    second->name = "update 2";
    // Added to the tree in the other order: scheduling order is what counts.
    scene_->addChild(second);
    scene_->addChild(first);
    second->schedule([&](float) { log.push_back("timer"); }, 0.f, "t");
    first->scheduleUpdate();
    second->scheduleUpdate();
    second->runAction(CallFunc::create([&] { log.push_back("action"); }));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"action", "update 1", "update 2", "timer"}));
}

TEST_F(SchedulerTiming, WorkScheduledDuringATickStartsInTheNextOne) {
    auto node = addNode();
    int everyFrame = 0;
    int updates = 0;
    class Counting : public Node {
      public:
        int* count = nullptr;
        void update(float) override { ++*count; }
    };
    RefPtr<Counting> counting(new Counting);
    counting->count = &updates;
    scene_->addChild(counting);
    node->scheduleOnce(
        [&](float) {
            node->schedule([&](float) { ++everyFrame; }, 0.f, "late");
            counting->scheduleUpdate();
        },
        0.f, "starter");
    frames(1);
    EXPECT_EQ(everyFrame, 0);
    EXPECT_EQ(updates, 0);
    frames(1);
    EXPECT_EQ(everyFrame, 1);
    EXPECT_EQ(updates, 1);
}

// ---- actions ---------------------------------------------------------------------------------

TEST_F(SchedulerTiming, ActionStartedInsideAnActionStepTakesItsFirstStepOneFrameLater) {
    auto node = addNode();
    auto other = addNode();
    node->runAction(CallFunc::create([&] { other->runAction(MoveBy::create(1.f, {60, 0})); }));
    frames(1);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(other->getPositionX(), 0.f) << "stepped in the frame it was started";
    frames(1);
    EXPECT_NEAR(other->getPositionX(), 1.f, 1e-4f);
}

TEST_F(SchedulerTiming, ActionStartedFromAnUpdateOrTimerStepsFromTheNextFrame) {
    auto node = addNode();
    node->scheduleOnce([&](float) { node->runAction(MoveBy::create(1.f, {60, 0})); }, 0.f, "go");
    frames(1);
    EXPECT_EQ(node->getPositionX(), 0.f);
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 1.f, 1e-4f);
}

TEST_F(SchedulerTiming, ActionStartedByATouchTakesItsFirstStepInTheSameFrame) {
    auto node = addNode();
    node->setContentSize({100, 100});
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*) {
        node->runAction(MoveBy::create(1.f, {60, 0}));
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    // Platform events come first in a frame, then the tick.
    director()->getEventDispatcher()->dispatchTouchBegan(0, {50, 50});
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 1.f, 1e-4f);
    frames(59);
    EXPECT_EQ(node->getPositionX(), 60.f) << "a 1 s move ends on the 60th frame";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SchedulerTiming, InstantsAtTheHeadOfASequenceFireInItsFirstStep) {
    auto node = addNode();
    std::vector<std::string> log;
    auto say = [&](const char* what) {
        return CallFunc::create([&log, what] { log.push_back(what); });
    };
    node->runAction(Sequence::create(
        {say("a"), say("b"), Place::create({5, 5}), DelayTime::create(0.5f), say("c"), say("d")}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    frames(28);
    EXPECT_EQ(log.size(), 2u) << "the tail fired before its time";
    frames(1);  // 30 frames: 0.5 s
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SchedulerTiming, InstantBetweenIntervalsFiresWhenTheTimeReachesIt) {
    auto node = addNode();
    int firedAtFrame = 0;
    int frame = 0;
    node->runAction(Sequence::create({MoveBy::create(0.25f, {10, 0}), CallFunc::create([&] {
                                          firedAtFrame = frame;
                                          // The move before it has ended exactly.
                                          EXPECT_EQ(node->getPositionX(), 10.f);
                                      }),
                                      MoveBy::create(0.25f, {10, 0})}));
    for (frame = 1; frame <= 40; ++frame)
        director()->tick();
    EXPECT_EQ(firedAtFrame, 15);  // 15 / 60 s = 0.25 s
    EXPECT_EQ(node->getPositionX(), 20.f);
}

TEST_F(SchedulerTiming, MoveByEndsExactlyAtStartPlusDeltaAfterUnevenFrames) {
    const float frameTimes[] = {0.013f, 0.021f, 0.0071f, 0.05f, 0.016f, 0.0333f, 0.1f, 0.3f};
    struct Case {
        const char* name;
        Vec2 start;
        Vec2 delta;
        float duration;
    };
    const Case cases[] = {
        {"whole units", {0, 0}, {100, -40}, 0.5f},
        {"fractions that do not add up evenly", {100.1f, 33.3f}, {0.7f, -12.9f}, 0.37f},
        {"a long way", {-384.25f, 1165.5f}, {768.125f, -1165.5f}, 1.3f},
        {"zero duration", {3, 4}, {-3, -4}, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        node->setPosition(c.start);
        node->runAction(MoveBy::create(c.duration, c.delta));
        for (int i = 0; node->getNumberOfRunningActions() > 0 && i < 100; ++i)
            frameOf(frameTimes[i % std::size(frameTimes)]);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPosition(), c.start + c.delta);
        node->removeFromParent();
    }
}

TEST_F(SchedulerTiming, ReverseOfAMoveReturnsToTheStart) {
    const Vec2 start{123.4f, -56.7f};
    auto node = addNode();
    node->setPosition(start);
    auto move = MoveBy::create(0.4f, {37.3f, 81.9f});
    node->runAction(Sequence::create({move, move->reverseFinite()}));
    frames(10);
    EXPECT_GT(node->getPosition().distance(start), 10.f) << "it should be on its way";
    const float odd[] = {0.011f, 0.029f, 0.017f};
    for (int i = 0; node->getNumberOfRunningActions() > 0 && i < 200; ++i)
        frameOf(odd[i % 3]);
    EXPECT_NEAR(node->getPositionX(), start.x, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), start.y, 1e-4f);
}

TEST_F(SchedulerTiming, EveryEaseEndsExactlyAtItsTarget) {
    struct Case {
        const char* name;
        std::function<RefPtr<ActionInterval>(RefPtr<ActionInterval>)> wrap;
        std::function<float(float)> curve;
        bool overshoots;
    };
    const Case cases[] = {
        {"EaseBackIn", [](auto a) { return EaseBackIn::create(a); }, easing::backIn, true},
        {"EaseBackOut", [](auto a) { return EaseBackOut::create(a); }, easing::backOut, true},
        {"EaseBackInOut", [](auto a) { return EaseBackInOut::create(a); }, easing::backInOut, true},
        {"EaseQuadraticActionIn", [](auto a) { return EaseQuadraticActionIn::create(a); },
         easing::quadraticIn, false},
        {"EaseQuadraticActionOut", [](auto a) { return EaseQuadraticActionOut::create(a); },
         easing::quadraticOut, false},
        {"EaseQuadraticActionInOut", [](auto a) { return EaseQuadraticActionInOut::create(a); },
         easing::quadraticInOut, false},
    };
    const Vec2 start{10.3f, 20.7f};
    const Vec2 target{611.9f, 1003.1f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.curve(0.f), 0.f);
        EXPECT_EQ(c.curve(1.f), 1.f);
        auto node = addNode();
        node->setPosition(start);
        node->runAction(c.wrap(MoveTo::create(0.7f, target)));
        float minX = start.x, maxX = start.x;
        for (int i = 0; node->getNumberOfRunningActions() > 0 && i < 100; ++i) {
            frameOf(i % 2 ? 0.013f : 0.019f);
            minX = std::min(minX, node->getPositionX());
            maxX = std::max(maxX, node->getPositionX());
        }
        EXPECT_EQ(node->getPosition(), target);
        if (c.overshoots) {
            EXPECT_TRUE(minX < start.x || maxX > target.x) << "a back ease overshoots";
        } else {
            EXPECT_GE(minX, start.x);
            EXPECT_LE(maxX, target.x);
        }
        // The scale and rotation eases end exactly too.
        node->runAction(c.wrap(ScaleTo::create(0.3f, 1.7f)));
        node->runAction(c.wrap(RotateBy::create(0.3f, 33.3f)));
        for (int i = 0; node->getNumberOfRunningActions() > 0 && i < 100; ++i)
            frameOf(0.023f);
        EXPECT_EQ(node->getScale(), 1.7f);
        EXPECT_EQ(node->getRotation(), 33.3f);
        node->removeFromParent();
    }
}

TEST_F(SchedulerTiming, EasedSequenceFiresItsInstantsOnceDespiteOvershoot) {
    auto node = addNode();
    int head = 0, tail = 0;
    node->runAction(EaseBackInOut::create(
        Sequence::create({CallFunc::create([&] { ++head; }), MoveBy::create(0.5f, {100, 0}),
                          CallFunc::create([&] { ++tail; })})));
    frames(40);
    EXPECT_EQ(head, 1);
    EXPECT_EQ(tail, 1);
    EXPECT_EQ(node->getPositionX(), 100.f);
}

TEST_F(SchedulerTiming, StoppedDirectorRunsNothingAndResumesWhereItWas) {
    // What an app going to the background does: the frame loop stops, and with it every
    // update, timer and action; coming back resumes them; nothing else changes.
    auto node = addNode();
    int timerFired = 0;
    node->schedule([&](float) { ++timerFired; }, 0.f, "t");
    node->runAction(MoveBy::create(1.f, {60, 0}));
    frames(30);
    const Vec2 before = node->getPosition();
    director()->stopAnimation();
    frames(100);
    EXPECT_EQ(timerFired, 30);
    EXPECT_EQ(node->getPosition(), before);
    EXPECT_EQ(director()->getTotalTicks(), 30u);
    director()->startAnimation();
    frames(30);
    EXPECT_EQ(timerFired, 60);
    EXPECT_EQ(node->getPositionX(), 60.f);
}

}  // namespace
