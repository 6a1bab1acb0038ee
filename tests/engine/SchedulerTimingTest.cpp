#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

class SchedulerTiming : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        node_ = Node::create();
        scene_->addChild(node_);
    }
    void TearDown() override {
        node_.reset();
        scene_.reset();
        Director::destroyInstance();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->tick();
    }
    RefPtr<Scene> scene_;
    RefPtr<Node> node_;
};

TEST_F(SchedulerTiming, IntervalTimerCatchesUpOncePerElapsedInterval) {
    int fired = 0;
    node_->schedule([&](float) { ++fired; }, 0.03f, "t");
    frames(60);
    EXPECT_EQ(fired, 33);
}

TEST_F(SchedulerTiming, RepeatCountGivesOneMoreFiring) {
    int fired = 0;
    node_->schedule([&](float) { ++fired; }, 0.1f, 3, 0.f, "t");
    frames(120);
    EXPECT_EQ(fired, 4);
    EXPECT_FALSE(node_->isScheduled("t"));
}

TEST_F(SchedulerTiming, KeyedTimerUnscheduledInsideItsCallbackStops) {
    int fired = 0;
    node_->schedule(
        [&](float) {
            ++fired;
            node_->unschedule("self");
        },
        0.f, "self");
    frames(10);
    EXPECT_EQ(fired, 1);
}

}  // namespace
