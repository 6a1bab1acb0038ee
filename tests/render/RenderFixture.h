#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace render_test {

// A fresh director with a design size and a headless software target of `frame` pixels.
class RenderFixture : public ::testing::Test {
  protected:
    void setUpView(engine::Size design, engine::Size frame) {
        engine::Director::destroyInstance();
        auto* d = engine::Director::getInstance();
        d->setFrameSize(frame);
        d->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::NoBorder);
        renderer_ = engine::Renderer::createHeadless(static_cast<int>(frame.width),
                                                     static_cast<int>(frame.height));
        ASSERT_TRUE(renderer_);
        d->setRenderer(renderer_.get());
        scene_ = engine::Scene::create();
        d->runWithScene(scene_);
    }
    void TearDown() override {
        engine::setLogSink(nullptr, nullptr);
        scene_.reset();
        engine::Director::destroyInstance();
        renderer_.reset();
    }
    engine::Image frame() {
        renderer_->renderScene(*scene_);
        return renderer_->readPixels();
    }
    void captureLog() {
        logLines_.clear();
        engine::setLogSink(
            [](engine::LogLevel level, const char* line, void* user) {
                if (level != engine::LogLevel::Debug)
                    static_cast<std::vector<std::string>*>(user)->push_back(line);
            },
            &logLines_);
    }

    std::unique_ptr<engine::Renderer> renderer_;
    engine::RefPtr<engine::Scene> scene_;
    std::vector<std::string> logLines_;
};

inline ::testing::AssertionResult colorNear(engine::Color4B got, engine::Color4B want, int tol) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol &&
        d(got.a, want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ") ±" << tol;
}

}  // namespace render_test
