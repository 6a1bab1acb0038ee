#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

// The first screen until the loading screen exists: the game's background and icon, and
// bubbles from the bubble sprite sheet drifting under actions. A tap (or click) drops a new
// bubble there that pops in, bounces and fades away. Colours and places come from the seeded
// random generator, so a headless run with a seed draws the same picture every time.
class DemoScene : public engine::Layer {
  public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<DemoScene> create();

    // Bubbles drifting when the screen opens.
    static constexpr int kDriftingBubbles = 12;
    // Names for tests and tools that look for the scene's nodes.
    static constexpr const char* kBubbleName = "demoBubble";
    static constexpr const char* kTapBubbleName = "demoTapBubble";

    // A bubble of a random colour at `position`, dropped as a tap would (also for tests).
    engine::Sprite* dropBubble(engine::Vec2 position);

  private:
    DemoScene() = default;
    bool init();
    engine::RefPtr<engine::Sprite> makeBubble(int colour);
    void addDriftingBubble();
};
