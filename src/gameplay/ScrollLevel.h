#pragma once

#include <vector>

#include "board/Bubble.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "gameplay/HelloWorld.h"

// The gameplay layer of the two scroll-board game types, clear the top and free the kitty.
// The level may be taller than the screen: the board slides up to show its lowest rows, grows
// a row when a shot fills the bottom one, and resolves every landed shot (snap, match group,
// nudge and the neighbours' reactions).
class ScrollLevel : public HelloWorld {
  public:
    // Builds the layer part, then the board builder and its bubbles.
    ScrollLevel(int levelNumber, int gameType);
    ~ScrollLevel() override;

    // Constructed and set up; null when the set-up fails.
    static engine::RefPtr<ScrollLevel> create(int levelNumber, int gameType);
    // A physics scene (gravity (0, -700), stepping itself) holding the layer named
    // "scrollLayer". Null when the layer cannot be set up.
    static engine::RefPtr<engine::Scene> createScene(int gameType, int levelNumber);

    bool init() override;
    // Resolves a landed shot, then runs the gameplay layer's step.
    void update(float dt) override;

    // The row eliminator's leftovers: queued to pop, each once.
    void eliminate_Row(const std::vector<engine::RefPtr<Bubble>>& bubbles) override;
    // Landing: the mother cat cheers big matches; a shot in a cleared top cell takes its
    // marker back and the reaper cell turns; a filled bottom row grows the board.
    void onMatchQueued(size_t groupSize) override;
    void afterLandingReactions(engine::Vec2 hitCell) override;
    void growAfterLanding() override;

    // The "special_floatingBubbles" task: sets off the next loose row eliminator.
    void special_floatingBubbles(float dt);
};
