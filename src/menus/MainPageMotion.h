#pragma once

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

// The main page's greeting: the title floats up and back, the play button breathes and a few
// bubbles rise from the planet at the bottom and fade, once, each time the page opens. Then
// the page keeps still, so a renderer that skips unchanged frames draws nothing at all while
// nobody touches it; each motion is a handful of actions.
class MainPageMotion {
  public:
    // Everything has moved and come back to rest within this many seconds of the page opening.
    static constexpr float kGreetingSeconds = 2.4f;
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
