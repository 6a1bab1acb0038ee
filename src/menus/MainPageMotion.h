#pragma once

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

// The main page's gentle loops: the title floats, the play button breathes and a few bubbles
// rise from the planet at the bottom and fade. All share one cycle and keep still for part of
// it, so a renderer that skips unchanged frames still skips that part; each costs a handful
// of actions.
class MainPageMotion {
  public:
    static constexpr float kCycleSeconds = 4.f;
    // Everything moves within the first this-many seconds of each cycle.
    static constexpr float kMovingSeconds = 2.4f;
    static constexpr int kRisingBubbles = 4;
    static constexpr const char* kRisingBubbleName = "risingBubble";

    // The rising bubbles, on the page; add them before the buttons so they pass behind them.
    static void addRisingBubbles(engine::Node* page);
    // Either node may be null (a missing picture); the other still moves.
    static void start(engine::Node* title, engine::Node* play);

  private:
    static void floatTitle(engine::Node* title);
    static void breathe(engine::Node* play);
};
