/*
 * Supplies the base that render tests derive from, a node that clips its children, and a colour
 * comparison with a tolerance. A test calls setUpView first, which wires director, headless
 * renderer and scene together, then adds nodes to scene_ and calls frame() to draw them and read
 * the pixels back. Calling setUpView again starts over with a new director, renderer and scene.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "support/LogCapture.h"

namespace render_test {

// Pushes a clip around its children.
class ClipNode : public engine::Node {
  public:
    static engine::RefPtr<ClipNode> create(engine::Rect r) {
        engine::RefPtr<ClipNode> n(new ClipNode());
        n->clip_ = r;
        return n;
    }
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
               uint8_t opacity, engine::Color3B color) override {
        // clip_ goes to the renderer as it stands, without parentToWorld; the push and the pop
        // carry the same global z.
        renderer.pushClipRect(clip_, getGlobalZOrder());
        engine::Node::visit(renderer, parentToWorld, opacity, color);
        renderer.popClipRect(getGlobalZOrder());
    }

  private:
    engine::Rect clip_;
};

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
        // The director gets only a raw pointer while renderer_ keeps ownership, so TearDown
        // destroys the director before it frees the renderer.
        d->setRenderer(renderer_.get());
        scene_ = engine::Scene::create();
        d->runWithScene(scene_);
    }
    void TearDown() override {
        capture_.reset();
        scene_.reset();
        engine::Director::destroyInstance();
        renderer_.reset();
    }
    engine::Image frame() {
        renderer_->renderScene(*scene_);
        return renderer_->readPixels();
    }
    // Info lines and above from here on (each call starts afresh).
    void captureLog() {
        capture_.reset();
        capture_.emplace(engine::LogLevel::Info);
    }
    // captureLog() must have run first, since reading an empty optional is undefined.
    const std::vector<std::string>& logLines() const { return capture_->lines(); }

    std::unique_ptr<engine::Renderer> renderer_;
    engine::RefPtr<engine::Scene> scene_;
    std::optional<LogCapture> capture_;
};

inline ::testing::AssertionResult colorNear(engine::Color4B got, engine::Color4B want, int tol) {
    // The limit is inclusive: 100 against 102 passes at tol 2, 103 does not.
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
