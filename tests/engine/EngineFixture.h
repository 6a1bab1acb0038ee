#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "support/LogCapture.h"

namespace engine_test {

// A fresh director running an empty scene, stepped frame by frame as the platform would:
// each frame() is one Director::tick() of the frame interval.
class EngineFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        engine::Director::destroyInstance();
        baselineObjects_ = engine::Ref::liveObjectCount();
        director()->setAnimationInterval(kFrame);
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
    }
    void TearDown() override {
        capture_.reset();
        scene_.reset();
        engine::Director::destroyInstance();
        // Every test leaves nothing behind: a leak here is a lifetime bug in the engine.
        EXPECT_EQ(engine::Ref::liveObjectCount(), baselineObjects_) << "engine objects leaked";
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            director()->tick();
    }
    // One tick of a given length (uneven frame times).
    void frameOf(float seconds) {
        director()->setAnimationInterval(seconds);
        director()->tick();
        director()->setAnimationInterval(kFrame);
    }

    // A plain node in the running scene.
    engine::RefPtr<engine::Node> addNode(engine::Node* parent = nullptr) {
        auto n = engine::Node::create();
        (parent ? parent : scene_.get())->addChild(n);
        return n;
    }

    // Info lines and above from here on (each call starts afresh).
    void captureLog() {
        capture_.reset();
        capture_.emplace(engine::LogLevel::Info);
    }
    const std::vector<std::string>& logLines() const { return capture_->lines(); }

    engine::RefPtr<engine::Scene> scene_;
    std::optional<LogCapture> capture_;
    int64_t baselineObjects_ = 0;
};

}  // namespace engine_test
