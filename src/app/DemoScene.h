#pragma once

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

// The first screen until the loading screen exists: a few bubbles drifting under actions;
// a tap or a click drops a new bubble that bounces and fades out.
class DemoScene : public engine::Layer {
  public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<DemoScene> create();

  private:
    DemoScene() = default;
    bool init();
};
