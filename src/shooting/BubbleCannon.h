#pragma once

#include <deque>
#include <string_view>

#include "board/Bubble.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/render/Sprite.h"

class HelloWorld;

// The cannon at the bottom of the board and its magazine of two bubbles: the loaded one in the
// glass on the barrel and the next one waiting beside the cannon. It fires the loaded bubble
// into the gameplay layer's flight list, kicks back, carries the next bubble into the glass and
// makes a new next bubble; a tap on either bubble swaps them. Reference counted, not a node;
// the gameplay layer holds it for the whole level. Main thread only.
class BubbleCannon : public engine::Ref {
  public:
    // Where the next bubble waits, in gameplay-layer coordinates: in the mother cat's paws,
    // placed like the cat from the left wall and the bottom of the screen ((220, 230) on a
    // 9:16 phone).
    static engine::Vec2 nextBubblePosition();
    static engine::RefPtr<BubbleCannon> create(std::string_view barrelFrame,
                                               std::string_view legFrame);

    bool assembleCannon(std::string_view barrelFrame, std::string_view legFrame);
    void spawnCannon(engine::Vec2 position, engine::Node* layer);
    // The leg's position in the layer: the shot's start and the aim ray's origin.
    engine::Vec2 getCannonPosition() const;
    // Clockwise degrees, 0 = straight up.
    void setCannonRotation(float degrees);
    // Fills an empty magazine with two bubbles; a filled one is left alone.
    void fillCannon_Mag(HelloWorld* layer);
    // Fires the loaded bubble and reloads; counts the move. Nothing on an empty magazine.
    void reload_CannonMagBubbles(HelloWorld* layer);
    // Swaps the two bubbles when `touch` ended on the glass or on the next bubble.
    bool swap_CannonBubbles(HelloWorld* layer, engine::Touch* touch);

    // True while a bubble is being carried into the glass.
    bool busy = false;
    engine::RefPtr<engine::Sprite> barrel;
    engine::RefPtr<engine::Sprite> leg;
    engine::RefPtr<engine::Sprite> glass;
    // Front: loaded bubble; back: next bubble.
    std::deque<engine::RefPtr<Bubble>> magazine;

  protected:
    BubbleCannon() = default;
    ~BubbleCannon() override;
};
